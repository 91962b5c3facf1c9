/*
 * Sets bools on a tile's own animator and, separately, lets a coroutine fire one trigger after a
 * random wait.
 */
#include "board/Cube.h"

#include "engine/anim/Animator.h"

namespace zem {

void Cube::TriggerAnimation(std::string_view triggerStr, bool val) {
    if (auto* a = GetComponent<Animator>()) a->SetBool(triggerStr, val);
}

void CubeAnimationControler::Start() {
    chosenDelay = Random::Range(0, 3);  // 0..2 whole seconds
    StartCoroutine(DelayedMoveOut(chosenDelay));
}

Coroutine CubeAnimationControler::DelayedMoveOut(int seconds) {
    co_await Wait::Seconds(static_cast<float>(seconds));
    // Tested after the wait, since the animator may be gone by then.
    if (anim) anim->SetTrigger("MoveOut");
}

}  // namespace zem
