/*
 * Keeps one sound manager alive for the whole run and sends the game's music, atmosphere and
 * effects through it. Awake claims the instance and Start then creates the sources that the
 * channel fades and several effects work on. A world change turns a build index or hub stage into
 * a world, and SwitchWorld crossfades to that world's bed and hands over between playlist players.
 * Menu, intro and atmosphere channel fades go through FadeChannel, which keeps one running fade
 * per handle. Effects are one-shots on sources of their own, apart from the music.
 */
#include "audio/MusicManagerControl.h"

#include <cmath>

#include "audio/MusicController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "progress/Game.h"

namespace zem {

MusicManagerControl* MusicManagerControl::instance = nullptr;

namespace {
std::shared_ptr<AudioMixerGroup> Group(const char* name) {
    return AudioMixer::Default()->FindGroup(name);
}
}  // namespace

// ---------------------------------------------------------------- lifecycle

void MusicManagerControl::Awake() {
    if (instance && instance != this) {
        // The copy a later scene brings along: gone before it plays or starts anything.
        gameObject()->SetActive(false);
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void MusicManagerControl::Start() {
    // The record holds whole percent, so a stored 175 becomes 1.75.
    masterVolume =
        static_cast<float>(Game::Get()->GetIntegerForKey(Game::VOLUME_LEVEL, 100)) / 100.0f;
    // Channels that get faded in start at volume 0. The step and star sources start at their own
    // level and without a clip, because PlayOneShot is handed one each time.
    auto add = [this](float volume, bool loop, std::shared_ptr<AudioClip> clip, const char* group) {
        auto* s = gameObject()->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->volume = volume;
        s->loop = loop;
        s->clip = std::move(clip);
        s->outputAudioMixerGroup = Group(group);
        return s;
    };
    ASMusic = add(0.0f, false, IntroMusic, "Music");
    ASMenu = add(0.0f, true, MenuMusic, "Music");
    ASAtmo = add(0.0f, true, nullptr, "Atmo");
    ASPlayer = add(VolumePlayer, false, nullptr, "SFX");
    ASStar = add(VolumeStar, false, nullptr, "SFX");
    // The menu loop runs silently from the start; PlayMenu only fades it in.
    ASMenu->Play();
}

void MusicManagerControl::OnDestroy() {
    // A rejected copy is destroyed too and must not clear the pointer to the surviving manager.
    if (instance == this) instance = nullptr;
}

bool MusicManagerControl::MusicOn() {
    // Read again at each call, so a changed switch affects the next request, not a fade already
    // running.
    return Game::Get()->GetBoolForKey(Game::MUSIC, true);
}
bool MusicManagerControl::SoundOn() {
    return Game::Get()->GetBoolForKey(Game::SOUND, true);
}

// ---------------------------------------------------------------- worlds

MusicManagerControl::AtmoWorld MusicManagerControl::WorldForBuildIndex(int buildIndex) {
    // The ranges are inclusive and adjoin: 15 is still island, 16 already cave. Adding levels to
    // one world means moving the bounds of every world after it.
    if (buildIndex >= 1 && buildIndex <= 15) return AtmoWorld::Island;
    if (buildIndex >= 16 && buildIndex <= 30) return AtmoWorld::Cave;
    if (buildIndex >= 31 && buildIndex <= 45) return AtmoWorld::Dust;
    if (buildIndex >= 46 && buildIndex <= 60) return AtmoWorld::Lava;
    if (buildIndex == 61) return AtmoWorld::WhiteCube;
    return AtmoWorld::Cave;
}

MusicManagerControl::AtmoWorld MusicManagerControl::WorldForStage(int stage) {
    switch (stage) {
        case 0:
            return AtmoWorld::Island;
        case 2:
            return AtmoWorld::Dust;
        case 3:
            return AtmoWorld::Lava;
        // Hub world 1 lands here together with out-of-range values. The numbering must stay in
        // step with the world order of kWorldPlaylists.
        default:
            return AtmoWorld::Cave;
    }
}

AudioSource* MusicManagerControl::GetAtmoAudioSource(AtmoWorld world) const {
    switch (world) {
        case AtmoWorld::Island:
            return _islandAtmoAS;
        case AtmoWorld::Dust:
            return _dustAtmoAS;
        case AtmoWorld::Lava:
            return _lavaAtmoAS;
        case AtmoWorld::WhiteCube:
            return _whiteCubeAtmoAS;
        case AtmoWorld::Cave:
            break;
    }
    return _caveAtmoAS;
}

// Since the white cube shares the cave's player, going from a cave level to the white cube changes
// the bed but lets the playlist run on.
MusicController* MusicManagerControl::GetMusicController(AtmoWorld world) const {
    switch (world) {
        case AtmoWorld::Island:
            return _beachMusicController;
        case AtmoWorld::Dust:
            return _dustMusicController;
        case AtmoWorld::Lava:
            return _lavaMusicController;
        case AtmoWorld::Cave:
        case AtmoWorld::WhiteCube:
            break;
    }
    return _caveMusicController;
}

float MusicManagerControl::GetBaseVolumeFor(const AudioSource* source) const {
    // Must come first: a null source would otherwise equal the first bed handle that is empty and
    // get that bed's level.
    if (!source) return 1.0f;
    if (source == _islandAtmoAS.get()) return _beachBaseVolume;
    if (source == _caveAtmoAS.get()) return _caveBaseVolume;
    if (source == _dustAtmoAS.get()) return _dustBaseVolume;
    if (source == _lavaAtmoAS.get()) return _lavaBaseVolume;
    if (source == _whiteCubeAtmoAS.get()) return _whiteBaseVolume;
    return 1.0f;
}

void MusicManagerControl::PlayIngameAtmo() {
    SwitchWorld(WorldForBuildIndex(Engine::Get().activeScene().buildIndex), 3.0f);
}

void MusicManagerControl::PlayIngameAtmo(int stage) {
    SwitchWorld(WorldForStage(stage), 0.5f);
}

// MUSIC does not gate the worlds: the mixer's music level silences them when music is off.
void MusicManagerControl::SwitchWorld(AtmoWorld world, float duration) {
    // A bed that still plays, even one an earlier crossfade is fading out, is left alone.
    AudioSource* bed = GetAtmoAudioSource(world);
    if (bed && !bed->isPlaying()) StartCoroutine(CrossFadeAtmo(bed, duration));

    MusicController* player = GetMusicController(world);
    // A world without a player leaves the current playlist running.
    if (!player) return;
    if (!_currentMusicController) {
        _currentMusicController = player;
        player->PlayMusic();
    } else if (_currentMusicController.get() != player) {
        // Both fades take the same time, so the old playlist sinks while the new one rises.
        // Staying with the same player skips this branch, so going from level 16 to 17 doesn't
        // restart the music.
        _currentMusicController->FadeOut(duration);
        player->PlayMusic(duration);
        _currentMusicController = player;
    }
}

// Not tracked by a handle: crossfades may overlap. The outgoing bed is whichever is current at
// each frame, so a bed that became current meanwhile is the one faded and stopped.
Coroutine MusicManagerControl::CrossFadeAtmo(Handle<AudioSource> newBed, float duration) {
    // Silenced before Play so that the bed can't be heard at an old level.
    newBed->volume = 0.0f;
    newBed->Play();
    const float target = GetBaseVolumeFor(newBed.get());
    // Taken from the live volume, so a bed caught in the middle of a fade continues from there
    // without a jump.
    const float startLevel = _currentAtmoAS ? _currentAtmoAS->volume : 1.0f;
    for (float t = 0.0f; t < 1.0f; t += Time::deltaTime / duration) {
        // The source may have been destroyed during the frame wait, so the handle is tested again
        // on each pass.
        if (!newBed) co_return;
        const float k = Mathf::Clamp01(t);
        // With a target of 0.75 and a start level of 0.85, t = 0.5 gives 0.375 for the new bed and
        // 0.425 for the old one.
        newBed->volume = k * target;
        if (_currentAtmoAS && _currentAtmoAS->isPlaying())
            _currentAtmoAS->volume = startLevel * (1.0f - k);
        co_await Wait::Frame();
    }
    if (_currentAtmoAS) {
        _currentAtmoAS->volume = 0.0f;
        // Stopping matters beyond silence: SwitchWorld starts a bed only when it isn't playing, so
        // this lets the world's bed come back later.
        _currentAtmoAS->Stop();
    }
    if (!newBed) co_return;
    newBed->volume = target;
    // Set last, because during the loop _currentAtmoAS has to mean the outgoing bed.
    _currentAtmoAS = newBed;
}

// ---------------------------------------------------------------- channels

Coroutine MusicManagerControl::FadeMusic(Handle<AudioSource> source, float toVolume, float duration,
                                         bool stop) {
    if (!source) co_return;
    // Starting from the present volume lets a fade take over smoothly from one that was cut short.
    const float from = source->volume;
    for (float t = 0.0f; t < 1.0f; t += Time::deltaTime / duration) {
        if (!source) co_return;
        // The sine moves fast at first and settles gently: halfway through, k is already about
        // 0.71.
        const float k = Mathf::Clamp01(std::sin(t * Mathf::PI * 0.5f));
        source->volume = from + k * (toVolume - from);
        co_await Wait::Frame();
    }
    if (!source) co_return;
    // The loop ends without a pass at t = 1, so the exact goal is set here.
    source->volume = toVolume;
    if (stop) source->Stop();
}

void MusicManagerControl::FadeChannel(CoroutineHandle& handle, Handle<AudioSource> source,
                                      float toVolume, float duration, bool stop) {
    // Two fades on one source would overwrite each other's volume every frame. Stopping the old
    // one also cancels its pending Stop, so PlayIntro soon after StopIntro isn't cut off.
    if (handle.running()) StopCoroutine(handle);
    handle = StartCoroutine(FadeMusic(source, toVolume, duration, stop));
}

void MusicManagerControl::ReduceIngameAtmo() {
    if (MusicOn()) FadeChannel(_fadeAtmoCR, ASAtmo, VolumeAtmo * 0.5f, 1.0f, false);
}

void MusicManagerControl::StopIngameAtmo() {
    // Not gated by MUSIC, so the channel can still be silenced after music was switched off.
    FadeChannel(_fadeAtmoCR, ASAtmo, 0.0f, 2.0f, false);
}

void MusicManagerControl::PlayMenu() {
    ReduceIngameAtmo();
    if (ASMenu && !ASMenu->isPlaying()) ASMenu->Play();
    if (MusicOn()) FadeChannel(_fadeMenuCR, ASMenu, VolumeMenu, 0.5f, false);
}

void MusicManagerControl::StopMenu() {
    StopIntro();
    // The menu loop never stops once started; it only goes silent.
    FadeChannel(_fadeMenuCR, ASMenu, 0.0f, 2.0f, false);
}

void MusicManagerControl::PlayIntro() {
    // Playback starts even with MUSIC off; only the fade that raises the volume is skipped.
    if (ASMusic && !ASMusic->isPlaying()) ASMusic->Play();
    if (MusicOn()) FadeChannel(_fadeIntroCR, ASMusic, VolumeMusic, 0.5f, false);
}

void MusicManagerControl::StopIntro() {
    // Unlike the other channels, the intro is stopped after its fade, so the next PlayIntro starts
    // it again.
    FadeChannel(_fadeIntroCR, ASMusic, 0.0f, 2.0f, true);
}

// ---------------------------------------------------------------- effects

void MusicManagerControl::PlayStep() {
    if (!SoundOn() || !ASPlayer || !Step) return;
    ASPlayer->volume = VolumePlayer;
    // The pitch varies one repeated clip. It is set on a source used only for steps, so other
    // effects keep theirs.
    ASPlayer->pitch = Random::Range(0, 2) == 0 ? 0.6f : 0.7f;
    ASPlayer->PlayOneShot(Step);
}

void MusicManagerControl::GetCubeActivated() {
    if (SoundOn() && ASCube && CubeActivated) ASCube->PlayOneShot(CubeActivated);
}

// The camera's move-in plays even with effects off: it belongs to the interface.
void MusicManagerControl::PlayWoosh() {
    if (_uiSounds && Woosh) _uiSounds->PlayOneShot(Woosh);
}

void MusicManagerControl::PlayWooshOut() {
    if (!SoundOn() || !audioSourceEffect || !WooshOut) return;
    // The source is shared with PlayWooshMenu and PlayEffect, so each woosh sets its own level
    // before playing.
    audioSourceEffect->volume = VolumeWooshIngame;
    audioSourceEffect->PlayOneShot(WooshOut);
}

void MusicManagerControl::PlayWooshMenu() {
    if (!SoundOn() || !audioSourceEffect || !WooshMenu) return;
    audioSourceEffect->volume = VolumeWooshMenu;
    audioSourceEffect->PlayOneShot(WooshMenu);
}

void MusicManagerControl::PlayButton() {
    if (_uiSounds && Button) _uiSounds->PlayOneShot(Button);
}

// Every star sounds the same; the number only says which one appeared.
void MusicManagerControl::GetStar(int) {
    if (!SoundOn() || !ASStar || !Star) return;
    ASStar->volume = VolumeStar;
    ASStar->PlayOneShot(Star);
}

void MusicManagerControl::PlayEffect(const std::shared_ptr<AudioClip>& clip) {
    // Sets no volume of its own: it sounds at the level the last woosh left, or at the source's
    // initial level before that.
    if (SoundOn() && audioSourceEffect && clip) audioSourceEffect->PlayOneShot(clip);
}

// ---------------------------------------------------------------- volume level

void MusicManagerControl::ToggleMasterVolumen() {
    // 1.00 becomes 1.75, which is kept because the test is strict; 2.50 then wraps to 0.25, and
    // the next step gives 1.00. Quarters are exact in floating point, so the comparison and the
    // percent below come out exact.
    masterVolume += 0.75f;
    if (masterVolume > 1.75f) masterVolume = 0.25f;
    StopIntro();
    PlayMenu();
    PlayIngameAtmo();
    const int level = static_cast<int>(masterVolume * 100.0f);
    Game* g = Game::Get();
    g->SetIntegerForKey(Game::VOLUME_LEVEL, level);
    Game::PushToCloud(Game::VOLUME_LEVEL, level);
    g->flush();
}

}  // namespace zem
