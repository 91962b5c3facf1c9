// The character's move models: for each special move a dedicated model takes the place of the
// base model for the length of the move; hiding and reviving after a hazard.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioSource;
class AudioClip;
class LineRenderer;
class ParticleSystem;

class PlayerAnimationController : public Component {
    ZEM_COMPONENT(PlayerAnimationController)
  public:
    Handle<GameObject> baseRenderer, LaserCube, HoverCube, SwitcherCube, TrampolinCube, SlideCube,
        MagnetCube, Idle;
    Handle<LineRenderer> Laser;
    Handle<ParticleSystem> LaserHitEmitter, LaserEmitter, MagnetEmitterLong, MagnetEmitterShort,
        _reviveEmitter, _deathEmitter;
    std::vector<std::string> IdleAnimations;

    bool _hidden = false;

    void StartLaserSequence(float duration, Vector3 targetPos, Vector3 hitNormal);
    void StartMagnetSequence(float duration, Vector3 targetPos, Vector3 hitNormal);
    void StartTrampolinSequence(float duration, const std::string& triggerName);
    void StartHover();
    void StartHoverToDeath();
    void StopHoverAnimation();
    void StopHover();
    void StartSwitcher(bool single, Vector3 dir);
    void StopSwitcher();
    void StartIdle();
    void FinishIdle();
    void InterruptIdle();
    void Hide();
    void PlayDeathEmitter();
    void Revive();
    void Show();

    // Which near/far magnet emitter a pull of this distance uses (near below 3 units).
    static bool MagnetIsNear(float distance) { return distance < 3.0f; }

    void Start() override;

  private:
    static void Fire(const Handle<GameObject>& model, const std::string& trigger);
    static void SetShown(const Handle<GameObject>& obj, bool on);
    Coroutine LaserSequence(float duration, Vector3 targetPos, Vector3 hitNormal);
    Coroutine MagnetSequence(float duration, Vector3 targetPos);
    Coroutine TrampolinSequence(float duration, std::string triggerName);
    Coroutine ReviveSequence();
};

// Step sounds in a fixed rhythm, called by the roll animation.
class PlayerAudioControl : public Component {
    ZEM_COMPONENT(PlayerAudioControl)
  public:
    Handle<AudioSource> _as;
    std::vector<std::shared_ptr<AudioClip>> _stepSounds;
    std::vector<int> soundIDs{0, 1, 1, 0, 0, 1, 1};
    int pointer = 0;

    void PlayStepFromAnimation();
    void PlayWhooshFromAnimation();
    // The clip index the next step plays.
    int NextSoundIndex() const { return soundIDs[static_cast<size_t>(pointer)]; }
};

}  // namespace zem
