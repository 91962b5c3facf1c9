/*
 * Turns a muzzle by a fixed angle for each player step, casts a ray from it in each fixed update,
 * places the beam and effects along that ray and burns what it meets. The step and undo delegates
 * change targetAngle, and a coroutine then swings the muzzle towards it. FixedUpdate reads
 * whatever pose the muzzle has at that moment, so the beam also burns in mid-turn. The static
 * _disabled flag is shared by all instances: a burn sets it and the callback passed to the revive
 * clears it.
 */
#include "tiles/laser/RotatingLaser.h"

#include "board/ActionManager.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "tiles/laser/LaserBurn.h"

namespace zem {

// The flag is static and outlives a level, so the first laser to wake while none is alive has to
// reset it.
void RotatingLaser::Awake() {
    // A new level starts with no burn running.
    if (liveCount_++ == 0) _disabled = false;
}

void RotatingLaser::OnDestroy() {
    // The delegates hold callbacks that capture this object, so they must be removed before it
    // goes.
    if (subscribed_) {
        TouchControl::moveDoneDelegate.Remove(this);
        MoveAction::moveUndoDelegate.Remove(this);
        subscribed_ = false;
    }
    if (awakened()) --liveCount_;
}

void RotatingLaser::Start() {
    if (line) line->SetPositionCount(3);
    TouchControl::moveDoneDelegate.Add(this, [this] { UpdateRotation(); });
    MoveAction::moveUndoDelegate.Add(this, [this] { UndoRotation(); });
    subscribed_ = true;
    if (laserMuzzle) targetAngle = laserMuzzle->localEulerAngles();
}

void RotatingLaser::UpdateRotation() {
    // The goal is summed apart from the animation, so a turn cut short loses nothing: with a step
    // of 45, two quick steps aim at 90 even if the first turn was half done.
    targetAngle.z += rotationStep;
    StopCoroutine(rotAnim);
    if (gameObject()->activeInHierarchy()) AnimateRotationStep(rotationStepDuration);
}

void RotatingLaser::UndoRotation() {
    StopCoroutine(rotAnim);
    targetAngle.z -= rotationStep;
    if (gameObject()->activeInHierarchy()) AnimateRotationStep(0.1f);
}

void RotatingLaser::AnimateRotationStep(float dur) {
    rotAnim = StartCoroutine(Turn(dur));
}

Coroutine RotatingLaser::Turn(float dur) {
    if (_as && _rotateSound) _as->PlayOneShot(_rotateSound);
    if (!laserMuzzle) co_return;
    const Quaternion from = laserMuzzle->localRotation();
    const Quaternion to = Quaternion::Euler(targetAngle);
    float t = 0;
    while (t < 1.0f) {
        laserMuzzle->SetLocalRotation(Quaternion::Lerp(from, to, Mathf::Clamp01(t)));
        co_await Wait::Frame();
        // A duration of zero or less ends the loop after one frame instead of dividing by it.
        t += dur > 0 ? Time::deltaTime / dur : 1.0f;
    }
    laserMuzzle->SetLocalRotation(to);
}

void RotatingLaser::FixedUpdate() {
    if (!laserMuzzle) return;
    const Vector3 origin = laserMuzzle->position();
    const Vector3 right = laserMuzzle->right();
    RaycastHit hit;
    if (Physics::Raycast(origin, right, hit, maxDistance, layerMask) && hit.collider) {
        GameObject* h = hit.collider->gameObject();
        // The character gliding back after an undo: the drawing stays as it was.
        if (auto* touch = h->GetComponent<TouchControl>(); touch && touch->_godMode) return;
        if (line) {
            line->SetPosition(0, origin);
            line->SetPosition(1, hit.point);
            line->SetPosition(2, hit.point + right * 0.1f);
        }
        if (HitEffect) {
            HitEffect->SetPosition(hit.point - right * 0.15f);
            HitEffect->LookAt(origin);
            HitEffect->SetLocalScale({1, 1, 1});
        }
        if (Sparks && !Sparks->isPlaying()) Sparks->Play();
        GameObject* target = hit.transform ? hit.transform->gameObject() : h;
        // While a burn is running the beam is still drawn, but it starts no second burn.
        if (!target->CompareTag("Wall") && !_disabled) DestroyGO(target);
        return;
    }
    if (line) {
        line->SetPosition(0, origin);
        // On a miss the middle point lies 2 units before the end: 8 and 10 for a maxDistance of
        // 10.
        line->SetPosition(1, origin + right * (maxDistance - 2.0f));
        line->SetPosition(2, origin + right * maxDistance);
    }
    if (HitEffect) {
        HitEffect->SetPosition(origin + right * maxDistance);
        HitEffect->LookAt(origin);
        HitEffect->SetLocalScale({0.4f, 0.4f, 0.4f});
    }
    if (Sparks && Sparks->isPlaying()) Sparks->Stop();
}

void RotatingLaser::DestroyGO(GameObject* go) {
    // Must be set at once, because the next fixed update may hit the same object again.
    _disabled = true;
    RevivePlayer(go);
}

void RotatingLaser::RevivePlayer(GameObject* player) {
    StartCoroutine(
        laserburn::BurnAndRevive(player, _asShattered, _shatter, [] { _disabled = false; }));
}

}  // namespace zem
