// The player's input and movement: swipes become grid steps of the player container, with the
// ground and obstacle checks, the undo entry, the roll, the landing check that activates the
// field below, the trampoline jump, the arrival at level start, the idle timer and fall-off.
#pragma once

#include <memory>

#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioSource;
class AudioClip;
class ParticleSystem;
class LineRenderer;
class PlayerAnimationController;

class TouchControl : public Component {
    ZEM_COMPONENT(TouchControl)
  public:
    // Notified after every step (the rotating lasers turn with it).
    static inline Event<> moveDoneDelegate;
    // Notified when the player swipes (or presses a key) for a grid step along (dx, dz), just
    // before the step is tried; steps that tiles make on the character's behalf are not.
    static inline Event<Vector2> swipeDelegate;

    // ---- scene settings
    bool InvadersMode = false;
    float SWIPE_TRESHHOLD = 100.0f;   // recomputed when the component starts
    Handle<ParticleSystem> Effect;    // the intro portal's particles
    Handle<LineRenderer> EffectLine;  // the intro portal's beam
    bool instantSpawn = true;
    bool stepKeys = true;  // the step keys walk the character; a menu that takes them sets it off
    Handle<PlayerAnimationController> animationController;
    Handle<ParticleSystem> FootPrint;
    int _layerMaskCheckTargetField = 0;        // obstacles on the way
    int _layerMaskCheckTargetGroundField = 0;  // ground ahead and below on landing
    Handle<AudioSource> _as;
    Handle<AudioSource> _startAnimationAS;
    std::shared_ptr<AudioClip> _start, _idle, _noStepSound, _dropSound;

    // ---- run-time state
    bool touchEnabled = false;
    bool touchStartDetected = false;
    Vector3 mouseStart;
    Vector3 lastPosition;
    bool activateTrampolinJump = false;
    Vector3 trampolinJumpTarget;
    Handle<GameObject> lastCube;
    int movesDone = 0;
    bool blocked = false;
    Handle<Animator> anim;
    float lastInputTimestamp = 0;
    float nextIdleIn = 4.0f;
    bool _godMode = false;

    // ---- operations
    void Move(Vector2 dir, bool withUndoEntry);
    void CheckField();
    void triggerTrampolinJump(Vector3 target);
    void TrampolinFinished();
    void TrampolinToDeathFinished();
    void EnableTouchWithoutCheck();
    void EnableTouch();
    void EnableTouchAfterIntro();
    void restartScene();
    void DeactivateCube(GameObject* cube);
    void SetBlocked(bool val) { blocked = val; }
    bool IsBlocked() const { return blocked; }
    void SetTouchEnabled(bool val) { touchEnabled = val; }
    bool IsTouchEnabled() const { return touchEnabled; }
    int getMovesDone() const { return movesDone; }
    void PauseIdleFor(float seconds) { nextIdleIn = seconds; }
    void SetGodMode(bool val) { _godMode = val; }
    bool GodMode() const { return _godMode; }
    void PlayDropSound();
    void PlayNoStepSound();
    void ResetAnimation();
    void ResetNotWalkableAnimation();

    // The grid step (dx, dz) and facing angle for a rotated unit swipe; false in the gaps.
    static bool ResolveDirection(Vector2 rotated, Vector2& step, float& facingDeg);
    // The quarter-inch threshold from the screen's dpi and width.
    static float SwipeThreshold(float dpi, int screenWidth);
    // Desktop keys: the grid step a key makes (the step the matching swipe would make).
    static bool StepForKey(int keyCode, Vector2& step, float& facingDeg);

    // The fixed ray mask: every layer but 9.
    static constexpr int kFixedRayMask = -513;

    Transform* container() const;

    void Start() override;
    void Update() override;

  private:
    void RunTrampolinJump(Vector3 target);
    void ScheduleDeactivate(GameObject* field);
    void HandleKeys();
    // The direction (a GameAction) whose key or stick push is being held since its press in
    // this scene; it steps again whenever the last step has ended, as a held swipe does.
    int heldDirection_ = -1;
    Coroutine IntroSequence();
    Coroutine IntroEnd();
    Coroutine DeactivateLater(Handle<GameObject> field);
};

}  // namespace zem
