/*
 * Runs the laser shot as a chain of delayed calls. activate looks for a target and, if the ray
 * hits one, schedules ActivateLaser, which in turn schedules Screenshake and destroyCube. The
 * later steps take no arguments: they read the target and the character from handles that activate
 * stored, and check them again because either may be gone by then. activate returns true when
 * nothing is hit and false when a shot has started; destroyCube ends that shot by setting
 * touchEnabled.
 */
#include "tiles/destroyer/CubeDestroyerControl.h"

#include "audio/MusicManagerControl.h"
#include "board/ActionManager.h"
#include "board/CameraControl.h"
#include "board/PlayerAnimationController.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "scenery/ObjectPool.h"
#include "tiles/IDestroyedByZem.h"

namespace zem {

namespace {

// The first component of the object that wants to hear of its destruction.
IDestroyedByZem* DestroyedListenerOf(GameObject* go) {
    for (Component* c : go->GetComponents<Component>())
        if (auto* l = dynamic_cast<IDestroyedByZem*>(c)) return l;
    return nullptr;
}

}  // namespace

bool CubeDestroyerControl::activate(GameObject* _player, Vector3 comingFrom) {
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->GetCubeActivated();
    TriggerAnimation("Activate", true);
    player = _player;

    const Vector3 here = transform().position();
    // Height is dropped so the shot stays level: a step from (2, 0, 3) to (3, 0, 3) gives (1, 0,
    // 0).
    Vector3 dir{here.x - comingFrom.x, 0, here.z - comingFrom.z};
    dir = dir.normalized();  // zero when there was no step

    RaycastHit hit;
    if (!Physics::Raycast(here + Vector3(0, 1, 0), dir, hit, kRange, _layerMask)) return true;

    Invoke(
        "ActivateLaser", [this] { ActivateLaser(); }, kLaserDelay);
    cubeToDestroy = hit.gameObject();
    if (auto* pac = _player ? _player->GetComponent<PlayerAnimationController>() : nullptr)
        pac->StartLaserSequence(kBeamSeconds, hit.point, hit.normal);
    if (_as && _laser) _as->PlayOneShot(_laser);
    return false;
}

void CubeDestroyerControl::deactivate() {
    TriggerAnimation("Activate", false);
}

void CubeDestroyerControl::ActivateLaser() {
    Invoke(
        "destroyCube", [this] { destroyCube(); }, kDestroyDelay);
    Invoke(
        "Screenshake", [this] { Screenshake(); }, kShakeDelay);
}

void CubeDestroyerControl::Screenshake() {
    if (LPScreenshake* shake = LPScreenshake::Get()) shake->ActivateShakeFor(0.3f, 0.45f);
}

void CubeDestroyerControl::destroyCube() {
    GameObject* emitter = ObjectPool::SharedInstance
                              ? ObjectPool::SharedInstance->GetPooledObject(kEmitterTag)
                              : nullptr;
    // The emitter is placed before it is switched on, because its burst plays on awake and its
    // particles stay in world space.
    if (emitter && cubeToDestroy) {
        emitter->transform().SetPosition(cubeToDestroy->transform().position());
        emitter->SetActive(true);
    }
    if (cubeToDestroy) {
        // The listener hears of it while the object is still active.
        if (IDestroyedByZem* listener = DestroyedListenerOf(cubeToDestroy.get()))
            listener->WasDestroyed();
        // Switched off rather than destroyed, so the undo action still has an object to bring
        // back.
        cubeToDestroy->SetActive(false);
        if (ActionManager* am = ActionManager::Get())
            am->AppendAction(std::make_unique<MoveLaserAction>(cubeToDestroy.get()));
    }
    // Outside the target check, so touch returns even if the target vanished during the delay.
    if (player)
        if (auto* touch = player->GetComponent<TouchControl>()) touch->touchEnabled = true;
    if (_as && _explosion) _as->PlayOneShot(_explosion);
    if (emitter) {
        // A handle, not the raw pointer, since the emitter may no longer exist ten seconds later.
        Handle<GameObject> fx(emitter);
        Invoke(
            "HideEmitter",
            [fx] {
                if (fx) fx->SetActive(false);
            },
            kEmitterSeconds);
    }
}

}  // namespace zem
