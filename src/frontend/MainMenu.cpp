/*
 * Drives the start scene from its entrance animations to the choice of the next scene. Start sets
 * the labels and launches the coroutines for the pulse, title and fade; Update turns the back and
 * confirm actions into LoadScene and StartGame. Both exits stop the running coroutines before
 * starting their own, freeze the character and end in a delayed load. The game mode decides
 * whether StartGame continues the challenge run or the normal game, and static fields carry the
 * background colour and character position across the scene change.
 */
#include "frontend/MainMenu.h"

#include <cstdio>

#include "audio/MusicManagerControl.h"
#include "board/CameraControl.h"
#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/Tweens.h"
#include "localization/LocalizationStrings.h"
#include "modes/GameModeManager.h"
#include "modes/HardcoreModeStartScene.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameActions.h"
#include "platform/MenuFocus.h"
#include "progress/Game.h"

namespace zem {

namespace {
using Mode = GameModeManager::GameMode;

// Eases in and out with zero slope at both ends; 0.25 gives 0.15625 and 0.5 gives 0.5. Input is
// expected within 0..1.
float Smoothstep(float t) {
    return t * t * (3.0f - 2.0f * t);
}
Vector2 Scale2D(const Transform& t) {
    return {t.localScale().x, t.localScale().y};
}
// Keeps the z scale, so the animations stretch the element only in its plane.
void SetScale2D(Transform& t, Vector2 s) {
    t.SetLocalScale({s.x, s.y, t.localScale().z});
}
}  // namespace

int MainMenu::ContinueLevel() {
    // A record without the key (one loaded from the cloud) or with a number that is no level
    // must not send START to the splash scene or a menu.
    const int last = Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1);
    return Game::IsLevelNumber(last) ? last : 1;
}

// Pads to two digits, so level 7 reads 07, while level 123 keeps its three digits.
std::string MainMenu::LastLevelLabel(int level) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", level);
    return LocalizationStrings::LocalizeString("LEVEL") + " " + buf;
}

void MainMenu::Start() {
    StartCoroutine(AnimateStartRepeat(StartButtonText, 1.25f, 6.0f));
    MoveInTitle();
    FadeIn();
    Game* g = Game::Get();
    // Read as the menu always has (the reads store a missing key), but with 1, the first-run
    // value, where a missing key used to be stored as 0.
    g->GetIntegerForKey(Game::PROGRESS_OVERALL, 1);
    g->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 60), 0);
    if (LastLevelText) LastLevelText->text = LastLevelLabel(ContinueLevel());
    // The menu opens in the normal mode; stepping onto a challenge field changes it afterwards.
    GameModeManager::Get()->SetCurrentMode(Mode::DEFAULT);
}

void MainMenu::Update() {
    if (GameActions::Down(GameAction::Back)) {
        // Back leaves for the world map, in the normal game.
        GameModeManager::Get()->SetCurrentMode(Mode::DEFAULT);
        // StopAllCoroutines inside LoadScene also ends the entrance animations, so leaving works
        // before they have finished.
        LoadScene(backScene);
    } else if (GameActions::Down(GameAction::Confirm) && !(focus && focus->focused())) {
        StartGame();
    }
}

void MainMenu::MoveInTitle() {
    if (!titleTransform) return;
    // The authored position is the target; the title starts 500 units lower in y and slides there
    // in 0.3 s.
    const Vector2 placed = titleTransform->anchoredPosition;
    StartCoroutine(AnimateMove(titleTransform, placed - Vector2{0, 500}, placed, 0.3f));
}

void MainMenu::FadeIn() {
    if (!Holder) return;
    // Alpha must be zeroed before the coroutine starts, because AnimateFade takes its starting
    // value from the group.
    Holder->alpha = 0;
    StartCoroutine(AnimateFade(Holder, 1.0f, 1.0f));
}

void MainMenu::PlayButtonSound() {
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayButton();
}

void MainMenu::ExitGame() {
    Application::Quit();
}

