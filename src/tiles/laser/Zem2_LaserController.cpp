/*
 * Lays out a fixed beam once in Start and keeps a static list of enabled barriers so that one of
 * them hums. OnEnable and Start both register the barrier, and a barrier that is inactive or meets
 * no obstacle deactivates its object instead of building a beam. OnDisable takes a barrier off the
 * list and lets the front entry play the hum.
 */
#include "tiles/laser/Zem2_LaserController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "tiles/laser/LaserBurn.h"
#include "tiles/laser/Wall.h"

namespace zem {

namespace {
// Handles of destroyed barriers test as empty. Dropping them keeps the size check in Register true
// to the living barriers and lets OnDisable use the front entry without a null check.
void Prune() {
    std::erase_if(Zem2_LaserController::_barrierCount,
                  [](const Handle<Zem2_LaserController>& h) { return !h; });
}
}  // namespace

void Zem2_LaserController::Register() {
    Prune();
    auto& list = _barrierCount;
    if (std::find(list.begin(), list.end(), Handle<Zem2_LaserController>(this)) == list.end())
        list.push_back(this);
    // A repeated registration adds no entry, but a lone barrier passes this check again and calls
    // Play once more.
    if (list.size() == 1) {
        if (_as) _as->Play();
        _activeLaserAudioSource = this;
    }
}

void Zem2_LaserController::OnEnable() {
    Register();
}

void Zem2_LaserController::Start() {
    const Vector3 origin = transform().position();
    const Vector3 right = transform().right();
    RaycastHit hit;
    if (!isActive || !Physics::Raycast(origin, right, hit, maxLaserRange, layerMask) ||
        !hit.collider) {
        gameObject()->SetActive(false);
        return;
    }
    GameObject* hitObject = hit.collider->gameObject();
    if (Wall* wall = hitObject->GetComponent<Wall>()) wall->SetConterpart(this);
    // The beam is drawn to the obstacle's centre, not to the hit point, and stays at the emitter's
    // height: from (0, 0.5, 0) towards an obstacle at (4, 0, 0) it ends at (4, 0.5, 0).
    const Vector3 end = hitObject->transform().position();
    if (lr) {
        lr->SetPositionCount(2);
        lr->SetPosition(0, origin);
        lr->SetPosition(1, {end.x, origin.y, end.z});
    }
    if (LaserImpactPointEmitter) {
        LaserImpactPointEmitter->SetPosition(hit.point + hit.normal * 0.01f);
        LaserImpactPointEmitter->SetRotation(Quaternion::LookRotation(hit.normal));
    }
    // A new box is the unit cube at the origin; it is laid along the beam (which runs along
    // the local x axis) and then lowered 0.3 so that it sits in the character's body.
    const float d = Vector3::Distance(origin, end);
    auto* box = gameObject()->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({d, 0.2f, 0.2f});
    // For d = 4 the box covers 0 to 4 on local x and -0.4 to -0.2 on local y.
    box->SetCenter(Vector3(d * 0.5f, 0, 0) + Vector3(0, -0.3f, 0));
    beamBox = box;
    Register();
}

void Zem2_LaserController::OnDisable() {
    Prune();
    auto& list = _barrierCount;
    auto it = std::find(list.begin(), list.end(), Handle<Zem2_LaserController>(this));
    if (it == list.end()) return;
    list.erase(it);
    if (_activeLaserAudioSource.get() == this) {
        if (_as) _as->Stop();
        _activeLaserAudioSource = nullptr;
    }
    if (!list.empty()) {
        Zem2_LaserController* next = list.front().get();
        _activeLaserAudioSource = next;
        if (next->_as) {
            next->_as->Stop();
            next->_as->Play();
        }
    }
}

void Zem2_LaserController::OnTriggerEnter(Collider* other) {
    if (GameObject* player = laserburn::BurnTarget(other)) RevivePlayer(player);
}

void Zem2_LaserController::RevivePlayer(GameObject* player) {
    StartCoroutine(laserburn::BurnAndRevive(player, _asShattered, _shatter));
}

}  // namespace zem
