/*
 * Moves the camera holder over the level map and decides whether a pointer release is a tap, a
 * snap back or a page turn. LateUpdate handles press, drag and release in that order, then keys
 * and wheel when no drag is held; both ways lead to StartPageAnimation, whose coroutine glides the
 * holder to the page. camPos is the page last reached and targetPage_ the one asked for, so they
 * differ during a turn. Entries ask TapAllowed before they accept a tap.
 */
#include "progress/Zem2LevelSelectInputController.h"

#include <cmath>

#include "audio/MusicManagerControl.h"
#include "board/CameraControl.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "flow/MenuControl.h"
#include "platform/GameActions.h"
#include "progress/Game.h"
#include "progress/Zem2_LevelSelectUI.h"

namespace zem {

Zem2LevelSelectInputController* Zem2LevelSelectInputController::instance = nullptr;

// Every branch gives 0 to 3, so Start can index camPositions with the result whatever level number
// the record holds.
int Zem2LevelSelectInputController::PageForLevel(int n) {
    if (n < 16) return 0;
    if (n <= 30) return 1;
    if (n <= 45) return 2;
    if (n <= 61) return 3;
    return 0;
}

bool Zem2LevelSelectInputController::TapAllowed() {
    if (!buttonTouchEnabled) return false;
    const Zem2LevelSelectInputController* c = instance;
    if (!c || !c->pressed_ || !c->camHolder) return true;
    // The release that clicks an entry is routed before this controller sees it: a drag that
    // moved the map at all is not a tap, even if it stayed below the blocking distance.
    return std::fabs(c->camHolder->position().x - c->camStartPos.x) < kTapDistance;
}

void Zem2LevelSelectInputController::Awake() {
    instance = this;
}

void Zem2LevelSelectInputController::OnDestroy() {
    // A newer controller may already have taken the pointer, which must then stay.
    if (instance == this) instance = nullptr;
}

void Zem2LevelSelectInputController::Start() {
    const int page = PageForLevel(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1));
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayIngameAtmo(page);
    StartPageAnimation(camPositions[page], page);
    // camPos is still 0 here, as the coroutine sets it only on arrival, so a start on page 0 sends
    // no triggers.
    if (page != camPos) SetPageAnimators(page);
    if (camHolder) camStartPos = camHolder->position();
}

Vector3 Zem2LevelSelectInputController::PointerViewport() const {
    const Vector2 p = Input::mousePosition();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {w > 0 ? p.x / w : 0.0f, h > 0 ? p.y / h : 0.0f, 0.0f};
}

void Zem2LevelSelectInputController::SetPageAnimators(int page) {
    static constexpr const char* kTriggers[kPageCount] = {"Stage1", "Stage2", "Stage3", "Stage4"};
    if (page < 0 || page >= kPageCount) return;
    if (LightAnim) LightAnim->SetTrigger(kTriggers[page]);
    if (_TitleAnim) _TitleAnim->SetBool("FirstPage", page == 0);
}

