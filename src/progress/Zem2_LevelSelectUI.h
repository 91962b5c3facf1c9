// The hub's menu: the settings panel with its audio, interface and cloud panels, performance
// mode, achievements, links, the progress reset and unlock-all, and the back key, which closes
// what is open or asks whether to quit.
#pragma once

#include <memory>

#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioMixer;
class AudioSettings;
class CanvasGroup;
class UISettings;

class Zem2_LevelSelectUI : public Component {
    ZEM_COMPONENT(Zem2_LevelSelectUI)
  public:
    static Zem2_LevelSelectUI* instance;
    // The settings panel is open; the map takes no touches then. Survives scene loads.
    static inline bool _settingsPanelActive = false;
    static bool IsSettingsPanelActive() { return _settingsPanelActive; }
    // A dialog of the hub (exit, reset, performance) is up and catches the pointer.
    static bool IsDialogOpen();

    // ---- scene settings
    Handle<Animator> _settingsAnim;
    std::shared_ptr<AudioMixer> _musicMixer, _masterMixer;  // the game's mixer when unset
    Handle<CanvasGroup> _performanceModeDialog, _resetProgressDialog, _exitDialog;
    Handle<UISettings> _uiSettings;
    Handle<AudioSettings> _audioSettings;
    Handle<Animator> _cloudSettingsAnim;  // its object carries the cloud panel's group
    Handle<GameObject> _loadProgressIcon, _saveProgressIcon, _loadSuccessfulIcon,
        _saveSuccessfulIcon;
    float renderScalePerformanceMode = 0.7f;
    Handle<GameObject> _performanceModeOnImage;

    // ---- state
    float _baseAtmoVol = 0.0f;
    bool _cloudSaveLoaded = false;
    bool isPerformance = false;

    static constexpr const char* kPerformancePref = "P_MODE";

    void ShowSettings();
    void HideSettings();
    void ShowAchievements();
    void ShowMoreGames();
    void OpenRateDialog();
    void PerformanceMode();
    void ActivatePerformanceMode();
    void HidePerformanceModeDialog();
    void ResetProgressDialog();
    void HideResetProgressDialog();
    void ResetSavegame();
    void UnlockAll();
    void ShowCloudSettings();
    void HideCloudSettings();
    void LoadGameFromGoogleCloud();
    void SaveGameToGoogleCloud();
    void ShowUISettings();
    void HideUISettings();
    void ShowAudioSettings();
    void ShowExitDialog();
    void HideExitDialog();
    void ExitGame();
    void ToggleMusic() {}
    void DeleteFromCloud() {}

    // What the back key does now, first matching rule only.
    void BackKey();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    AudioMixer* MusicMixer() const;
    AudioMixer* MasterMixer() const;
    static void ShowDialog(const Handle<CanvasGroup>& g, bool activate);
    static void HideDialog(const Handle<CanvasGroup>& g);
    static bool FullyVisible(const CanvasGroup* g);
    static bool GroupOnObjectVisible(const GameObject* go);
    void ReloadScene();
    void RefreshFromRecord();
    int recordListener_ = 0;
};

}  // namespace zem
