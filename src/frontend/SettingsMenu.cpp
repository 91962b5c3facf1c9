/*
 * Handles the settings screen from its entrance to its return to the start scene. Start slides two
 * columns in and fills the labels; the button methods then open links, fade dialogs, change the
 * language or volume, or rewrite the player's progress. The labels are read afresh from the record
 * and the localization after each such change. Leaving reverses the entrance and loads the start
 * scene after a delay, during which a flag keeps the back key from starting it again.
 */
#include "frontend/SettingsMenu.h"

#include "audio/MusicManagerControl.h"
#include "board/CameraControl.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ShareCubeControl.h"
#include "frontend/Tweens.h"
#include "localization/LocalizationStrings.h"
#include "modes/HardcoreModeStartScene.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameActions.h"
#include "platform/Links.h"
#include "progress/Game.h"

#ifndef ZEM_RATING_URL_IOS
#define ZEM_RATING_URL_IOS "https://apps.apple.com/app/zem/id0000000000"
#endif
#ifndef ZEM_RATING_URL_AMAZON
#define ZEM_RATING_URL_AMAZON "https://www.amazon.com/gp/mas/dl/android?p=com.zem.game"
#endif

namespace zem {

const std::string SettingsMenu::RATING_URL_IOS = ZEM_RATING_URL_IOS;
const std::string SettingsMenu::RATING_URL_AMAZON = ZEM_RATING_URL_AMAZON;
const std::string SettingsMenu::RATING_URL_ANDROID = Links::Address(Links::Page::StorePage);

namespace {
constexpr float kSlide = 500;

void Click() {
    if (MusicManagerControl* m = MusicManagerControl::instance) m->PlayButton();
}
// Alpha alone does not decide whether a group takes taps, so every dialog fade here is paired with
// this switch.
void Catch(const Handle<CanvasGroup>& g, bool on) {
    if (!g) return;
    g->blocksRaycasts = on;
    g->interactable = on;
}
}  // namespace

std::string SettingsMenu::LanguageText() {
    return LocalizationStrings::OwnName(LocalizationStrings::language());
}

std::string SettingsMenu::VolumeText() {
    return std::to_string(Game::Get()->GetIntegerForKey(Game::VOLUME_LEVEL, 100)) + "%";
}

Graphic* SettingsMenu::BackIcon() const {
    return tween::IconOf(BackButton);
}

void SettingsMenu::Refresh() {
    if (languageLabel) languageLabel->text = LanguageText();
    if (volumeLabel) volumeLabel->text = VolumeText();
}

void SettingsMenu::Start() {
    if (!share) share = GetComponent<NativeShare>();
    if (apple) apple->gameObject()->SetActive(false);
    if (notApple) notApple->gameObject()->SetActive(true);
    if (ResetPanel) ResetPanel->SetActive(false);

    // The title takes the back icon's colour; both fade in.
    tween::FadeInTitleWithBackIcon(*this, BackIcon(), TitleImage);
    // The two columns come in from the sides.
    for (auto [rect, dir] : {std::pair{HolderLeft, -1.0f}, std::pair{HolderRight, 1.0f}}) {
        if (!rect) continue;
        // The position set in the scene is the target, and the column starts 500 units outside it:
        // a left column placed at x = -200 starts at -700.
        const Vector2 placed = rect->anchoredPosition;
        const Vector2 away = placed + Vector2{dir * kSlide, 0};
        // The move waits 0.5 s before it starts, so the column is put outside at once; otherwise
        // it could be seen in place first.
        rect->anchoredPosition = away;
        StartCoroutine(tween::Move(rect, away, placed, 1.0f, 0.5f));
    }
    Refresh();
}

void SettingsMenu::Update() {
    // The back key closes the reset panel first, then leaves.
    if (!GameActions::Down(GameAction::Back) || leaving_) return;
    if (ResetPanel && ResetPanel->activeSelf())
        HideReset();
    else
        BackToStart();
}

void SettingsMenu::ToggleVolume() {
    Click();
    // The volume is toggled before the refresh, because the label shows the level the record holds
    // at that moment.
    if (MusicManagerControl* m = MusicManagerControl::instance) m->ToggleMasterVolumen();
    Refresh();
}

void SettingsMenu::ShowShare() {
    Click();
    Links::Open(Links::Page::TwitterPage);
}

void SettingsMenu::Share() {
    Click();
    if (share) share->ShareLink();
    HideShare();
}

void SettingsMenu::HideShare() {
    Click();
    // Input is cut at once and not at the end of the fade, so a dialog on its way out takes no
    // more taps.
    Catch(ShareHolder, false);
    StartCoroutine(tween::FadeGroup(ShareHolder, 1, 0, 0.5f));
}

void SettingsMenu::ShowDialog(Handle<CanvasGroup> dialog) {
    Click();
    Catch(dialog, true);
    StartCoroutine(tween::FadeGroup(dialog, 0, 1, 0.5f));
}

void SettingsMenu::ShowRate() {
    Links::Open(Links::Page::StorePage);
}

void SettingsMenu::RateOnAppStore() {
    Click();
    Links::Open(Links::Page::StorePage);
    HideRate();
}

void SettingsMenu::HideRate() {
    Click();
    Catch(RateHolder, false);
    StartCoroutine(tween::FadeGroup(RateHolder, 1, 0, 0.5f));
}

void SettingsMenu::ShowFacebook() {
    Click();
    Links::Open(Links::Page::FacebookPage);
}

void SettingsMenu::ShowReset() {
    if (ResetPanel) ResetPanel->SetActive(true);
}

void SettingsMenu::HideReset() {
    if (ResetPanel) ResetPanel->SetActive(false);
}

// Clears the record first, then the hardcore state kept outside this class, and then leaves for
// the start scene. UnlockAll relies on this order: it calls this method before it writes anything.
void SettingsMenu::Reset() {
    Game::ResetSequence();
    PermaDeathManager::ShowGateInstant = false;
    HardcoreModeStartScene::ResetPlayerPos();
    BackToStart();
}

void SettingsMenu::ActivateCheatMode() {
    // Nine taps only count. The tenth resets the counter and runs the rest, so another ten taps
    // run it again.
    if (++cheatCounter < kCheatTaps) return;
    cheatCounter = 0;
    Game* g = Game::Get();
    // Each value is set in the record and pushed to the cloud under the same key. The single flush
    // after the loop covers all 80 levels.
    for (int n = 1; n <= 80; ++n) {
        const std::string stars = Game::Key(Game::STARS_FOR_LEVEL, n);
        const std::string finished = Game::Key000(Game::LEVEL_FINISHED, n);
        g->SetIntegerForKey(stars, 3);
        Game::PushToCloud(stars, 3);
        g->SetBoolForKey(finished, true);
        Game::PushToCloud(finished, true);
    }
    g->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1);
    Game::PushToCloud(Game::LAST_PLAYED_LEVEL, 1);
    g->flush();
    // Both fades are started now, the second with a delay of 3 s: the dialog is in after 0.5 s and
    // gone after 3.5 s.
    StartCoroutine(tween::FadeGroup(CheatDialog, 0, 1, 0.5f));
    StartCoroutine(tween::FadeGroup(CheatDialog, 1, 0, 0.5f, 3.0f));
}

