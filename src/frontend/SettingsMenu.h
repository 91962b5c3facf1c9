// The settings screen, "SettingsScene": the music and sound switches, the volume level, the
// rating, sharing and social links, the language, the progress reset (and the unlock-all on
// its panel), and a hidden cheat that marks the first 80 levels finished with three stars.
#pragma once

#include <string>

#include "engine/core/Core.h"

namespace zem {

class Button;
class CanvasGroup;
class Graphic;
class Image;
class NativeShare;
class RectTransform;
class Text;

class SettingsMenu : public Component {
    ZEM_COMPONENT(SettingsMenu)
  public:
    // The store pages (build settings); only the Android one is opened.
    static const std::string RATING_URL_IOS;
    static const std::string RATING_URL_AMAZON;
    static const std::string RATING_URL_ANDROID;
    static constexpr int kCheatTaps = 10;

    // ---- scene settings
    Handle<Button> BackButton;  // its first child holds the back icon
    Handle<Button> VolumeButton;
    Handle<Graphic> TitleImage;  // the screen's title
    Handle<RectTransform> HolderLeft, HolderRight;
    Handle<CanvasGroup> RateHolder, ShareHolder;
    Handle<GameObject> ResetPanel;
    Handle<Image> apple, notApple;
    Handle<CanvasGroup> CheatDialog;
    Handle<Text> languageLabel;  // shows the active language in its own script
    Handle<Text> volumeLabel;    // shows the volume level
    Handle<NativeShare> share;   // found on this object when unset

    // ---- state
    int cheatCounter = 0;

    void ToggleVolume();
    void ShowShare();
    void Share();
    void HideShare();
    void ShowRate();
    void RateOnAppStore();
    void HideRate();
    void ShowFacebook();
    void ShowReset();
    void HideReset();
    void Reset();
    void ActivateCheatMode();
    void UnlockAll();
    void SwitchLanguage();
    void BackToStart();
    // Fades a dialog of the screen in and lets it take taps (the rate and share dialogs).
    void ShowDialog(Handle<CanvasGroup> dialog);

    // The labels this screen shows for the language and the volume.
    static std::string LanguageText();
    static std::string VolumeText();

    void Start() override;
    void Update() override;

  private:
    Coroutine LoadLevelDelayed(int level, std::string name, float delay);
    Graphic* BackIcon() const;
    void Refresh();
    bool leaving_ = false;
};

}  // namespace zem
