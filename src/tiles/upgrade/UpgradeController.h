// A skill upgrade tile. The first landing plays the 12-second ceremony (camera zoom, the
// look-alike figure, rising shakes, the shock wave) and writes the skill to the record for
// good; from then on every level shows the skill's objects in their active form.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "board/Cube.h"

namespace zem {

class Animator;
class AudioClip;
class AudioSource;
class ParticleSystem;
class TouchControl;

class UpgradeController : public Cube {
    ZEM_COMPONENT(UpgradeController)
  public:
    Handle<ParticleSystem> effect;                  // glow during the ceremony
    Handle<ParticleSystem> shockwave;               // burst at the climax
    std::vector<Handle<GameObject>> inactiveCubes;  // shown before the skill is owned
    std::vector<Handle<GameObject>> activeCubes;    // element i replaces inactiveCubes[i]
    Handle<Animator> anim;                          // the ceremony's own animation ("Start")
    Handle<GameObject> playerMimic;
    int skillID = 0;
    Handle<Animator> camAnimator;  // "ZoomIn" / "ZoomOut"
    Handle<TouchControl> touchControl;
    bool wasActivated = false;
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _upgradeSound;

    bool activate(GameObject* player, Vector3 comingFrom) override;
    void deactivate() override {}
    Coroutine UpgradeSequence(GameObject* player);

    // The record key of a skill: "sk_" and at least two digits.
    static std::string SkillKey(int skillID);
    // Whether the record holds the skill.
    static bool SkillOwned(int skillID);
    // The achievement a skill posts; empty for skills without one.
    static std::string_view AchievementFor(int skillID);

    void Awake() override;
    void Start() override;

  private:
    void ShowActiveForm();
};

}  // namespace zem
