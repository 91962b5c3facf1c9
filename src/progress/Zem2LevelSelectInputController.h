// The hub's page dragging: the camera holder follows a horizontal drag over the world map and
// snaps to one of four pages when the pointer lets go. Desktop keys and the mouse wheel change
// pages too.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Animator;
class Camera;

class Zem2LevelSelectInputController : public Component {
    ZEM_COMPONENT(Zem2LevelSelectInputController)
  public:
    static constexpr int kPageCount = 4;
    // A drag shorter than this (world units) is a tap; from kTapBlock on entries ignore taps;
    // from kPageChange on the release turns the page.
    static constexpr float kTapDistance = 0.25f;
    static constexpr float kTapBlock = 0.5f;
    static constexpr float kPageChange = 1.5f;

    static Zem2LevelSelectInputController* instance;

    // ---- scene settings
    Handle<Camera> MainCamera;
    Vector3 camPositions[kPageCount];
    float bordersClockwiseFromBottom[4] = {0, 0, 0, 0};
    Handle<Transform> camHolder;
    Handle<Animator> LightAnim;
    float dragSensitivity = 20.0f;
    float horizontalDuration = 0.5f;
    float verticalDuration = 0.5f;
    Handle<Animator> _TitleAnim;

    // ---- state
    Vector3 camStartPos;
    Vector3 lastDragPos, currentDragPos;
    int camPos = 0;
    bool isAnimating = false;
    bool isUnlocked = true;
    // Entries ignore taps while this is false; it survives scene loads.
    static inline bool buttonTouchEnabled = true;
    Vector3 camHolderPosition;

    // The page that shows level `n`: 0 below 16, 1 up to 30, 2 up to 45, 3 up to 61, else 0.
    static int PageForLevel(int n);
    // Whether a pointer release now may count as a tap on an entry: taps are on, and the
    // present drag (if any) has not moved the map by kTapDistance or more.
    static bool TapAllowed();

    // Turns to page `page` (clamped) as a finished drag would; false if nothing moves (an
    // animation runs, or it is the current page).
    bool GoToPage(int page);
    // The page the map shows or is turning to.
    int targetPage() const { return targetPage_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void StartPageAnimation(Vector3 target, int page);
    Coroutine PageAnimation(Vector3 target, int page);
    void SetPageAnimators(int page);
    Vector3 PointerViewport() const;
    void HandleKeys();

    bool pressed_ = false;  // a press that this controller took (not one on the interface)
    int targetPage_ = 0;
    CoroutineHandle animation_;
};

}  // namespace zem