void MainMenu::StopInput() {
    // The character stays where it is while the scene is left: a step into another mode area
    // would switch the mode under the level that is about to load.
    if (!player) return;
    if (auto* touch = player->GetComponent<TouchControl>()) touch->touchEnabled = false;
}

// Saves the position of the character's parent, not of the character itself, in a static field
// that outlives this scene.
void MainMenu::StorePlayerPos() {
    if (player && player->transform().parent())
        HardcoreModeStartScene::PlayerPos = player->transform().parent()->position();
}

void MainMenu::StartGame() {
    PlayButtonSound();
    // Must come before the new animations start, or it would stop them too. It ends the endless
    // pulse, which would otherwise fight AnimateStart over the label's scale, and any fade-in
    // still running.
    StopAllCoroutines();
    if (Camera* cam = Camera::main()) CameraControl::colorOrigin = cam->backgroundColor;
    // Fades from whatever alpha the group has now, so a press during the fade-in causes no jump.
    StartCoroutine(AnimateFade(Holder, 0.0f, 0.3f));
    StopInput();
    if (player) {
        if (Transform* holder = player->transform().parent())
            holder->SetRotation(Quaternion::Euler(0, 90, 0));
        if (auto* a = player->GetComponent<Animator>()) a->SetBool("Finished", true);
    }
    StartCoroutine(AnimateStart(StartButtonText, 8.0f, 0.5f));
    if (MusicManagerControl* music = MusicManagerControl::instance) {
        music->PlayIngameAtmo();
        music->StopMenu();
    }
    // The character's position is kept only for a challenge run; a normal start clears it.
    if (GameModeManager::Get()->CurrentMode() == Mode::PERMADEATH) {
        StorePlayerPos();
        PermaDeathManager* pd = PermaDeathManager::Get();
        // A finished stage is reset before the next level is asked for, so the run begins anew.
        if (pd->IsStageFinished()) pd->ResetCurrentStage();
        // The 1.1 s delay leaves room for the 0.3 s fade and the label's 0.5 s growth.
        StartCoroutine(LoadLevelDelayed(pd->GetNextLevel(), "", 1.1f));
        if (HardcoreUI) HardcoreUI->SetActive(false);
    } else {
        HardcoreModeStartScene::ResetPlayerPos();
        StartCoroutine(LoadLevelDelayed(ContinueLevel(), "", 1.1f));
    }
}

void MainMenu::LoadScene(const std::string& SceneName) {
    PlayButtonSound();
    StopAllCoroutines();
    if (Camera* cam = Camera::main()) CameraControl::colorOrigin = cam->backgroundColor;
    StopInput();
    // The name is passed by value, so the delayed load does not depend on the caller's string
    // staying alive.
    StartCoroutine(LoadLevelDelayed(-1, SceneName, 0.25f));
    StartCoroutine(AnimateFade(Holder, 0.0f, 0.3f));
    // Stays empty for scenes without a button here, such as the back key's world map; those skip
    // the button animation and the mode change below.
    Handle<Button> button;
    if (SceneName == "LevelSelectNew") {
        button = LevelSelectButton;
    } else if (SceneName == "AboutScene" || SceneName == "ShopScene") {
        StorePlayerPos();
        button = AboutButton;
    } else if (SceneName == "SettingsScene") {
        StorePlayerPos();
        button = SettingsButton;
    }
    if (button) {
        // Leaving through one of these buttons drops the challenge mode, even if the character
        // stands on a challenge field.
        GameModeManager::Get()->SetCurrentMode(Mode::DEFAULT);
        StartCoroutine(AnimateButton(button, 8.0f, 0.5f));
    }
    if (HardcoreUI) HardcoreUI->SetActive(false);
}

