/*
 * Runs the level selection: pages of buttons side by side on one strip, and the way out to a level
 * or back. LevelSelectInputController holds the shown page in stageNumber; drags, keys and the
 * wheel all end in Release(), which picks the page and starts the animations. LevelSelectMenu
 * plays the entry and the exit, and its leaving flag shuts out further input once a scene load is
 * due. Page indices count from 0, while stages passed to StageOpen and the colour functions count
 * from 1.
 */
#include "progress/ClassicLevelSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/MusicManagerControl.h"
#include "board/CameraControl.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/StarConditionControl.h"
#include "modes/Utility.h"
#include "platform/GameActions.h"
#include "progress/Game.h"

namespace zem {

namespace {

// Pads to three digits: 7 gives "007", while 1000 stays "1000".
std::string Format000(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// With the fallback, stage 1 needs no stars, stage 3 needs 40 and stage 8 needs 140; a number
// outside 1 to 8 needs one star.
bool StageOpen(int stage) {
    if (LevelConditionManager* m = LevelConditionManager::Get()) return m->IsStageUnlocked(stage);
    // Without the manager: its default thresholds over the stars of all levels.
    return LevelSelectMenu::TotalStars() >= (stage >= 1 && stage <= 8 ? 20 * (stage - 1) : 1);
}

int StageCondition(int stage) {
    if (LevelConditionManager* m = LevelConditionManager::Get())
        return m->GetConditionForStage(stage);
    // Must stay equal to the fallback in StageOpen, or a lock would show another number than the
    // one that opens its page.
    return stage >= 1 && stage <= 8 ? 20 * (stage - 1) : 1;
}

float SinEase(float t) {
    return Ease::SinOut(t);
}

}  // namespace

// ---------------------------------------------------------------- LevelButton

void LevelButton::SetLevelNumber(int n) {
    LevelNumber = n;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    if (text) text->text = buf;
}

// Colours the first k stars as reached and the rest as not reached: 2 lights star01 and star02. A
// count outside 0 to 3 leaves the colours as they are.
void LevelButton::InitStars(int k) {
    if (k < 0 || k > 3) return;
    Image* stars[3] = {star01, star02, star03};
    for (int i = 0; i < 3; ++i)
        if (stars[i]) stars[i]->color = i < k ? ReachedColor : NotReachedColor;
}

void LevelButton::StartLevel() {
    LevelSelectMenu* menu = LevelSelectMenu::Get();
    if (menu && menu->leaving()) return;  // one level at a time
    MusicManagerControl* music = MusicManagerControl::instance;
    if (music) music->PlayButton();
    // Sets the menu's leaving flag, so a tap on another level during the exit ends at the check
    // above.
    if (menu) menu->LoadLevel(LevelNumber, "");
    if (auto* b = GetComponent<Button>())
        if (auto* img = GetComponent<Image>()) img->color = b->colors.disabledColor;
    if (music) {
        music->PlayIngameAtmo();
        music->StopMenu();
    }
}

// ---------------------------------------------------------------- LockedImage

void LockedImage::UpdateCollectedStars(int stars) {
    // An open stage hides its lock for good measure of the same test that enables its buttons. A
    // closed one shows progress: 25 stars against a condition of 40 read "025 / 040".
    if (StageOpen(stage)) {
        gameObject()->SetActive(false);
        return;
    }
    if (conditionText)
        conditionText->text = Format000(stars) + " / " + Format000(StageCondition(stage));
}

// ---------------------------------------------------------------- AllLevelButtons

void AllLevelButtons::Awake() {
    if (!Holder) return;
    Game* g = Game::Get();
    LevelSelectInputController* input = LevelSelectInputController::Get();
    for (int i = 0; i < StageCount && i < Holder->childCount(); ++i) {
        Transform* page = Holder->GetChild(i);
        // The page the list shows is set up by the input controller; if it already ran, its
        // page stays usable.
        const bool shown = input && input->started() && input->stageNumber == i;
        // The other pages wait at half alpha and take no presses until AnimateStage brings them
        // forward.
        if (auto* group = page->gameObject()->GetComponent<CanvasGroup>(); group && !shown) {
            group->alpha = 0.5f;
            group->interactable = false;
        }
        const bool unlocked = StageOpen(i + 1);
        int j = 0;
        for (Transform* child : page->children()) {
            auto* button = child->gameObject()->GetComponent<LevelButton>();
            // j counts only children that carry a LevelButton, so decoration between them does not
            // shift the numbers.
            if (!button || j >= LevelCountPerStage) continue;
            // The third button on page index 2 becomes level 23. The 10 has to agree with
            // LevelCountPerStage and with the division in StageForLevel.
            const int level = 10 * i + j + 1;
            button->SetLevelNumber(level);
            button->InitStars(g->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, level)));
            if (button->blocked) button->blocked->SetEnabled(false);
            // Only the press depends on the stage being open; number and stars are filled in for
            // locked levels too.
            if (auto* b = child->gameObject()->GetComponent<Button>()) b->interactable = unlocked;
            ++j;
        }
    }
}

