/*
 * Latches on the first accepted contact and puts the freeze off by a second, during which physics
 * still moves the bridge.
 */
#include "scenery/BridgeLandingController.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace zem {

bool BridgeLandingController::Ignored(const GameObject* other) const {
    for (const Handle<GameObject>& h : ignoreList)
        if (h.get() == other) return true;
    return false;
}

void BridgeLandingController::OnCollisionEnter(const Collision& collision) {
    if (isActivated || !collision.gameObject || Ignored(collision.gameObject)) return;
    // Set at the contact and not at the freeze, so later contacts within that second schedule
    // nothing more.
    isActivated = true;
    // The lambda keeps a handle, since the object touched may be gone when it runs.
    Handle<GameObject> other = collision.gameObject;
    Invoke(
        "Freeze",
        [this, other] {
            col = other;
            if (parentBody) parentBody->SetIsKinematic(true);
            if (auto* own = GetComponent<Rigidbody>()) own->SetIsKinematic(true);
            if (Ramp) Ramp->SetActive(false);
        },
        1.0f);
}

}  // namespace zem
