/*
 * Entering the trigger with the "Player" tag fires the trap once: PlayerEntered shows each object,
 * draws its impulse and queues it in pending_, and the next FixedUpdate applies the queue and
 * empties it. Awake hides the objects beforehand.
 */
#include "tiles/trap/TrapController.h"

#include "board/CameraControl.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace zem {

void TrapController::Awake() {
    for (auto& o : TrapObjects)
        if (o) o->SetActive(false);
}

void TrapController::FixedUpdate() {
    // An object without a Rigidbody, such as the dust, is skipped here although an impulse was
    // drawn for it.
    for (auto& [o, impulse] : pending_)
        if (o)
            if (auto* rb = o->GetComponent<Rigidbody>()) rb->AddForce(impulse, ForceMode::Impulse);
    pending_.clear();
}

void TrapController::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Player")) PlayerEntered();
}

void TrapController::PlayerEntered() {
    if (wasActivated) return;
    wasActivated = true;
    if (LPScreenshake* s = LPScreenshake::Get())
        s->ActivateShakeFor(screenshakeDuration, screenshakePower);
    const Transform& t = transform();
    firedImpulses.clear();
    for (auto& o : TrapObjects) {
        if (!o) continue;
        const float a = Random::Range(startForceA.x, startForceB.x);
        const float b = Random::Range(startForceA.y, startForceB.y);
        const float c = Random::Range(startForceA.z, startForceB.z);
        o->SetActive(true);
        // The bounds follow the trap's own axes, so turning the trap turns the throw.
        const Vector3 impulse = t.right() * a + t.up() * b + t.forward() * c;
        firedImpulses.push_back(impulse);
        pending_.emplace_back(o, impulse);
        if (lifetime > 0.0f) Destroy(o.get(), lifetime);
    }
}

}  // namespace zem