// ---------------------------------------------------------------- ClassicPageLayout

void ClassicPageLayout::LateUpdate() {
    if (!Holder) return;
    const bool isWide = Screen::width() > Screen::height();
    // wide_ holds the layout last applied, so the buttons are placed again only when the
    // orientation changes. A square screen counts as upright.
    if (wide_ == (isWide ? 1 : 0)) return;
    wide_ = isWide ? 1 : 0;
    const int cols = isWide ? 5 : 2;
    const Vector2 size = isWide ? Vector2{250, 200} : Vector2{380, 200};
    const Vector2 step = isWide ? Vector2{275, 235} : Vector2{420, 235};
    const int rows = 10 / cols;
    for (Transform* page : Holder->children()) {
        int j = 0;
        for (Transform* child : page->children()) {
            if (!child->gameObject()->GetComponent<LevelButton>()) continue;
            const int col = j % cols, row = j / cols;
            RectTransform& r = RectTransform::Of(child->gameObject());
            r.sizeDelta = size;
            // Centres the grid on the anchor. Wide: five columns from x -550 to 550 and rows at y
            // 117.5 and -117.5. Upright: columns at -210 and 210, five rows from 470 down to -470.
            r.anchoredPosition = {(static_cast<float>(col) - (cols - 1) * 0.5f) * step.x,
                                  ((rows - 1) * 0.5f - static_cast<float>(row)) * step.y};
            // The "Blocked" child gets the same size, so that it still covers its button.
            for (Transform* part : child->children())
                if (part->gameObject()->name == "Blocked")
                    RectTransform::Of(part->gameObject()).sizeDelta = size;
            ++j;
        }
    }
}

// ---------------------------------------------------------------- LevelSelectInputController

LevelSelectInputController::LevelSelectInputController()
    : SWIPE_TRESHHOLD(static_cast<float>(Screen::width()) / 80.0f) {}

// Level 10 gives (10 - 1) / 10 = 0 and level 11 gives 1. With 8 stages, level 85 would give 8 and
// is clamped to 7; levels below 1 and an empty stage list give 0.
int LevelSelectInputController::StageForLevel(int n, int stageCount) {
    const int stage = n <= 1 ? 0 : (n - 1) / 10;
    return Mathf::Clamp(stage, 0, std::max(stageCount - 1, 0));
}

Color LevelSelectInputController::GetColorForStage(int stage) {
    return Utility::GetColorForStage(stage);
}

void LevelSelectInputController::Awake() {
    instance_ = this;
}

void LevelSelectInputController::OnDestroy() {
    // Cleared only while it still points here, so destroying an older controller does not drop a
    // newer one.
    if (instance_ == this) instance_ = nullptr;
}

// Null without a holder, for an index outside the pages, or for a page without a group; callers
// have to check.
CanvasGroup* LevelSelectInputController::PageGroup(int page) const {
    if (!AllLevelButtonsHolder || page < 0) return nullptr;
    Transform& t = AllLevelButtonsHolder->transform();
    if (page >= t.childCount()) return nullptr;
    return t.GetChild(page)->gameObject()->GetComponent<CanvasGroup>();
}

