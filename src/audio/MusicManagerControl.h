// The sound manager: one instance for the whole run, living in the first scene and surviving
// every scene load. It owns the menu loop, the intro track, the per-world atmosphere beds and
// playlists, and is the one entry point for the game's common effects.
//
// Worlds are picked by the active scene's build index (levels 1-60 in four worlds of 15, the
// closing white-cube scene 61) or, on the hub, by the world its camera shows. Changing worlds
// crossfades the beds and hands over between playlist players. The record's MUSIC switch gates
// the fade-in of the menu and intro music, SOUND gates most effects.
#pragma once

#include <memory>

#include "engine/core/Core.h"

namespace zem {

class AudioSource;
class AudioClip;
class MusicController;

class MusicManagerControl : public Component {
    ZEM_COMPONENT(MusicManagerControl)
  public:
    // The world whose bed and playlist sound.
    enum class AtmoWorld { Island, Cave, Dust, Lava, WhiteCube };

    static MusicManagerControl* instance;
    static MusicManagerControl* Get() { return instance; }

    // The stored volume level / 100; cycled by ToggleMasterVolumen.
    float masterVolume = 1.0f;

    // ---- set up by the scene (see MakeMusicManager)
    Handle<AudioSource> audioSourceEffect;  // wooshes and PlayEffect
    std::shared_ptr<AudioClip> IntroMusic, MenuMusic;
    std::shared_ptr<AudioClip> Woosh, WooshOut, WooshMenu;
    std::shared_ptr<AudioClip> CubeActivated;
    std::shared_ptr<AudioClip> Star, Button, Step;
    Handle<AudioSource> _islandAtmoAS, _caveAtmoAS, _dustAtmoAS, _lavaAtmoAS, _whiteCubeAtmoAS;
    float _beachBaseVolume = 1.0f, _caveBaseVolume = 1.0f, _dustBaseVolume = 1.0f,
          _lavaBaseVolume = 1.0f, _whiteBaseVolume = 1.0f;
    Handle<AudioSource> _uiSounds;  // Woosh and Button
    Handle<AudioSource> ASCube;     // tile activation
    float VolumeMusic = 1.0f, VolumeMenu = 1.0f, VolumeAtmo = 1.0f, VolumePlayer = 1.0f,
          VolumeStar = 1.0f, VolumeWooshIngame = 1.0f, VolumeWooshMenu = 1.0f;
    Handle<MusicController> _beachMusicController, _caveMusicController, _dustMusicController,
        _lavaMusicController;

    // ---- made when the manager first runs
    Handle<AudioSource> ASMusic;   // intro, not looping
    Handle<AudioSource> ASMenu;    // menu loop; runs (silently at first) from the start
    Handle<AudioSource> ASAtmo;    // atmosphere channel, looping, no clip
    Handle<AudioSource> ASPlayer;  // steps
    Handle<AudioSource> ASStar;    // stars

    // ---- what sounds now; empty until the first PlayIngameAtmo
    Handle<AudioSource> _currentAtmoAS;
    Handle<MusicController> _currentMusicController;

    // Bed and playlist of the active scene's world, crossfading over 3 s.
    void PlayIngameAtmo();
    // Bed and playlist of hub world `stage` (0-3), crossfading over 0.5 s.
    void PlayIngameAtmo(int stage);
    // Lowers the atmosphere channel to half (MUSIC on only), over 1 s.
    void ReduceIngameAtmo();
    // Fades the atmosphere channel out over 2 s; it keeps running.
    void StopIngameAtmo();
    void PlayMenu();
    void StopMenu();
    void PlayIntro();
    void StopIntro();
    // Moves `source` to `toVolume` along sin(t·π/2) over `duration`, then stops it if asked.
    // Returns the sequence; the caller starts it.
    Coroutine FadeMusic(Handle<AudioSource> source, float toVolume, float duration, bool stop);

    void PlayStep();
    void GetCubeActivated();
    void PlayCubeDeactivated() {}
    void PlayWoosh();
    void PlayWooshOut();
    void PlayWooshMenu();
    void PlayButton();
    void GetStar(int i);
    void PlayEffect(const std::shared_ptr<AudioClip>& clip);

    // Cycles the stored volume level 100 -> 175 -> 25 -> 100 and saves it. The level is a
    // stored setting only; no source is scaled by it.
    void ToggleMasterVolumen();

    // ---- world look-ups
    // Levels 1-15 island, 16-30 cave, 31-45 dust, 46-60 lava, 61 white cube; anything else
    // (the splash, menus, side levels) gets the cave.
    static AtmoWorld WorldForBuildIndex(int buildIndex);
    // Hub worlds 0-3; any other value gets the cave.
    static AtmoWorld WorldForStage(int stage);
    AudioSource* GetAtmoAudioSource(AtmoWorld world) const;
    // The white-cube scene plays the cave playlist.
    MusicController* GetMusicController(AtmoWorld world) const;
    // The full volume of the bed `source` is; 1 for any other source.
    float GetBaseVolumeFor(const AudioSource* source) const;

    // Keeps the first instance; a later copy is destroyed before it ever runs.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void SwitchWorld(AtmoWorld world, float duration);
    Coroutine CrossFadeAtmo(Handle<AudioSource> newBed, float duration);
    void FadeChannel(CoroutineHandle& handle, Handle<AudioSource> source, float toVolume,
                     float duration, bool stop);
    static bool MusicOn();
    static bool SoundOn();

    // One running fade per channel; a new fade on a channel stops the one held here.
    CoroutineHandle _fadeIntroCR, _fadeAtmoCR, _fadeMenuCR;
};

// Builds the sound manager's object with its beds, playlists, effect sources, the generated
// clips and the tuned levels, every source routed to the game's mixer. The first scene of a run
// makes it; its object then survives scene loads.
GameObject* MakeMusicManager();

}  // namespace zem