void SettingsMenu::UnlockAll() {
    // The reset comes first, since it would wipe the values written below. It also starts the way
    // out, but the scene load is delayed by 0.5 s, so the writes and the flush in this call are
    // done before it.
    Reset();
    // As the map's unlock-all: levels 1 to 60 finished and open on the map, each mirrored to
    // the cloud, so that another installation sees them too.
    Game* g = Game::Get();
    for (int n = 1; n <= 60; ++n) {
        const std::string finished = Game::Key000(Game::LEVEL_FINISHED, n);
        const std::string unlocked = Game::Key000(Game::LEVEL_UNLOCKED, n);
        g->SetBoolForKey(finished, true);
        Game::PushToCloud(finished, true);
        g->SetBoolForKey(unlocked, true);
        Game::PushToCloud(unlocked, true);
    }
    // Matches the upper bound of the loop above; change the two together.
    g->SetIntegerForKey(Game::PROGRESS_OVERALL, 60);
    g->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1);
    g->flush();
}

void SettingsMenu::SwitchLanguage() {
    Click();
    LocalizationStrings::SwitchLanguage();
    Refresh();
}

void SettingsMenu::BackToStart() {
    Click();
    leaving_ = true;
    if (ResetPanel) ResetPanel->SetActive(false);
    // The level -1 stands beside a scene name, and the name picks the scene. The 0.5 s delay
    // equals the length of the icon and title fades below.
    StartCoroutine(LoadLevelDelayed(-1, "StartScene", 0.5f));
    StartCoroutine(tween::FadeAlphaTo(BackIcon(), 0, 0.5f));
    StartCoroutine(tween::FadeAlphaTo(TitleImage, 0, 0.5f));
    for (auto [rect, dir] : {std::pair{HolderLeft, -1.0f}, std::pair{HolderRight, 1.0f}}) {
        if (!rect) continue;
        const Vector2 from = rect->anchoredPosition;
        StartCoroutine(tween::Move(rect, from, from + Vector2{dir * kSlide, 0}, 1.0f));
    }
}

// The name is taken by value and moved on, because the load outlives this call and must not refer
// to a string of the caller.
Coroutine SettingsMenu::LoadLevelDelayed(int level, std::string name, float delay) {
    return tween::LoadLevelDelayed(level, std::move(name), delay);
}

}  // namespace zem