// The number of screen pixels per canvas unit, used as a divisor. It falls back to 1 without a
// canvas or with a scale that is not positive.
float LevelSelectInputController::CanvasScale() const {
    if (!AllLevelButtonsHolder) return 1.0f;
    auto* canvas = AllLevelButtonsHolder->GetComponentInParent<Canvas>();
    const float s = canvas ? canvas->scaleFactor() : 1.0f;
    return s > 0 ? s : 1.0f;
}

// While catching, the blocker's image can take the pointer in place of the level buttons, so that
// letting go after a swipe does not start a level.
void LevelSelectInputController::SetBlocker(bool catching) {
    if (!ButtonPressBlocker) return;
    if (auto* img = ButtonPressBlocker->GetComponent<Image>()) img->raycastTarget = catching;
}

bool LevelSelectInputController::BlockerCatching() const {
    if (!ButtonPressBlocker) return false;
    auto* img = ButtonPressBlocker->GetComponent<Image>();
    return img && img->raycastTarget;
}

void LevelSelectInputController::Start() {
    if (AllLevelButtonsHolder) HolderTransform = &RectTransform::Of(AllLevelButtonsHolder.get());
    lastPlayedLevel = Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1);
    stageNumber = StageForLevel(lastPlayedLevel, stageCount);
    if (HolderTransform) {
        Vector2 p = HolderTransform->anchoredPosition;
        // Pages lie kPageWidth apart, so showing page index 2 shifts the strip two widths to the
        // left.
        p.x += -kPageWidth * static_cast<float>(stageNumber);
        // Comes up from below into its place.
        AnimateMove(HolderTransform, p + Vector2{0, -2000}, p, 0.5f, EaseMode::EASE_OUT, 0, false);
    }
    if (indexer)
        RectTransform::Of(indexer->gameObject()).anchoredPosition.x +=
            kIndicatorStep * static_cast<float>(stageNumber);
    if (indexerText) indexerText->text = std::to_string(stageNumber + 1);
    // Dragging waits as long as the strip's entry lasts; before that, the finger and the move
    // routine would both write its position.
    Invoke(
        "EnableDrag", [this] { dragEnabled = true; }, 0.5f);
    if (cam) cam->backgroundColor = GetColorForStage(stageNumber + 1);
    if (CanvasGroup* g = PageGroup(stageNumber)) {
        g->alpha = 1;
        g->interactable = true;
    }
    // stageNumber counts from 0, so 6 and 7 are the stages 7 and 8 that UpdateBackgroundColor
    // tests for. Keep the two conditions in step.
    const Color c = stageNumber == 6 || stageNumber == 7 ? LightColor : DarkColor;
    if (collectedStarsText) collectedStarsText->color = c;
    if (starImage) starImage->color = c;
}

// Cancelled routines do not reach their last lines: a strip move stopped here leaves the blocker
// on, and a later Release or completed snap has to turn it off.
void LevelSelectInputController::StopAnimations() {
    for (const CoroutineHandle& h : running_)
        if (h.running()) StopCoroutine(h);
    running_.clear();
}

void LevelSelectInputController::Update() {
    if (LevelSelectMenu::Get() && LevelSelectMenu::Get()->leaving()) return;
    if (!dragEnabled || !HolderTransform) return;
    const Vector2 pointer = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        // Comes before the start position is read, so that the drag begins where the strip is now
        // and no snap keeps pulling against the finger.
        StopAnimations();
        mouseStart = pointer;
        swipeStartPos = HolderTransform->anchoredPosition;
        dragStartInitialized = true;
    }
    if (Input::GetMouseButton(0)) {
        // Reached when the press began before dragging was enabled, so the branch above never saw
        // it; the drag then starts from the current pointer.
        if (!dragStartInitialized) {
            mouseStart = pointer;
            swipeStartPos = HolderTransform->anchoredPosition;
            dragStartInitialized = true;
        }
        const float dx = pointer.x - mouseStart.x;
        // The constructor sets the threshold to an eightieth of the screen width, 16 pixels on a
        // 1280 pixel screen. Movement up to that still counts as a tap.
        if (std::fabs(dx) > SWIPE_TRESHHOLD) {
            SetBlocker(true);
            // The strip follows the finger: pointer pixels in the canvas's units.
            HolderTransform->anchoredPosition.x =
                swipeStartPos.x + dx * followSwipeSpeed / CanvasScale();
            // Stays set when the finger returns within the threshold, so the release still snaps
            // the strip.
            stageChangeDetected = true;
        }
    }
    if (Input::GetMouseButtonUp(0) && dragStartInitialized) Release();
    // Keys and wheel wait until the button is up, since TurnPage moves the strip the drag is
    // holding.
    if (!Input::GetMouseButton(0)) HandleKeys();
}

