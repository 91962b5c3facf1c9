/*
 * Runs the menus over the level map: the settings panel and its sub-panels, the confirm dialogs,
 * and the actions behind them such as performance mode, cloud saves, reset and unlock-all. Dialogs
 * appear and vanish at once through their CanvasGroup, while panels are activated and sent
 * animator triggers, and Update deactivates those that have finished leaving. Map entries and the
 * drag controller ask IsDialogOpen before they act on input. Reset, unlock-all and closing the
 * cloud panel after a load end in a scene reload, so the map is built again from the record.
 */
#include "progress/Zem2_LevelSelectUI.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "flow/MenuControl.h"
#include "frontend/DesktopSettings.h"
#include "frontend/SettingsPanels.h"
#include "modes/HardcoreModeStartScene.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameActions.h"
#include "platform/Links.h"
#include "progress/Game.h"
#include "progress/Zem2LevelSelectEntry.h"
#include "progress/Zem2_StageLineController.h"
#include "services/GameCenterServices.h"
#include "services/NativeCallsDelegate.h"

namespace zem {

Zem2_LevelSelectUI* Zem2_LevelSelectUI::instance = nullptr;

namespace {
void Click() {
    if (MenuControl::instance) MenuControl::instance->PlayButtonClick();
}
void Fire(const Handle<Animator>& a, const char* trigger) {
    if (a) a->SetTrigger(trigger);
}
void Show(const Handle<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Needs all three signs, because HideDialog leaves the object active and only clears alpha and the
// two input flags. Without an instance it answers false, so the map still takes input.
bool Zem2_LevelSelectUI::IsDialogOpen() {
    const Zem2_LevelSelectUI* ui = instance;
    if (!ui) return false;
    for (const Handle<CanvasGroup>* g :
         {&ui->_exitDialog, &ui->_resetProgressDialog, &ui->_performanceModeDialog})
        if (*g && (*g)->gameObject()->activeInHierarchy() && (*g)->blocksRaycasts &&
            (*g)->alpha > 0)
            return true;
    return false;
}

// Falls back to the default mixer when the scene sets none; callers use the result without a null
// test.
AudioMixer* Zem2_LevelSelectUI::MusicMixer() const {
    return _musicMixer ? _musicMixer.get() : AudioMixer::Default().get();
}
AudioMixer* Zem2_LevelSelectUI::MasterMixer() const {
    return _masterMixer ? _masterMixer.get() : AudioMixer::Default().get();
}

void Zem2_LevelSelectUI::Awake() {
    instance = this;
    // The flag is static and stays set after the tap that left this scene; unless it is cleared
    // here, no entry would accept a tap on return.
    Zem2LevelSelectEntry::levelStarting = false;
    // A change made on another installation shows on the map as it arrives.
    NativeCallsDelegate::onRecordChanged.Add(this, [this] { RefreshFromRecord(); });
}

void Zem2_LevelSelectUI::OnDestroy() {
    // The registered lambda captures this, so it must not outlive the component.
    NativeCallsDelegate::onRecordChanged.Remove(this);
    if (instance == this) instance = nullptr;
}

void Zem2_LevelSelectUI::Start() {
    isPerformance = PlayerPrefs::GetInt(kPerformancePref, 0) == 1;
    Renderer::SetRenderScale(isPerformance ? renderScalePerformanceMode : 1.0f);
    Show(_performanceModeOnImage, isPerformance);

    Game* g = Game::Get();
    MusicMixer()->SetFloat("musicVol", static_cast<float>(g->GetIntegerForKey(Game::MUSIC, 5)));
    MasterMixer()->SetFloat("masterVol",
                            static_cast<float>(g->GetIntegerForKey(Game::MASTERSOUND, -18)));
    // Runs at each start of the scene, so a record already at 60 is reported again.
    if (g->GetIntegerForKey(Game::PROGRESS_OVERALL, 1) >= 60 && GameCenterServices::instance)
        GameCenterServices::instance->PostAchievement(GPGSIds::achievement_high_achiever, 100);
}

void Zem2_LevelSelectUI::RefreshFromRecord() {
    for (auto* e : GameObject::FindObjectsOfType<Zem2LevelSelectEntry>()) e->Refresh();
    for (auto* l : GameObject::FindObjectsOfType<Zem2_StageLineController>()) l->Refresh();
}

void Zem2_LevelSelectUI::Update() {
    if (GameActions::Down(GameAction::Back)) BackKey();
    // Panels that have gone out of sight leave the interface until they are shown again, so
    // the map's frames do not lay out hidden menus.
    for (Animator* a : {_settingsAnim.get(), _cloudSettingsAnim.get(),
                        _uiSettings ? _uiSettings->_anim.get() : nullptr,
                        _audioSettings ? _audioSettings->_anim.get() : nullptr}) {
        if (!a || !a->gameObject()->activeSelf()) continue;
        auto* g = a->GetComponent<CanvasGroup>();
        const AnimatorStateInfo st = a->GetCurrentAnimatorStateInfo();
        const bool gone = st.IsName("Hidden") || (st.IsName("Out") && st.normalizedTime >= 1.0f);
        // All of these must hold: a panel in Out at normalizedTime 0.4 is still leaving, and one
        // just told to show may still be in Hidden, where the Show test keeps it from being
        // switched off again.
        if (g && g->alpha <= 0.0f && gone && !a->IsInTransition() && !a->GetBool("Show"))
            a->gameObject()->SetActive(false);
    }
}

// A panel that is still fading does not count, so BackKey passes over it to the next one.
bool Zem2_LevelSelectUI::FullyVisible(const CanvasGroup* g) {
    return g && g->gameObject()->activeInHierarchy() && g->alpha >= 1.0f;
}

bool Zem2_LevelSelectUI::GroupOnObjectVisible(const GameObject* go) {
    return go && FullyVisible(go->GetComponent<CanvasGroup>());
}

void Zem2_LevelSelectUI::BackKey() {
    // The desktop's settings panels lie over all the others.
    if (DesktopSettingsPanel::BackKey()) return;
    // One press acts on one layer, and sub-panels are tested before the settings panel beneath
    // them. With the audio settings open, the first press hides them, the second hides the
    // settings panel, the third opens the exit dialog and the fourth closes it, if each has begun
    // to fade by then.
    if (FullyVisible(_performanceModeDialog)) {
        HidePerformanceModeDialog();
    } else if (FullyVisible(_resetProgressDialog)) {
        HideResetProgressDialog();
    } else if (_uiSettings && GroupOnObjectVisible(_uiSettings->gameObject())) {
        _uiSettings->Hide();
    } else if (_cloudSettingsAnim && GroupOnObjectVisible(_cloudSettingsAnim->gameObject())) {
        HideCloudSettings();
    } else if (_audioSettings && GroupOnObjectVisible(_audioSettings->gameObject())) {
        _audioSettings->Hide();
    } else if (_settingsPanelActive) {
        HideSettings();
    } else if (!FullyVisible(_exitDialog)) {
        ShowExitDialog();
    } else {
        HideExitDialog();
    }
}

// ---------------------------------------------------------------- dialogs

void Zem2_LevelSelectUI::ShowDialog(const Handle<CanvasGroup>& g, bool activate) {
    if (!g) return;
    // HideSettings deactivates the reset and performance dialogs, so their callers pass true;
    // alpha alone would not bring them back. The exit dialog is not touched there and passes
    // false.
    if (activate) g->gameObject()->SetActive(true);
    g->alpha = 1;
    g->blocksRaycasts = true;
    g->interactable = true;
}

void Zem2_LevelSelectUI::HideDialog(const Handle<CanvasGroup>& g) {
    if (!g) return;
    g->alpha = 0;
    // A group with alpha 0 could still catch the pointer and cover the map, so raycasts are turned
    // off too.
    g->blocksRaycasts = false;
    g->interactable = false;
}

void Zem2_LevelSelectUI::ShowExitDialog() {
    Click();
    ShowDialog(_exitDialog, false);
}

void Zem2_LevelSelectUI::HideExitDialog() {
    Click();
    HideDialog(_exitDialog);
}

void Zem2_LevelSelectUI::ExitGame() {
    Application::Quit();
}

void Zem2_LevelSelectUI::ResetProgressDialog() {
    Click();
    ShowDialog(_resetProgressDialog, true);
}

void Zem2_LevelSelectUI::HideResetProgressDialog() {
    Click();
    HideDialog(_resetProgressDialog);
}

void Zem2_LevelSelectUI::HidePerformanceModeDialog() {
    Click();
    HideDialog(_performanceModeDialog);
}

// ---------------------------------------------------------------- settings panel

void Zem2_LevelSelectUI::ShowSettings() {
    Click();
    // Must be read before the next line overwrites it; HideSettings puts this value back.
    MusicMixer()->GetFloat("atmoVol", &_baseAtmoVol);
    MusicMixer()->SetFloat("atmoVol", -80.0f);  // the ambience rests while the panel is open
    _settingsPanelActive = true;
    if (_settingsAnim) _settingsAnim->gameObject()->SetActive(true);
    Fire(_settingsAnim, "Show");
}

void Zem2_LevelSelectUI::HideSettings() {
    Click();
    MusicMixer()->SetFloat("atmoVol", _baseAtmoVol);
    _settingsPanelActive = false;
    Fire(_settingsAnim, "Hide");
    // The settings panel itself stays active so that its Hide animation can play; Update switches
    // it off afterwards.
    if (_cloudSettingsAnim) _cloudSettingsAnim->gameObject()->SetActive(false);
    if (_uiSettings) _uiSettings->gameObject()->SetActive(false);
    if (_performanceModeDialog) _performanceModeDialog->gameObject()->SetActive(false);
    if (_resetProgressDialog) _resetProgressDialog->gameObject()->SetActive(false);
}

void Zem2_LevelSelectUI::PerformanceMode() {
    Click();
    // Turning the mode on only opens the dialog, and nothing changes until ActivatePerformanceMode
    // is called; turning it off takes effect at once.
    if (!isPerformance) {
        ShowDialog(_performanceModeDialog, true);
        return;
    }
    isPerformance = false;
    Renderer::SetRenderScale(1.0f);
    Show(_performanceModeOnImage, false);
    PlayerPrefs::SetInt(kPerformancePref, 0);
    PlayerPrefs::Save();
}

void Zem2_LevelSelectUI::ActivatePerformanceMode() {
    isPerformance = true;
    Renderer::SetRenderScale(renderScalePerformanceMode);
    Show(_performanceModeOnImage, true);
    PlayerPrefs::SetInt(kPerformancePref, 1);
    PlayerPrefs::Save();
    HideDialog(_performanceModeDialog);
}

void Zem2_LevelSelectUI::ShowUISettings() {
    Click();
    if (!_uiSettings) return;
    // Update may have switched the panel off after its last exit, so it is activated before its
    // animator gets the trigger.
    _uiSettings->gameObject()->SetActive(true);
    Fire(_uiSettings->_anim, "Show");
}

void Zem2_LevelSelectUI::HideUISettings() {
    Click();
    if (_uiSettings) Fire(_uiSettings->_anim, "Hide");
}

void Zem2_LevelSelectUI::ShowAudioSettings() {
    Click();
    if (!_audioSettings) return;
    _audioSettings->gameObject()->SetActive(true);
    Fire(_audioSettings->_anim, "Show");
}

void Zem2_LevelSelectUI::ShowAchievements() {
    Click();
    if (GameCenterServices::instance) GameCenterServices::instance->ShowAchievements();
}

void Zem2_LevelSelectUI::ShowMoreGames() {
    Click();
    Links::Open(Links::Page::DeveloperPage);
}

void Zem2_LevelSelectUI::OpenRateDialog() {
    Click();
    Links::Open(Links::Page::StorePage);
}

// ---------------------------------------------------------------- cloud panel

void Zem2_LevelSelectUI::ShowCloudSettings() {
    // Forgets a load from an earlier visit, so that closing the panel does not reload the scene
    // for it again.
    _cloudSaveLoaded = false;
    Show(_loadProgressIcon, false);
    Show(_saveProgressIcon, false);
    Show(_loadSuccessfulIcon, false);
    Show(_saveSuccessfulIcon, false);
    Click();
    if (!_cloudSettingsAnim) return;
    _cloudSettingsAnim->gameObject()->SetActive(true);
    Fire(_cloudSettingsAnim, "Show");
}

void Zem2_LevelSelectUI::SaveGameToGoogleCloud() {
    Click();
    Show(_loadProgressIcon, false);
    Show(_loadSuccessfulIcon, false);
    Show(_saveSuccessfulIcon, false);
    Show(_saveProgressIcon, true);
    // The callback may come after this component has gone, so it holds a Handle and tests it
    // before use.
    Handle<Zem2_LevelSelectUI> self = this;
    Game::SaveToGoogleCloud([self] {
        if (!self) return;
        Show(self->_saveSuccessfulIcon, true);
        Show(self->_saveProgressIcon, false);
    });
}

void Zem2_LevelSelectUI::LoadGameFromGoogleCloud() {
    Click();
    Show(_saveProgressIcon, false);
    Show(_saveSuccessfulIcon, false);
    Show(_loadSuccessfulIcon, false);
    Show(_loadProgressIcon, true);
    Handle<Zem2_LevelSelectUI> self = this;
    Game::LoadFromGoogleCloud([self] {
        if (!self) return;
        Show(self->_loadSuccessfulIcon, true);
        Show(self->_loadProgressIcon, false);
        // Leaves the reload to HideCloudSettings, so the panel stays up with its success icon
        // until it is closed.
        self->_cloudSaveLoaded = true;
    });
}

void Zem2_LevelSelectUI::HideCloudSettings() {
    Click();
    Fire(_cloudSettingsAnim, "Hide");
    if (_cloudSaveLoaded) {
        // HideSettings is not called on this path, so the flag is cleared here before the reload.
        _settingsPanelActive = false;
        ReloadScene();
    }
}

// ---------------------------------------------------------------- reset and unlock-all

void Zem2_LevelSelectUI::ReloadScene() {
    Engine::Get().LoadScene(Engine::Get().activeScene().buildIndex);
}

void Zem2_LevelSelectUI::ResetSavegame() {
    Game::ResetSequence();
    PermaDeathManager::ShowGateInstant = false;
    HardcoreModeStartScene::ResetPlayerPos();
    _settingsPanelActive = false;
    ReloadScene();
}

void Zem2_LevelSelectUI::UnlockAll() {
    Game::ResetSequence();
    PermaDeathManager::ShowGateInstant = false;
    HardcoreModeStartScene::ResetPlayerPos();
    Game* g = Game::Get();
    // Progress is written as 1, 2 and so on, so it ends at 60 and meets the achievement condition
    // in Start after the reload.
    for (int i = 1; i <= 60; ++i) {
        g->SetIntegerForKey(Game::PROGRESS_OVERALL, i);
        const std::string finished = Game::Key000(Game::LEVEL_FINISHED, i);
        const std::string unlocked = Game::Key000(Game::LEVEL_UNLOCKED, i);
        g->SetBoolForKey(finished, true);
        // Each flag goes both into the local record and to the cloud, under the same key.
        Game::PushToCloud(finished, true);
        g->SetBoolForKey(unlocked, true);
        Game::PushToCloud(unlocked, true);
        g->flush();
    }
    _settingsPanelActive = false;
    ReloadScene();
}

}  // namespace zem
