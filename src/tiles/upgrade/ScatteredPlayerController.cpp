/*
 * Drives a group of child rigidbodies through physics steps. OnEnable arms a burst and a timer;
 * the next FixedUpdate throws the pieces outwards, and two seconds later the timer sets phase 2,
 * which pulls them to the pointer. Animation events can set the phase directly through SetPhase.
 */
#include "tiles/upgrade/ScatteredPlayerController.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/physics/Rigidbody.h"

namespace zem {

namespace {
const bool kEventsRegistered = [] {
    AnimationEvents::Register<ScatteredPlayerController>("SetPhase",
                                                         &ScatteredPlayerController::SetPhase);
    return true;
}();
}  // namespace

void ScatteredPlayerController::OnEnable() {
    burstPending_ = true;
    SwitchPhase(kGatherAfter, 2);
}

void ScatteredPlayerController::Burst() {
    burstPending_ = false;
    const Vector3 centre = transform().position();
    for (Transform* piece : transform().children()) {
        auto* rb = piece->gameObject()->GetComponent<Rigidbody>();
        if (!rb) continue;
        // The offset is not normalized, so outer pieces fly harder: with power 3, a piece 0.2 off
        // centre on an axis gets an impulse of 0.6 along it.
        rb->AddForce(_initForcePower * (piece->position() - centre), ForceMode::Impulse);
        const Vector3 spin{static_cast<float>(Random::Range(-30, 30)),
                           static_cast<float>(Random::Range(-30, 30)),
                           static_cast<float>(Random::Range(-30, 30))};
        rb->AddTorque(spin, ForceMode::Impulse);
    }
}

void ScatteredPlayerController::SwitchPhase(float duration, int newPhase) {
    StartCoroutine(PhaseLater(duration, newPhase));
}

Coroutine ScatteredPlayerController::PhaseLater(float duration, int newPhase) {
    co_await Wait::Seconds(duration);
    _phase = newPhase;
}

void ScatteredPlayerController::FixedUpdate() {
    if (burstPending_) Burst();
    const float dt = Time::fixedDeltaTime;
    if (_phase == 0) return;
    const int phase = _phase;
    // Phase 1 is a single kick, so it falls back to idle before the forces are applied.
    if (phase == 1) _phase = 0;
    for (Transform* piece : transform().children()) {
        auto* rb = piece->gameObject()->GetComponent<Rigidbody>();
        if (!rb) continue;
        if (phase == 1) {
            rb->AddForce(Vector3::up() * (_forcePower * dt), ForceMode::Impulse);
        } else if (phase == 2 && _pointer) {
            // Normalizing makes the pull equally strong at any distance.
            const Vector3 to = (_pointer->position() - piece->position()).normalized();
            rb->AddForce(to * (2.0f * _forcePower * dt), ForceMode::Force);
        } else if (phase == 3) {
            rb->SetVelocity(Vector3::zero());
        }
    }
}

}  // namespace zem