// Ends a press. After a mere tap it only frees the buttons; after a swipe it compares the strip
// with the current page's place, picks the page and animates everything there.
void LevelSelectInputController::Release() {
    if (!stageChangeDetected) {
        SetBlocker(false);
        dragStartInitialized = false;
        return;
    }
    const float x = HolderTransform->anchoredPosition.x;
    float target = -kPageWidth * static_cast<float>(stageNumber);
    // Only between the first and the last page that exist may the page change.
    const float last = -kPageWidth * static_cast<float>(std::max(stageCount - 1, 0));
    const int before = stageNumber;
    // From page index 2 with width W, a strip at -2.1 W goes on to page 3 and one at -1.9 W back
    // to page 1. However long the swipe, it turns one page at most. Past either end the page stays
    // and the strip springs back.
    if (x > last && x < 0) {
        if (x < target && stageNumber < stageCount - 1) {
            ++stageNumber;
            target -= kPageWidth;
        } else if (x >= target && stageNumber > 0) {
            --stageNumber;
            target += kPageWidth;
        }
    }
    if (stageNumber != before) {
        // The old page dims and the new one brightens only on a real change; a spring back leaves
        // both groups alone.
        if (CanvasGroup* g = PageGroup(before))
            running_.push_back(StartCoroutine(AnimateStage(g, 1, 0.5f, swipeAnimationDuration)));
        if (CanvasGroup* g = PageGroup(stageNumber))
            running_.push_back(StartCoroutine(AnimateStage(g, 0.5f, 1, swipeAnimationDuration)));
    }
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayWooshMenu();
    const Vector2 from = HolderTransform->anchoredPosition;
    AnimateMove(HolderTransform, from, {target, from.y}, swipeAnimationDuration, EaseMode::EASE_OUT,
                0, true);
    if (indexer) {
        RectTransform& ind = RectTransform::Of(indexer->gameObject());
        const Vector2 f = ind.anchoredPosition;
        // Zero when the page did not change, so the indicator then stays in place.
        const float step = kIndicatorStep * static_cast<float>(stageNumber - before);
        // The indicator is quicker than the strip; the strip's snap frees the buttons.
        AnimateMove(&ind, f, {f.x + step, f.y}, indexerAnimationDuration, EaseMode::EASE_OUT, 0,
                    false);
    }
    if (indexerText) indexerText->text = std::to_string(stageNumber + 1);
    UpdateBackgroundColor(stageNumber + 1);
    dragStartInitialized = false;
    stageChangeDetected = false;
}

// Turns one page without a drag; a direction of zero or less goes back. Returns false, with
// nothing moved, at the ends and while dragging is not yet enabled.
bool LevelSelectInputController::TurnPage(int direction) {
    if (!HolderTransform || !dragEnabled) return false;
    const int next = stageNumber + (direction > 0 ? 1 : -1);
    if (next < 0 || next >= stageCount) return false;
    StopAnimations();
    // As a swipe that went just past the threshold that way.
    HolderTransform->anchoredPosition.x =
        -kPageWidth * static_cast<float>(stageNumber) - (direction > 0 ? 1.0f : -1.0f);
    // Without this flag Release would take the call for a tap and return early.
    stageChangeDetected = true;
    SetBlocker(true);
    Release();
    return true;
}

