/*
 * Books one trigger per instance, each reading and advancing the shared delay.
 */
#include "scenery/DelayedAnimatorController.h"

#include "engine/anim/Animator.h"

namespace zem {

void DelayedAnimatorController::Start() {
    delay += Random::Range(0.3f, 0.7f);
    // Example: 2.8 plus 0.5 gives 3.3, which is over 3, so the count restarts between 0.3 and 0.7.
    if (delay > 3.0f) delay = Random::Range(0.3f, 0.7f);
    Invoke(
        "ActivateAnimator", [this] { ActivateAnimator(); }, delay + _initialDelay);
}

void DelayedAnimatorController::ActivateAnimator() {
    if (anim) anim->SetTrigger(TriggerName);
}

}  // namespace zem
