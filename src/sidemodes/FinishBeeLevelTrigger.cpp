/*
 * Turns the first entry of the player into a one-way ending: input is blocked, the animator is
 * eased down, and after a hold HandOver picks what comes next. The finishing flag is never cleared
 * here, so later entries are ignored.
 */
#include "sidemodes/FinishBeeLevelTrigger.h"

#include <cmath>

#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/Blende.h"

namespace zem {

void FinishBeeLevelTrigger::Awake() {
    // Only the renderer is switched off; the trigger itself keeps working.
    if (auto* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
    if (GameObject* p = GameObject::FindWithTag("Player"))
        playerAnimator = p->GetComponent<Animator>();
}

float FinishBeeLevelTrigger::SlowSpeed(float t) {
    // The drop is steepest at the start: t = 0.5 gives s of about 0.71 and a speed of about 0.47,
    // t = 1 gives 0.25.
    const float s = Mathf::Clamp01(std::sin(t * Mathf::PI / 2.0f));
    return Mathf::Lerp(1.0f, kSlowSpeed, s);
}

void FinishBeeLevelTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player") || finishing) return;
    // The path ends here: one finish, and the character stays for it.
    finishing = true;
    if (auto* touch = other->GetComponent<TouchControl>()) touch->SetBlocked(true);
    // Covers the case where Awake found no tagged object or no animator on it.
    if (!playerAnimator) playerAnimator = other->GetComponent<Animator>();
    StartCoroutine(Finish());
}

Coroutine FinishBeeLevelTrigger::Finish() {
    for (float t = 0; t < 1.0f; t += Time::deltaTime / kSlowSeconds) {
        if (playerAnimator) playerAnimator->speed = SlowSpeed(t);
        co_await Wait::Frame();
    }
    // The loop stops before applying t = 1, so the final speed is set exactly.
    if (playerAnimator) playerAnimator->speed = kSlowSpeed;
    co_await Wait::Seconds(kHoldSeconds);
    HandOver();
}

void FinishBeeLevelTrigger::HandOver() {
    if (finalSequence) {
        finalSequence->StartSequence01();
        return;
    }
    // Without a final sequence in the scene the path ends in the closing scene at once.
    Engine::Get().LoadSceneAsync(FinalSequence::kClosingScene);
}

}  // namespace zem
