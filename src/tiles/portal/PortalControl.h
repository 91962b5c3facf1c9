// Portals come in pairs. Landing on one sinks the character into it; it comes up on the partner
// (`exit`) and rolls on one field in the direction it was moving (the opposite one when the exit
// is inverse). With no walkable field there, it steps off into the void, falls, and the step
// onto the entry portal is undone. A trigger volume around each portal makes the pair glow
// while the character is near.
#pragma once

#include <memory>

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioSource;
class AudioClip;
class ParticleSystem;
class PortalTriggerControl;

class PortalControl : public Cube {
    ZEM_COMPONENT(PortalControl)
  public:
    // ---- scene settings
    bool isInversePortal = false;
    Handle<PortalControl> exit;
    Handle<GameObject> shine;
    Handle<PortalTriggerControl> trigger;
    Handle<ParticleSystem> effect;
    Handle<Animator> _anim;
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _intro, _intro2, _sequence;
    bool _playInitialSound = true;

    // ---- run time
    Handle<GameObject> player;
    CoroutineHandle cr;
    // Alternates 1, 0, 1, 0 … at every portal start, across levels too.
    static inline int introVersion = 0;

    static constexpr float kBeamPhase = 0.15f;  // sink, then rise
    static constexpr float kGlowFade = 0.15f;
    static constexpr float kDimDelay = 0.5f;
    static constexpr float kIntroSoundDelay = 5.8f;

    bool activate(GameObject* _player, Vector3 comingFrom) override;
    void deactivate() override;

    void PortalOn();
    void PortalOff();
    void EnablePortal(bool rotate);
    void DisablePortal();
    Coroutine Scale(Vector3 fromScale, Vector3 toScale, float duration, float delay, bool rotate);
    bool checkTargetFieldBefore(Vector2 dir) const;
    bool checkTargetField(Vector2 dir) const;

    // The container's yaw that faces a grid direction (x, z), or false for any other vector.
    static bool FacingFor(Vector2 d, float& yaw);
    // The field object this portal belongs to (its parent), or its own object.
    Transform* field() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Coroutine Intro(int delay);
    Coroutine ScaleAndBeam(Vector3 fromPos, Vector3 offset, Vector3 fromScale, Vector3 toScale,
                           float duration, Vector2 dir);
};

// The glow volume around a portal: the character inside it lights the pair up.
class PortalTriggerControl : public Component {
    ZEM_COMPONENT(PortalTriggerControl)
  public:
    Handle<PortalControl> portal;
    Handle<GameObject> _portalEffect;
    Handle<Transform> _particleRotator;

    void SetColorOn();
    void SetColorOff();
    void RotateParticleEffect(bool rotate);

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
};

}  // namespace zem