void LevelSelectInputController::HandleKeys() {
    if (GameActions::Repeat(GameAction::StepRight) || GameActions::Repeat(GameAction::PageNext))
        TurnPage(1);
    if (GameActions::Repeat(GameAction::StepLeft) || GameActions::Repeat(GameAction::PagePrevious))
        TurnPage(-1);
    const Vector2 wheel = Input::mouseScrollDelta();
    // Only the sign counts: a y of -5 turns one page forward, just as -1 does.
    if (wheel.y < 0 || wheel.x > 0) TurnPage(1);
    if (wheel.y > 0 || wheel.x < 0) TurnPage(-1);
}

CoroutineHandle LevelSelectInputController::AnimateMove(Handle<RectTransform> rect, Vector2 from,
                                                        Vector2 to, float duration, EaseMode mode,
                                                        float delay, bool releasesBlocker) {
    CoroutineHandle h =
        StartCoroutine(MoveRoutine(rect, from, to, duration, mode, delay, releasesBlocker));
    // Kept so that StopAnimations can end the move before another one writes the same rect.
    running_.push_back(h);
    return h;
}

Coroutine LevelSelectInputController::MoveRoutine(Handle<RectTransform> rect, Vector2 from,
                                                  Vector2 to, float duration, EaseMode mode,
                                                  float delay, bool releasesBlocker) {
    if (delay > 0) co_await Wait::Seconds(delay);
    // t is the elapsed share of the duration: at 0.5 s, a frame of 0.02 s adds 0.04, about 25
    // steps in all.
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        // The object may be destroyed between frames, so the handle is tested again after each
        // wait.
        if (!rect) co_return;
        // EASE_IN starts slowly, with t = 0.5 giving 0.25; the other mode uses the sine ease-out.
        const float s = mode == EaseMode::EASE_IN ? std::min(t * t, 1.0f) : SinEase(t);
        rect->anchoredPosition = Vector2::Lerp(from, to, s);
        co_await Wait::Frame();
    }
    if (!rect) co_return;
    // The last step in the loop falls short of 1, so the exact end is set here.
    rect->anchoredPosition = to;
    if (releasesBlocker) SetBlocker(false);
}

Coroutine LevelSelectInputController::AnimateStage(Handle<CanvasGroup> group, float from, float to,
                                                   float duration) {
    // The direction of the fade decides, and before the first frame: 0.5 to 1 makes the page
    // usable at once, 1 to 0.5 closes it at once.
    if (group) group->interactable = to > from;
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!group) co_return;
        group->alpha = from + Mathf::Clamp01(t) * (to - from);
        co_await Wait::Frame();
    }
    if (group) group->alpha = to;
}

void LevelSelectInputController::MoveOutAll(float delay) {
    StopAnimations();
    if (!HolderTransform) return;
    // Read before the delay runs. Update takes no input while the menu is leaving, so the strip is
    // still here when the move begins.
    const Vector2 p = HolderTransform->anchoredPosition;
    AnimateMove(HolderTransform, p, p + Vector2{0, -2000}, 0.5f, EaseMode::EASE_IN, delay, false);
}

void LevelSelectInputController::UpdateBackgroundColor(int stage) {
    running_.push_back(StartCoroutine(FadeBackground(GetColorForStage(stage), 0.5f)));
    // The text and star colour switch at once, while the background takes half a second. Here
    // stages count from 1.
    const Color c = stage == 7 || stage == 8 ? LightColor : DarkColor;
    if (collectedStarsText) collectedStarsText->color = c;
    if (starImage) starImage->color = c;
}

Coroutine LevelSelectInputController::FadeBackground(Color to, float duration) {
    if (!cam) co_return;
    // Starts from the colour on screen, so a fade that replaces a stopped one goes on without a
    // jump.
    const Color from = cam->backgroundColor;
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!cam) co_return;
        cam->backgroundColor = Color::Lerp(from, to, SinEase(t));
        co_await Wait::Frame();
    }
    if (cam) cam->backgroundColor = to;
}

// ---------------------------------------------------------------- LevelSelectMenu

