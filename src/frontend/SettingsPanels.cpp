/*
 * Keeps the switches of the settings panels in step with the record. In each component Start reads
 * the stored value and shows the matching one of two images; a toggle works out the opposite
 * state, applies it, swaps the images and flushes the record. The audio panel also writes its
 * values to the mixer as decibels, while the on/off button starts or stops the music through the
 * sound manager.
 */
#include "frontend/SettingsPanels.h"

#include "audio/MusicManagerControl.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/ui/Image.h"
#include "flow/MenuControl.h"
#include "progress/Game.h"

namespace zem {

namespace {
void SetShown(const Handle<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void Click() {
    if (MenuControl::instance) MenuControl::instance->PlayButtonClick();
}
void Fire(const Handle<Animator>& a, const char* trigger) {
    if (a) a->SetTrigger(trigger);
}
}  // namespace

// ---------------------------------------------------------------- AudioSettings

AudioMixer* AudioSettings::MusicMixer() const {
    return _musicMixer ? _musicMixer.get() : AudioMixer::Default().get();
}
AudioMixer* AudioSettings::MasterMixer() const {
    return _masterMixer ? _masterMixer.get() : AudioMixer::Default().get();
}

// Applies the stored decibels to the mixers as well as to the images. Each image tests for its own
// exact value, so a stored number that is neither the on nor the off value hides both.
void AudioSettings::Start() {
    Game* g = Game::Get();
    const int m = g->GetIntegerForKey(Game::MUSIC, kMusicOn);
    MusicMixer()->SetFloat("musicVol", static_cast<float>(m));
    SetShown(_musicOn, m == kMusicOn);
    SetShown(_musicOff, m == kOff);
    const int s = g->GetIntegerForKey(Game::MASTERSOUND, kSoundOn);
    MasterMixer()->SetFloat("masterVol", static_cast<float>(s));
    SetShown(_soundOn, s == kSoundOn);
    SetShown(_soundOff, s == kOff);
}

void AudioSettings::ToggleMusic() {
    Click();
    float db = 0;
    MusicMixer()->GetFloat("musicVol", &db);
    // The current state comes from the mixer, not from the record, and anything other than -80
    // counts as on: 5 becomes -80, and -80 becomes 5. The comparison of floats is exact, which
    // works because the off value is a whole number.
    const int v = db != static_cast<float>(kOff) ? kOff : kMusicOn;
    MusicMixer()->SetFloat("musicVol", static_cast<float>(v));
    SetShown(_musicOn, v == kMusicOn);
    SetShown(_musicOff, v == kOff);
    Game::Get()->SetIntegerForKey(Game::MUSIC, v);
    Game::Get()->flush();
}

void AudioSettings::ToggleSound() {
    Click();
    float db = 0;
    MasterMixer()->GetFloat("masterVol", &db);
    // Works like the music switch, but "on" is -18 here, so the on value must come from the
    // matching constant.
    const int v = db != static_cast<float>(kOff) ? kOff : kSoundOn;
    MasterMixer()->SetFloat("masterVol", static_cast<float>(v));
    SetShown(_soundOn, v == kSoundOn);
    SetShown(_soundOff, v == kOff);
    Game::Get()->SetIntegerForKey(Game::MASTERSOUND, v);
    Game::Get()->flush();
}

void AudioSettings::Show() {
    Click();
    // The object is made active before the trigger is set. Hide only fires its trigger and leaves
    // the object active, so the closing animation can still play.
    gameObject()->SetActive(true);
    Fire(_anim, "Show");
}

void AudioSettings::Hide() {
    Fire(_anim, "Hide");
    Click();
}

// ---------------------------------------------------------------- UISettings

void UISettings::Start() {
    Game* g = Game::Get();
    const int i = g->GetIntegerForKey(Game::UISETTINGS_INGAME_MENU, 0);
    // A missing entry reads as 0, which means the compact menu is off and the undo button is on
    // the right.
    SetShown(_ingameMenuOn, i == 1);
    SetShown(_ingameMenuOff, i == 0);
    const int u = g->GetIntegerForKey(Game::UISETTINGS_UNDO_BTN_POS, 0);
    SetShown(_undoLeft, u == 1);
    SetShown(_undoRight, u == 0);
}

void UISettings::ToggleIngameMenu() {
    Click();
    Game* g = Game::Get();
    // This is the new state, not the current one: a stored 0 or no entry gives true and stores 1;
    // any other value gives false and stores 0.
    const bool on = g->GetIntegerForKey(Game::UISETTINGS_INGAME_MENU, 0) == 0;
    SetShown(_ingameMenuOn, on);
    SetShown(_ingameMenuOff, !on);
    g->SetIntegerForKey(Game::UISETTINGS_INGAME_MENU, on ? 1 : 0);
    g->flush();
}

void UISettings::ToggleUndoPos() {
    Click();
    Game* g = Game::Get();
    const bool left = g->GetIntegerForKey(Game::UISETTINGS_UNDO_BTN_POS, 0) == 0;
    SetShown(_undoLeft, left);
    SetShown(_undoRight, !left);
    g->SetIntegerForKey(Game::UISETTINGS_UNDO_BTN_POS, left ? 1 : 0);
    g->flush();
}

void UISettings::Show() {
    Click();
    gameObject()->SetActive(true);
    Fire(_anim, "Show");
}

void UISettings::Hide() {
    Fire(_anim, "Hide");
    Click();
}

// ---------------------------------------------------------------- ToggleButton

void ToggleButton::Start() {
    const std::string_view key = type == SettingType::MUSIC ? Game::MUSIC : Game::SOUND;
    // Without an entry in the record the switch counts as on.
    isOn = Game::Get()->GetBoolForKey(key, true);
    UpdateImages();
}

void ToggleButton::UpdateImages() {
    if (ImageOn) ImageOn->gameObject()->SetActive(isOn);
    if (ImageOff) ImageOff->gameObject()->SetActive(!isOn);
}

void ToggleButton::Toggle() {
    MusicManagerControl* music = MusicManagerControl::instance;
    // The click is requested before the state flips, so the tap that switches the sound off is
    // made while the sound is still on.
    if (music) music->PlayButton();
    isOn = !isOn;
    Game* g = Game::Get();
    if (type == SettingType::MUSIC) {
        g->SetBoolForKey(Game::MUSIC, isOn);
        Game::PushToCloud(Game::MUSIC, isOn);
        // The record already holds the new value here, so whatever the sound manager reads while
        // starting or stopping sees the switch as the player left it. The sound branch has nothing
        // to start or stop and only stores its value.
        if (music) {
            if (isOn) {
                music->PlayMenu();
                music->PlayIngameAtmo();
            } else {
                music->StopMenu();
                music->StopIngameAtmo();
            }
        }
    } else {
        g->SetBoolForKey(Game::SOUND, isOn);
        Game::PushToCloud(Game::SOUND, isOn);
    }
    g->flush();
    UpdateImages();
}

}  // namespace zem
