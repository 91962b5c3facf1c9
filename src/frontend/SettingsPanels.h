// The two small settings panels of the hub, and the on/off switch of the settings screen.
// AudioSettings switches music and sound through the mixer (decibels stored in the record),
// UISettings the compact in-level menu and the side of the undo button; ToggleButton stores
// the sound manager's music and sound switches.
#pragma once

#include <memory>

#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioMixer;
class Image;

class AudioSettings : public Component {
    ZEM_COMPONENT(AudioSettings)
  public:
    static constexpr int kMusicOn = 5, kSoundOn = -18, kOff = -80;

    Handle<GameObject> _musicOn, _musicOff, _soundOn, _soundOff;
    Handle<Animator> _anim;
    // The mixers that expose "musicVol" and "masterVol" (the game's mixer when unset).
    std::shared_ptr<AudioMixer> _musicMixer, _masterMixer;

    void ToggleMusic();
    void ToggleSound();
    void Show();
    void Hide();

    void Start() override;

  private:
    AudioMixer* MusicMixer() const;
    AudioMixer* MasterMixer() const;
};

class UISettings : public Component {
    ZEM_COMPONENT(UISettings)
  public:
    Handle<GameObject> _ingameMenuOn, _ingameMenuOff, _undoLeft, _undoRight;
    Handle<Animator> _anim;

    void ToggleIngameMenu();
    void ToggleUndoPos();
    void Show();
    void Hide();

    void Start() override;
};

class ToggleButton : public Component {
    ZEM_COMPONENT(ToggleButton)
  public:
    enum class SettingType { SOUND = 0, MUSIC = 1 };

    Handle<Image> ImageOn, ImageOff;
    SettingType type = SettingType::SOUND;
    bool isOn = true;

    void Toggle();
    void UpdateImages();

    void Start() override;
};

}  // namespace zem