// Eases out along a quarter sine, quick at first and slow at the end. Fading from 1 to 0, the
// alpha is already about 0.29 at half time. The last assignment lands on the exact target, which
// the frame steps may miss.
Coroutine MainMenu::AnimateFade(Handle<CanvasGroup> group, float target, float duration) {
    if (!group) co_return;
    const float from = group->alpha;
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!group) co_return;
        group->alpha =
            from + Mathf::Clamp(std::sin(t * Mathf::PI * 0.5f), 0.0f, 1.0f) * (target - from);
        co_await Wait::Frame();
    }
    if (group) group->alpha = target;
}

Coroutine MainMenu::AnimateMove(Handle<RectTransform> rect, Vector2 from, Vector2 to,
                                float duration) {
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        // The element may be destroyed during the wait, so the handle is checked before each use.
        if (!rect) co_return;
        rect->anchoredPosition =
            Vector2::Lerp(from, to, Mathf::Clamp(std::sin(t * Mathf::PI * 0.5f), 0.0f, 1.0f));
        co_await Wait::Frame();
    }
    if (rect) rect->anchoredPosition = to;
}

Coroutine MainMenu::AnimateStart(Handle<Text> label, float factor, float duration) {
    if (label) co_await GrowAndFade(&label->transform(), label.get(), factor, duration);
}

Coroutine MainMenu::AnimateButton(Handle<Button> button, float factor, float duration) {
    // GrowAndFade reads the transform before its first check, so the caller has to make sure the
    // element exists. A button without an Image still grows, just without fading.
    if (button)
        co_await GrowAndFade(&button->transform(), button->GetComponent<Image>(), factor, duration);
}

// The element grows by `factor` with a smoothstep and its colour is gone half way.
Coroutine MainMenu::GrowAndFade(Handle<Transform> t, Handle<Graphic> graphic, float factor,
                                float duration) {
    // With factor 8, a quarter of the time gives s = 0.15625: scale about 2.1 and alpha down to
    // 0.69 of its start. At half time s = 0.5, so the scale is 4.5 and the alpha is already 0.
    const Color fromColor = graphic ? graphic->color : Color::white();
    const Color toColor{fromColor.r, fromColor.g, fromColor.b, 0.0f};
    const Vector2 fromScale = Scale2D(*t);
    const Vector2 toScale = fromScale * factor;
    for (float time = 0; time < 1.0f; time += Time::deltaTime / duration) {
        if (!t) co_return;
        const float s = Smoothstep(time);
        SetScale2D(*t, Vector2::Lerp(fromScale, toScale, Mathf::Clamp01(s)));
        if (graphic) graphic->color = Color::Lerp(fromColor, toColor, Mathf::Clamp01(2.0f * s));
        co_await Wait::Frame();
    }
    if (!t) co_return;
    if (graphic) graphic->color = toColor;
    SetScale2D(*t, toScale);
}

// Pulses until the label is gone or the coroutine is stopped. Start passes factor 1.25 and 6 s, so
// the label grows for 3 s and shrinks for 3 s. The start scale is read once, which keeps the size
// from drifting over many cycles.
Coroutine MainMenu::AnimateStartRepeat(Handle<Text> label, float factor, float duration) {
    if (!label) co_return;
    const Vector2 from = Scale2D(label->transform());
    const Vector2 to = from * factor;
    const float half = duration / 2.0f;
    for (;;) {
        for (int leg = 0; leg < 2; ++leg) {
            const Vector2 a = leg == 0 ? from : to;
            const Vector2 b = leg == 0 ? to : from;
            for (float t = 0; t < 1.0f; t += Time::deltaTime / half) {
                if (!label) co_return;
                // The smoothstep slows to a standstill at both ends of a leg, so the change of
                // direction shows no jerk.
                SetScale2D(label->transform(), Vector2::Lerp(a, b, Smoothstep(t)));
                co_await Wait::Frame();
            }
            if (!label) co_return;
            SetScale2D(label->transform(), b);
        }
    }
}

Coroutine MainMenu::LoadLevelDelayed(int level, std::string name, float delay) {
    return tween::LoadLevelDelayed(level, std::move(name), delay);
}

}  // namespace zem
