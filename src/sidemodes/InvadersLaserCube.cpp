/*
 * Fires in two timed steps after a landing. activate casts the ray, places the beam and effects
 * and remembers the target; ActivateLaser shows them 0.1 s later and starts the kill; after
 * another 0.5 s destroyCube gives input back and HideLaser clears the visuals. The aim is fixed at
 * landing and isn't updated while the target moves.
 */
#include "sidemodes/InvadersLaserCube.h"

#include <cmath>

#include "audio/MusicManagerControl.h"
#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RendererComponent.h"
#include "sidemodes/EnemySpawner.h"
#include "sidemodes/InvadersEnemy.h"

namespace zem {

namespace {
void EnableRenderer(const Handle<GameObject>& go, bool on) {
    if (!go) return;
    if (auto* r = go->GetComponent<RendererComponent>()) r->SetEnabled(on);
}
}  // namespace

void InvadersLaserCube::Awake() {
    if (laser) {
        GameObject* beam = Instantiate(laser.get());
        beam->SetActive(false);
        laserGO = beam;
    }
    // Kept because every shot stretches the beam from this size.
    if (laserGO) defaultLaserScale = laserGO->transform().localScale();
}

bool InvadersLaserCube::activate(GameObject* _player, Vector3 comingFrom) {
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->GetCubeActivated();
    TriggerAnimation("Activate", true);
    player = _player;

    Transform* parent = transform().parent();
    if (parent) {
        Quaternion q = parent->rotation();
        // Takes the turn about the vertical out: a pure 90 degree yaw becomes no rotation at all.
        q.y = 0;
        parent->SetRotation(q.normalized());
    }
    const Vector3 here = transform().position();
    // The flat direction of the step: coming from x = 2 to x = 3 gives (1, 0, 0). Height is
    // ignored.
    const Vector3 d = Vector3(here.x - comingFrom.x, 0, here.z - comingFrom.z).normalized();

    RaycastHit hit;
    // Cast one unit above the tile. With no hit the method returns true and schedules nothing; a
    // shot returns false, and destroyCube later turns touch back on.
    if (!Physics::Raycast(here + Vector3::up(), d, hit, kRange, TouchControl::kFixedRayMask) ||
        !hit.transform)
        return true;

    const Vector3 o = (parent ? parent->position() : here) + Vector3::up();
    const Vector3 h = hit.transform->position();
    if (laserGO) {
        Transform& beam = laserGO->transform();
        // Without this reset the stretch would add up from shot to shot.
        beam.SetLocalScale(defaultLaserScale);
        beam.SetPosition((o + h) * 0.5f);
        Vector3 s = beam.localScale();
        s.x += std::fabs(o.x - h.x);
        // The beam is centred between muzzle and target and lengthened by their distance: with a
        // default scale of 1 and a target 8 away along z, s.z becomes 9.
        s.z += std::fabs(o.z - h.z);
        beam.SetLocalScale(s);
    }
    Invoke(
        "ActivateLaser", [this] { ActivateLaser(); }, kLaserDelay);
    cubeToDestroy = hit.transform->gameObject();

    const Vector3 e = (o - h).normalized();
    if (LaserImpactEmitter) {
        Transform& fx = LaserImpactEmitter->transform();
        fx.SetPosition(h);
        if (e != Vector3::zero()) fx.SetRotation(Quaternion::LookRotation(e));
        // Moves the impact 0.3 back towards the muzzle and 0.1 up from the target's centre; the
        // light line below starts from this shifted point.
        fx.SetPosition(fx.position() + e * 0.3f + Vector3::up() * 0.1f);
        if (LaserLightEffect) LaserLightEffect->SetPositions({fx.position(), o});
    }
    if (LaserOutput) {
        if (e != Vector3::zero()) LaserOutput->transform().SetRotation(Quaternion::LookRotation(e));
        // e points from target to muzzle, so subtracting it puts the flash 0.4 towards the target.
        LaserOutput->transform().SetPosition(o - e * 0.4f);
    }
    return false;
}

void InvadersLaserCube::ActivateLaser() {
    if (LaserLightEffect) LaserLightEffect->SetEnabled(true);
    if (LaserImpactEmitter) LaserImpactEmitter->Play();
    EnableRenderer(LaserOutput, true);
    if (laserGO) {
        laserGO->SetActive(true);
        // The longer side tells the beam's axis: (1, 1, 9) picks Rotate_z.
        const Vector3 s = laserGO->transform().localScale();
        if (auto* a = laserGO->GetComponent<Animator>())
            a->SetBool(s.x > s.z ? "Rotate_x" : "Rotate_z", true);
    }
    Invoke(
        "destroyCube", [this] { destroyCube(); }, kShotSeconds);
    Invoke(
        "HideLaser", [this] { HideLaser(); }, kShotSeconds);
    // The hit counts at once; the enemy shrinks away meanwhile.
    if (auto* enemy = cubeToDestroy ? cubeToDestroy->GetComponent<InvadersEnemy>() : nullptr)
        StartCoroutine(
            EnemySpawner::Shrink(enemy, Vector3::one() * 0.3f, EnemySpawner::kShrinkSeconds, true));
}

// Destroys nothing: it gives the character's input back. The enemy is removed by Shrink.
void InvadersLaserCube::destroyCube() {
    if (player)
        if (auto* touch = player->GetComponent<TouchControl>()) touch->touchEnabled = true;
}

void InvadersLaserCube::HideLaser() {
    if (laserGO) laserGO->SetActive(false);
    if (LaserImpactEmitter) LaserImpactEmitter->Stop();
    if (LaserLightEffect) LaserLightEffect->SetEnabled(false);
    EnableRenderer(LaserOutput, false);
}

// Cancels none of the pending calls, so a shot already scheduled runs on after the character
// leaves.
void InvadersLaserCube::deactivate() {
    TriggerAnimation("Activate", false);
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->PlayCubeDeactivated();
}

}  // namespace zem