void Zem2LevelSelectInputController::LateUpdate() {
    if (!camHolder) return;
    if (Zem2_LevelSelectUI::IsSettingsPanelActive() || Zem2_LevelSelectUI::IsDialogOpen()) {
        // Dropping the press keeps a drag begun before the panel opened from going on when it
        // closes.
        pressed_ = false;
        return;
    }
    Transform& holder = *camHolder;
    if (Input::GetMouseButtonDown(0)) {
        if (isAnimating) {
            // A press made during a glide cannot drag, even if the glide ends while the button is
            // still down; its release lifts the lock.
            isUnlocked = false;
        } else if (!EventSystem::IsPointerOverUI()) {
            // A press on a button of the interface never drags the map.
            pressed_ = true;
            lastDragPos = PointerViewport();
            camStartPos = holder.position();
        }
    }
    if (Input::GetMouseButton(0) && pressed_ && isUnlocked && !isAnimating) {
        currentDragPos = PointerViewport();
        Vector3 p = holder.position();
        // With the default sensitivity of 20, moving the pointer left by a tenth of the screen
        // width moves the holder 2 units to the right, enough for a page turn.
        float x = p.x + (lastDragPos.x - currentDragPos.x) * dragSensitivity;
        lastDragPos = currentDragPos;
        x = Mathf::Clamp(x, bordersClockwiseFromBottom[1], bordersClockwiseFromBottom[3]);
        camHolderPosition = {x, p.y, p.z};
        holder.SetPosition(camHolderPosition);
        if (std::fabs(x - camStartPos.x) > kTapBlock) buttonTouchEnabled = false;
    }
    if (Input::GetMouseButtonUp(0)) {
        const bool took = pressed_;
        pressed_ = false;
        if (!isUnlocked || isAnimating) {
            isUnlocked = true;
        } else if (took) {
            const float moved = holder.position().x - camStartPos.x;
            const float d = std::fabs(moved);
            if (d >= kTapDistance) {
                int target = camPos;
                // One drag turns one page at most. From page 1, a move of 2 units to the right
                // leads to page 2 and a move of 1 unit glides back to page 1; from page 3 the
                // clamp keeps page 3.
                if (d >= kPageChange) target = Mathf::Clamp(camPos + (moved > 0 ? 1 : -1), 0, 3);
                // No entry takes this release, nor any tap until the map has settled.
                buttonTouchEnabled = false;
                StartPageAnimation(camPositions[target], target);
                if (MusicManagerControl::instance)
                    MusicManagerControl::instance->PlayIngameAtmo(target);
                if (target != camPos) SetPageAnimators(target);
            }
        }
    }
    if (!pressed_) HandleKeys();
}

void Zem2LevelSelectInputController::HandleKeys() {
    // Opposite inputs in one frame cancel out. During a glide GoToPage refuses, so key presses are
    // dropped, not queued.
    int page = targetPage_;
    if (GameActions::Repeat(GameAction::StepLeft) || GameActions::Repeat(GameAction::PagePrevious))
        --page;
    if (GameActions::Repeat(GameAction::StepRight) || GameActions::Repeat(GameAction::PageNext))
        ++page;
    if (Input::GetKeyDown(KeyCode::Home)) page = 0;
    if (Input::GetKeyDown(KeyCode::End)) page = kPageCount - 1;
    const Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.y < 0 || wheel.x > 0) ++page;
    if (wheel.y > 0 || wheel.x < 0) --page;
    if (page != targetPage_) GoToPage(page);
}

bool Zem2LevelSelectInputController::GoToPage(int page) {
    page = Mathf::Clamp(page, 0, kPageCount - 1);
    if (isAnimating || page == camPos || !camHolder) return false;
    StartPageAnimation(camPositions[page], page);
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayIngameAtmo(page);
    SetPageAnimators(page);
    return true;
}

void Zem2LevelSelectInputController::StartPageAnimation(Vector3 target, int page) {
    targetPage_ = page;
    animation_ = StartCoroutine(PageAnimation(target, page));
}

Coroutine Zem2LevelSelectInputController::PageAnimation(Vector3 target, int page) {
    if (MenuControl::instance) MenuControl::instance->PlayWoosh();
    isAnimating = true;
    // The tiny fallback keeps a zero or negative setting out of the duration that t is divided by
    // below.
    const float duration = CameraControl::FlightTime(horizontalDuration > 0 ? horizontalDuration
                                                                            : 0.0001f);
    if (!camHolder) co_return;
    const Vector3 from = camHolder->position();
    float t = 0;
    camHolder->SetPosition(from);
    co_await Wait::Frame();
    for (;;) {
        t += Time::deltaTime / duration;
        if (!camHolder) co_return;
        if (t >= 1.0f) break;
        camHolder->SetPosition(Vector3::Lerp(from, target, Ease::SinOut(t)));
        co_await Wait::Frame();
    }
    camHolder->SetPosition(target);
    // Set only on arrival, so code that compares camPos right after starting the glide still sees
    // the old page.
    camPos = page;
    co_await Wait::Frame();
    isAnimating = false;
    // The flag is static, so the glide begun in Start also turns taps back on if the previous
    // scene left them off.
    buttonTouchEnabled = true;
}

}  // namespace zem
