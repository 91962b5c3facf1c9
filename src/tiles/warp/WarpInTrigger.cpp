/*
 * Hides its own mesh on waking and, when a collider tagged Player enters, saves progress if asked
 * and starts one glide coroutine per child of the groups in ToWarpIn. The glides run side by side,
 * each after its own random delay.
 */
#include "tiles/warp/WarpInTrigger.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "sidemodes/BeeLevelManager.h"

namespace zem {

void WarpInTrigger::Awake() {
    if (auto* mr = GetComponent<MeshRenderer>()) mr->SetEnabled(false);
}

void WarpInTrigger::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Player")) PlayerEntered();
}

// A quarter of a sine wave: 0 gives 0, 0.5 gives about 0.71 and 1 gives 1.
float WarpInTrigger::Ease(float t) {
    return Mathf::Clamp01(std::sin(t * Mathf::PI / 2.0f));
}

void WarpInTrigger::PlayerEntered() {
    if (isSavepoint) BeeLevelManager::SaveProgress(savepointState);
    for (const Handle<Transform>& group : ToWarpIn) {
        if (!group) continue;
        for (Transform* child : group->children()) {
            const float delay = static_cast<float>(Random::Range(0, 6)) / 10.0f;
            const Vector3 from = child->position();
            StartCoroutine(WarpIn(child, from, {from.x, 0.0f, from.z}, kGlideSeconds, delay));
        }
    }
}

Coroutine WarpInTrigger::WarpIn(Handle<Transform> trans, Vector3 fromPos, Vector3 toPos,
                                float duration, float delay) {
    co_await Wait::Seconds(delay);
    for (float t = 0; t < 1.0f;) {
        // The field may be destroyed during a wait, so the handle is tested again before it is
        // used.
        if (!trans) co_return;
        trans->SetPosition(Vector3::Lerp(fromPos, toPos, Ease(t)));
        co_await Wait::Frame();
        t += Time::deltaTime / duration;
    }
    // The loop ends without showing t = 1, so this sets the exact end position.
    if (trans) trans->SetPosition(toPos);
}

}  // namespace zem