int LevelSelectMenu::TotalStars() {
    if (LevelConditionManager* m = LevelConditionManager::Get()) return m->TotalStars();
    int sum = 0;
    // Covers the same 80 levels that Start assumes when no button list is set.
    for (int i = 1; i <= 80; ++i)
        sum += Game::Get()->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, i));
    return sum;
}

void LevelSelectMenu::Awake() {
    instance_ = this;
}

void LevelSelectMenu::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void LevelSelectMenu::Start() {
    LevelCount =
        allLevelButtons ? allLevelButtons->StageCount * allLevelButtons->LevelCountPerStage : 80;
    // One total for the display and for opening pages: the stars of every level.
    const int sum = TotalStars();
    // Three stars per level make the maximum: 57 stars over 80 levels read "057 / 240".
    if (CollectedStarsText)
        CollectedStarsText->text = Format000(sum) + " / " + Format000(LevelCount * 3);
    for (LockedImage* l : lockedImages)
        if (l) l->UpdateCollectedStars(sum);
    for (Image* img : ObjectsToFade) {
        if (!img) continue;
        // Hidden right away, because Fade first waits half a second and the image would show until
        // then.
        img->color.a = 0;
        StartCoroutine(Fade(img, 0, 1, 0.25f, 0.5f));
    }
    for (RectTransform* r : ObjectsToMove) {
        if (!r) continue;
        // The scene holds the final place. The entry starts `distance` away from it, and LoadLevel
        // sends the object off by the same offset.
        const Vector2 placed = r->anchoredPosition;
        r->anchoredPosition = placed - distance;
        StartCoroutine(Move(r, placed - distance, placed, 0.9f));
    }
}

void LevelSelectMenu::Update() {
    if (leaving_) return;
    if (GameActions::Down(GameAction::Back)) BackToStart();
}

Coroutine LevelSelectMenu::Fade(Handle<Image> img, float from, float to, float duration,
                                float delay) {
    if (delay > 0) co_await Wait::Seconds(delay);
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!img) co_return;
        // Touches alpha alone, so the image keeps its own tint.
        img->color.a = Mathf::Lerp(from, to, SinEase(t));
        co_await Wait::Frame();
    }
    if (img) img->color.a = to;
}

Coroutine LevelSelectMenu::Move(Handle<RectTransform> rect, Vector2 from, Vector2 to,
                                float duration) {
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayWooshMenu();
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!rect) co_return;
        rect->anchoredPosition = Vector2::Lerp(from, to, SinEase(t));
        co_await Wait::Frame();
    }
    if (rect) rect->anchoredPosition = to;
}

// Slides the button to x = 390 within half a second, while its first child, taken as the icon,
// makes one full turn and goes to 80 by 80. A button without children just slides.
Coroutine LevelSelectMenu::BackButtonOut() {
    if (!LevelSelectButton) co_return;
    Handle<RectTransform> button = LevelSelectButton;
    Transform* iconT =
        button->transform().childCount() > 0 ? button->transform().GetChild(0) : nullptr;
    Handle<GameObject> icon = iconT ? iconT->gameObject() : nullptr;
    const Vector2 fromPos = button->anchoredPosition;
    const Vector2 toPos{390, fromPos.y};
    const Vector2 fromSize = icon ? RectTransform::Of(icon.get()).sizeDelta : Vector2{80, 80};
    for (float t = 0; t < 1.0f; t += Time::deltaTime / 0.5f) {
        if (!button) co_return;
        const float s = Ease::Smoothstep(t);
        if (icon) {
            icon->transform().SetLocalEulerAngles({0, 0, Mathf::Lerp(360, 0, s)});
            RectTransform::Of(icon.get()).sizeDelta = Vector2::Lerp(fromSize, {80, 80}, s);
        }
        button->anchoredPosition = Vector2::Lerp(fromPos, toPos, s);
        co_await Wait::Frame();
    }
    if (!button) co_return;
    // Sets the exact upright angle, since the last step of the loop stops just short of it.
    if (icon) icon->transform().SetLocalEulerAngles({0, 0, 0});
    button->anchoredPosition = toPos;
}

