// A level's start point and final field, the portal glow above the final field, and two small
// reload volumes of generated boards.
#pragma once

#include <memory>
#include <string>

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioSource;
class AudioClip;
class LineRenderer;
class ParticleSystem;
class Rigidbody;

// Records that the level was entered: ambience, progress marker, last level, play clock. In a
// challenge level it also ends the run when the application quits after the level's first move.
class StartPointControl : public Component {
    ZEM_COMPONENT(StartPointControl)
  public:
    bool _isUndoSpecial = false;
    void Start() override;
    void OnApplicationQuit() override;
};

class FinalCubeEffectTrigger : public Component {
    ZEM_COMPONENT(FinalCubeEffectTrigger)
  public:
    Handle<GameObject> Effect;
    Handle<LineRenderer> line;
    Handle<GameObject> TriggerObject;
    bool triggerOnStart = true;
    float _triggerOnStartDelay = 0.5f;
    Handle<GameObject> _triggerOnStartEffect;
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _activateSound, _deactivateSound;
    Vector3 fromPos;
    bool _runningFinishSequence = false;

    void SetIsRunningFinishSequence();
    void Hide();

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

  private:
    Coroutine StartEffect();
    Coroutine Approach();
    bool approached_ = false;
};

class FinalCubeControl : public Cube {
    ZEM_COMPONENT(FinalCubeControl)
  public:
    Handle<GameObject> starConditionManager;
    Handle<GameObject> player;
    Handle<FinalCubeEffectTrigger> Effect;
    std::string NextLevelName;
    int _nextLevel = -1;
    bool returnToLevelSelect = false;
    int starsThisTry = 0;
    Handle<GameObject> _cam;
    Handle<Animator> _camAnim;
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _final;
    bool _dontSaveLevelProgress = false;

    // Stars for `moves` steps against the limits: 3, 2 or 1.
    static int StarsFor(int moves, int star3, int star2);

    bool activate(GameObject* _player, Vector3 comingFrom) override;
    void deactivate() override {}
    void moveOut();
    void loadScene();

    void Start() override;

  private:
    void FinishUnnumbered(int moves);
};

// The goal of generated levels: reloads the scene on contact. The character, which moves by
// steps rather than by physics, reaches it by landing on it (a tile's activate).
class NextLevelControl : public Cube {
    ZEM_COMPONENT(NextLevelControl)
  public:
    Handle<GameObject> levelGenerator;
    void Start() override;
    void OnCollisionEnter(const Collision& c) override;
    // Landing on the goal counts as the contact; input stays off until the reload.
    bool activate(GameObject* _player, Vector3 comingFrom) override;
    void deactivate() override {}
    void loadScene();

  private:
    void Reached(GameObject* other, Rigidbody* body);
};

// A catch volume below generated boards: reloads the scene 0.5 s after contact.
class DeathZoneControl : public Component {
    ZEM_COMPONENT(DeathZoneControl)
  public:
    void OnCollisionEnter(const Collision& c) override;
};

}  // namespace zem
