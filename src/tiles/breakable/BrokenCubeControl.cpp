/*
 * Handles a tile that breaks once and can be restored by undo. Landing only marks it and plays a
 * sound; Break swaps the body for a tumbling copy with pooled dust, queues an undo action and
 * hides the body.
 */
#include "tiles/breakable/BrokenCubeControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "scenery/ObjectPool.h"

namespace zem {

namespace {
constexpr const char* kDustTag = "FloorDestroyerEmitter";

void PlayFirstParticles(GameObject* go) {
    if (auto* ps = go->GetComponentInChildren<ParticleSystem>(true)) ps->Play();
}
}  // namespace

void BrokenCubeControl::Start() {
    // Warm-up: play the dust once far out of view, so the first real break does not stall.
    ObjectPool* pool = ObjectPool::SharedInstance;
    GameObject* e = pool ? pool->GetPooledObject(kDustTag) : nullptr;
    emit = e;
    if (!e) return;
    const Vector3 away{0, 0, 1000};
    // Shifted relative to where it was, so subtracting the same offset a second later restores the
    // pooled object's place.
    e->transform().SetPosition(e->transform().position() + away);
    PlayFirstParticles(e);
    e->SetActive(true);
    Handle<GameObject> h(e);
    Invoke(
        "WarmUpDone",
        [h, away] {
            // The dust object may have been destroyed within that second.
            if (!h) return;
            h->SetActive(false);
            h->transform().SetPosition(h->transform().position() - away);
        },
        1.0f);
}

bool BrokenCubeControl::activate(GameObject*, Vector3) {
    if (_as && _trigger) _as->PlayOneShot(_trigger);
    triggered = true;
    return true;
}

void BrokenCubeControl::SwitchOffAfter(Handle<GameObject> go, float seconds) {
    Invoke(
        "SwitchOff",
        [go] {
            if (go) go->SetActive(false);
        },
        seconds);
}

void BrokenCubeControl::Break() {
    // A hidden body is already broken; a second call would add another copy and another undo
    // entry.
    if (!gameObject()->activeSelf()) return;
    ObjectPool* pool = ObjectPool::SharedInstance;
    GameObject* e = pool ? pool->GetPooledObject(kDustTag) : nullptr;
    emit = e;
    if (e) {
        Transform* field = transform().parent();
        e->transform().SetPosition(field ? field->position() : transform().position());
        e->SetActive(true);
        PlayFirstParticles(e);
        if (_as && _shatter) _as->PlayOneShot(_shatter);
        SwitchOffAfter(e, kDustFor);
    }
    if (_brokenRigid) {
        GameObject* copy =
            Instantiate(_brokenRigid.get(), transform().position(), transform().rotation());
        // Remembered so that undo can remove the pieces.
        _lastBrokenRigid = copy;
        if (auto* rb = copy ? copy->GetComponent<Rigidbody>() : nullptr)
            rb->AddTorque({static_cast<float>(Random::Range(10, 20)),
                           static_cast<float>(Random::Range(10, 20)),
                           static_cast<float>(Random::Range(10, 20))},
                          ForceMode::Force);
    }
    if (ActionManager* actions = ActionManager::Get())
        actions->AppendAction(std::make_unique<MoveBrokenAction>(this));
    // Hidden rather than destroyed, because the undo action needs the same object back.
    gameObject()->SetActive(false);
}

void BrokenCubeControl::DestroyLastRigid() {
    if (_lastBrokenRigid) Destroy(_lastBrokenRigid.get());
}

void MoveBrokenAction::UndoAction() {
    if (!brokenCube) return;
    brokenCube->gameObject()->SetActive(true);
    // Returns the tile to the state activate left it in, as landed on but not yet broken.
    brokenCube->triggered = true;
    brokenCube->DestroyLastRigid();
}

}  // namespace zem