// A negative number means loading by name, which is how BackToStart uses it. The name is taken by
// value because a reference could dangle during the wait.
Coroutine LevelSelectMenu::LoadAfter(int LevelNumber, std::string LevelName, float delay) {
    co_await Wait::Seconds(delay);
    if (LevelNumber >= 0)
        Engine::Get().LoadScene(LevelNumber);
    else
        Engine::Get().LoadScene(LevelName);
}

void LevelSelectMenu::LoadLevel(int LevelNumber, const std::string& LevelName) {
    if (leaving_) return;
    // Set before anything starts, so a second request cannot begin another exit or scene load.
    leaving_ = true;
    // Stored in a static member, so the colour outlasts the scene it was taken from.
    if (Camera* c = Camera::main()) CameraControl::colorOrigin = c->backgroundColor;
    if (inputController) inputController->MoveOutAll(0.5f);
    for (RectTransform* r : ObjectsToMove)
        if (r) StartCoroutine(Move(r, r->anchoredPosition, r->anchoredPosition - distance, 0.9f));
    for (Image* img : ObjectsToFade)
        if (img) StartCoroutine(Fade(img, img->color.a, 0, 0.25f, 0));
    StartCoroutine(BackButtonOut());
    // One second covers the longest exit, the strip's 0.5 s delay plus its 0.5 s move.
    StartCoroutine(LoadAfter(LevelNumber, LevelName, 1.0f));
}

void LevelSelectMenu::BackToGame() {
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayButton();
    // Level 1 stands in when no level has been played yet.
    LoadLevel(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1), "");
}

void LevelSelectMenu::BackToStart() {
    // LoadLevel makes the same check, but the click sound and the fade below would still repeat
    // without this one.
    if (leaving_) return;
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayButton();
    LoadLevel(-1, backScene);
    if (LevelSelectButton)
        if (auto* img = LevelSelectButton->GetComponent<Image>())
            StartCoroutine(Fade(img, img->color.a, 0, 0.5f, 0));
}

// ---------------------------------------------------------------- LevelSelectControl

void LevelSelectControl::Update() {
    const Vector2 p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        mouseStart = {p.x, p.y, 0};
        swipeStartPos = transform().position();
    }
    if (Input::GetMouseButton(0) && !LevelIsSelected) {
        const float dx = p.x - mouseStart.x;
        if (std::fabs(dx) > SWIPE_TRESHHOLD) {
            // Measured from the start of the press, so nothing adds up between frames. x and z
            // shift together against the drag: with a followSwipeSpeed of 0.01, a dx of 100 moves
            // both by -1.
            transform().SetPosition(swipeStartPos -
                                    Vector3(dx * followSwipeSpeed, 0, dx * followSwipeSpeed));
            touchIsEnabled = false;
        }
    }
}

void LevelSelectControl::ResetAnimation() {
    if (auto* a = GetComponent<Animator>()) {
        for (const char* b : {"left", "right", "leftEnd", "rightEnd"}) a->SetBool(b, false);
    }
}

void LevelSelectControl::UpdateStarsCount(int stars) {
    // The argument is an increment and not a new total: from 0, calls with 3 and 2 show "5 / 180".
    AllWonStars += stars;
    if (indexerText) indexerText->text = std::to_string(AllWonStars) + " / 180";
}

void LevelSelectControl::MoveOut() {
    StartCoroutine(MoveY(transform().position().y, 147.0f, true));
}

// Moves only the height, in half a second, with touch off until the end. `cosine` picks the ease.
Coroutine LevelSelectControl::MoveY(float from, float to, bool cosine) {
    touchIsEnabled = false;
    for (float t = 0; t < 1.0f; t += Time::deltaTime / 0.5f) {
        // Read again each frame, so changes that other code makes to x and z survive.
        Vector3 p = transform().position();
        p.y = Mathf::Lerp(from, to, cosine ? Ease::CosIn(t) : Ease::SinOut(t));
        transform().SetPosition(p);
        co_await Wait::Frame();
    }
    Vector3 p = transform().position();
    p.y = to;
    transform().SetPosition(p);
    touchIsEnabled = true;
}

}  // namespace zem
