// Things to find in levels, each remembered in the record: the buddy (flees when approached,
// caught by a tap), keys that open extra start positions, the bonfire that unlocks undo for
// good; the level interface's secret indicator; and two triggers that report achievements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/PointerHandlers.h"

namespace zem {

class Animator;
class AudioClip;
class AudioSource;
class Image;
class Zem2TutorialController;

class Zem2_BuddyController : public Component,
                             public PointerDownHandler,
                             public PointerExitHandler,
                             public PointerClickHandler {
    ZEM_COMPONENT(Zem2_BuddyController)
  public:
    // Where a flight may end: more than this far from the character, from the final field,
    // and at nearly the character's height.
    static constexpr float kMinFromPlayer = 5.0f, kMinFromFinal = 3.0f, kMaxHeightDiff = 1.0f;
    static constexpr float kSearchRadius = 8.0f, kScatter = 0.35f, kSecondsPerUnit = 0.2f;
    static constexpr float kHover = 0.5f;

    Handle<Animator> anim;
    int id = 0;
    bool mutex = false;
    bool touchInitiated = false;
    Handle<GameObject> catchEffect;  // a template, copied where the buddy is caught
    Handle<Zem2TutorialController> _tutorial;
    bool _wasTriggered = false;
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _propeller, _firework;
    // Fields the search may pick from (the ground layer in levels).
    int fieldMask = ~0;

    // The flight's destination from `container` (without the hover height): a field found by
    // the search, else the farthest field at the container's height, else where it is now.
    Vector3 ChooseNewPlace(Vector3 container) const;
    void Catch();

    void Awake() override;
    void OnTriggerEnter(Collider* other) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

  private:
    Coroutine Fly(Vector3 target);
};

class Zem2_KeyTrigger : public Component {
    ZEM_COMPONENT(Zem2_KeyTrigger)
  public:
    int Key_ID = 0;
    Handle<GameObject> keyVisual;  // hidden once the key is taken
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _pickup;
    void Start() override;
    void OnTriggerEnter(Collider* other) override;
};

class BonfireController : public Component {
    ZEM_COMPONENT(BonfireController)
  public:
    Handle<Animator> camAnim;
    Handle<GameObject> unlockedUI;  // carries an animator
    Handle<GameObject> _upgradeUndoEffect;
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _soundEffect;
    Handle<GameObject> _shockwave;
    Handle<Animator> _tutorialAnim;
    CoroutineHandle sequence;
    static inline bool isKindled = false;

    // The unlocked panel's trigger for a screen of this shape (height / width).
    static const char* TriggerForAspect(float heightOverWidth);

    // Takes the camera rig's animator when the scene set none.
    void Start() override;

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;

  private:
    Coroutine Light();
};

class UISecretController : public Component {
    ZEM_COMPONENT(UISecretController)
  public:
    static inline UISecretController* _instance = nullptr;
    Handle<Image> _secretImage;
    std::vector<int> _levelWithSecrets;

    static void SecretFound();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

class AchievementTrigger : public Component {
    ZEM_COMPONENT(AchievementTrigger)
  public:
    std::string _achievementID;
    int _levelOffset = 0;
    int _progressMultiplier = 7;
    // At the level's start (once the game service exists).
    void Start() override;
};

class AchievementOnTriggerEnter : public Component {
    ZEM_COMPONENT(AchievementOnTriggerEnter)
  public:
    std::string _achievementID;
    int _percentage = 100;
    void OnTriggerEnter(Collider* other) override;
};

class SecretsManagerControl : public Component {
    ZEM_COMPONENT(SecretsManagerControl)
  public:
    Handle<GameObject> bees, beesPlatform, beesPlatformTransition;
    bool receivesUpdates() const override { return false; }
};

}  // namespace zem
