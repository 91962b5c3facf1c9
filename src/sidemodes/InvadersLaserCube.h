// The invaders gallery's laser tile: every step onto it fires a beam along the step's
// direction, which destroys the first enemy within 10 units. Input stays off until the shot is
// over; a step with nothing in line fires nothing.
#pragma once

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class LineRenderer;
class ParticleSystem;

class InvadersLaserCube : public Cube {
    ZEM_COMPONENT(InvadersLaserCube)
  public:
    static constexpr float kRange = 10.0f;
    static constexpr float kLaserDelay = 0.1f;   // landing -> ActivateLaser
    static constexpr float kShotSeconds = 0.5f;  // ActivateLaser -> destroyCube, HideLaser

    // ---- scene settings
    Handle<GameObject> laser;  // the beam's template
    Handle<ParticleSystem> LaserImpactEmitter;
    Handle<LineRenderer> LaserLightEffect;
    Handle<GameObject> LaserOutput;  // the muzzle flash

    // ---- state
    Handle<GameObject> cubeToDestroy;
    Handle<GameObject> player;
    Handle<GameObject> laserGO;
    Vector3 defaultLaserScale = Vector3::one();

    bool activate(GameObject* _player, Vector3 comingFrom) override;
    void deactivate() override;
    void ActivateLaser();
    void destroyCube();
    void HideLaser();

    void Awake() override;
};

}  // namespace zem
