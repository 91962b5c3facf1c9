// A turret whose beam sweeps one angular step further with every step the character completes
// and one step back whenever a step of the character is undone. It burns whatever its beam
// ends on, unless that is a wall.
#pragma once

#include <memory>

#include "engine/core/Core.h"

namespace zem {

class AudioClip;
class AudioSource;
class LineRenderer;
class ParticleSystem;

class RotatingLaser : public Component {
    ZEM_COMPONENT(RotatingLaser)
  public:
    // ---- scene settings (no defaults of their own)
    Handle<LineRenderer> line;  // three points
    Handle<Transform> HitEffect;
    Handle<ParticleSystem> Sparks;
    // The beam runs along the muzzle's right axis. The muzzle turns in its mount's frame
    // (local Euler angles), whose z axis the mount stands upright.
    Handle<Transform> laserMuzzle;
    float maxDistance = 0;
    int layerMask = 0;               // the player and walls only
    float rotationStep = 0;          // degrees per player step
    float rotationStepDuration = 0;  // seconds per forward turn
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _rotateSound;
    Handle<AudioSource> _asShattered;
    std::shared_ptr<AudioClip> _shatter;

    // ---- run time
    Vector3 targetAngle;
    CoroutineHandle rotAnim;
    // From a burn until its revive is complete no rotating laser burns.
    static inline bool _disabled = false;

    void UpdateRotation();
    void UndoRotation();
    void AnimateRotationStep(float dur);
    void DestroyGO(GameObject* go);
    void RevivePlayer(GameObject* player);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    Coroutine Turn(float dur);
    bool subscribed_ = false;
    static inline int liveCount_ = 0;
};

}  // namespace zem
