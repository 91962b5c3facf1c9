// The creatures of the bee levels.
#include "engine/anim/Animator.h"
#include "sidemodes/BeeLevelControler.h"
#include "sidemodes/ButterflyControl.h"

namespace zem {

void BeeLevelControler::Start() {
    anim = GetComponent<Animator>();
    if (anim && (state == 1 || state == 2)) anim->SetBool("MoveIn", true);
}

// The animator's enabled state doubles as the "not started" mark: StartAnimation switches it on,
// so later frames do not start it again. A missing trigger counts as gone.
void ButterflyControl::Update() {
    const bool triggerGone = !trigger || !trigger->activeInHierarchy();
    if (triggerGone && anim && !anim->enabled()) StartAnimation();
}

// "Slow" follows kFollowDelay after the animator starts.
void ButterflyControl::StartAnimation() {
    if (anim) anim->SetEnabled(true);
    Invoke(
        "StartFollowPlayer", [this] { StartFollowPlayer(); }, kFollowDelay);
}

void ButterflyControl::StartFollowPlayer() {
    if (anim) anim->SetBool("Slow", true);
}

}  // namespace zem
