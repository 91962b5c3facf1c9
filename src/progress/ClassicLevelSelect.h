// The classic level list ("LevelSelectNew"): numbered buttons with stars, ten to a page; pages
// are swiped sideways, a page indicator follows, the background colour changes per page, and a
// page opens once the game's star total reaches its threshold.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Button;
class Camera;
class CanvasGroup;
class Image;
class RectTransform;
class Text;

class LevelButton : public Component {
    ZEM_COMPONENT(LevelButton)
  public:
    Handle<Text> text;
    Handle<Image> star01, star02, star03, blocked;
    Color ReachedColor{1.0f, 0.80f, 0.30f, 1}, NotReachedColor{0.82f, 0.82f, 0.84f, 1};
    int LevelNumber = 0;

    void SetLevelNumber(int n);
    void InitStars(int stars);
    void StartLevel();
};

class LockedImage : public Component {
    ZEM_COMPONENT(LockedImage)
  public:
    int stage = 1;  // 1-based page
    Handle<Text> conditionText;
    void UpdateCollectedStars(int stars);
};

class AllLevelButtons : public Component {
    ZEM_COMPONENT(AllLevelButtons)
  public:
    int StageCount = 8;
    int LevelCountPerStage = 10;
    Handle<Transform> Holder;  // children: the pages (a UI group, then the level buttons)

    void Awake() override;
};

// Lays the buttons of every page out for the screen's shape: two columns of five on a tall
// screen, five columns of two on a wide one, so a page always fits between the bars.
class ClassicPageLayout : public Component {
    ZEM_COMPONENT(ClassicPageLayout)
  public:
    Handle<Transform> Holder;  // the strip; its children are the pages
    // Whether the wide layout is in use.
    bool wide() const { return wide_ > 0; }
    void LateUpdate() override;

  private:
    int wide_ = -1;  // unknown until the first frame
};

class LevelSelectInputController : public Component {
    ZEM_COMPONENT(LevelSelectInputController)
  public:
    enum class EaseMode { EASE_IN = 0, EASE_OUT = 1 };
    static constexpr float kPageWidth = 1438.0f, kIndicatorStep = 40.0f;

    static LevelSelectInputController* Get() { return instance_; }

    float SWIPE_TRESHHOLD;
    Handle<GameObject> AllLevelButtonsHolder;
    Handle<RectTransform> HolderTransform;
    Handle<GameObject> ButtonPressBlocker;  // with an image
    Handle<Image> indexer;
    Handle<Text> indexerText;
    Handle<Text> collectedStarsText;
    Handle<Image> starImage;
    Color DarkColor{0.27f, 0.29f, 0.34f, 1}, LightColor{0.95f, 0.95f, 0.95f, 1};
    Handle<Camera> cam;
    int lastPlayedLevel = 1;
    Vector2 mouseStart, swipeStartPos;
    bool dragEnabled = false, dragStartInitialized = false, stageChangeDetected = false;
    float followSwipeSpeed = 1.0f;
    float swipeAnimationDuration = 0.3f;
    float indexerAnimationDuration = 0.2f;
    int stageNumber = 0;
    // The pages there are (the list's page count); swipes and the first page stay within them.
    int stageCount = 8;

    LevelSelectInputController();

    // The page of level `n`, clamped to the pages there are.
    static int StageForLevel(int n, int stageCount);
    // Turns to the next (+1) or previous (-1) page as a finished swipe would.
    bool TurnPage(int direction);

    void MoveOutAll(float delay);
    void UpdateBackgroundColor(int stage);
    static Color GetColorForStage(int stage);
    // The page groups under the strip, by page.
    CanvasGroup* PageGroup(int page) const;
    bool BlockerCatching() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void SetBlocker(bool catching);
    void Release();
    CoroutineHandle AnimateMove(Handle<RectTransform> rect, Vector2 from, Vector2 to,
                                float duration, EaseMode mode, float delay, bool releasesBlocker);
    Coroutine MoveRoutine(Handle<RectTransform> rect, Vector2 from, Vector2 to, float duration,
                          EaseMode mode, float delay, bool releasesBlocker);
    Coroutine AnimateStage(Handle<CanvasGroup> group, float from, float to, float duration);
    Coroutine FadeBackground(Color to, float duration);
    void StopAnimations();
    void HandleKeys();
    float CanvasScale() const;
    std::vector<CoroutineHandle> running_;
    static inline LevelSelectInputController* instance_ = nullptr;
};

class LevelSelectMenu : public Component {
    ZEM_COMPONENT(LevelSelectMenu)
  public:
    static LevelSelectMenu* Get() { return instance_; }

    Handle<Text> CollectedStarsText;
    Handle<AllLevelButtons> allLevelButtons;
    int LevelCount = 0;
    Handle<RectTransform> LevelSelectButton;  // its first child is an image
    std::vector<Handle<Image>> ObjectsToFade;
    std::vector<Handle<RectTransform>> ObjectsToMove;
    Vector2 distance{0, -300};
    Handle<LevelSelectInputController> inputController;
    std::vector<Handle<LockedImage>> lockedImages;
    // Where the back button leads ("StartScene" once the start scene exists).
    std::string backScene = "StartScene";

    // The star total of the game, as pages open by it.
    static int TotalStars();

    void LoadLevel(int LevelNumber, const std::string& LevelName);
    void BackToGame();
    void BackToStart();
    bool leaving() const { return leaving_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    Coroutine Fade(Handle<Image> img, float from, float to, float duration, float delay);
    Coroutine Move(Handle<RectTransform> rect, Vector2 from, Vector2 to, float duration);
    Coroutine BackButtonOut();
    Coroutine LoadAfter(int LevelNumber, std::string LevelName, float delay);
    bool leaving_ = false;
    static inline LevelSelectMenu* instance_ = nullptr;
};

// The older swipe control of a 3D level select (kept for scenes that use it).
class LevelSelectControl : public Component {
    ZEM_COMPONENT(LevelSelectControl)
  public:
    static inline float SWIPE_TRESHHOLD = 0.1f;
    static inline bool touchIsEnabled = true;
    static inline bool LevelIsSelected = false;
    Handle<Text> indexerText, beesText;
    Handle<GameObject> parent;
    Vector3 mouseStart, swipeStartPos;
    int AllWonStars = 0;
    float followSwipeSpeed = 0.01f;

    void EnableTouch() { touchIsEnabled = true; }
    void ResetAnimation();
    void UpdateStarsCount(int stars);
    void MoveOut();

    void Awake() override { LevelIsSelected = false; }
    void OnDestroy() override { LevelIsSelected = false; }
    void Update() override;

  private:
    Coroutine MoveY(float from, float to, bool cosine);
};

}  // namespace zem
