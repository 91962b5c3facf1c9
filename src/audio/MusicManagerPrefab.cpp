// The sound manager's object as the first scene holds it: the manager with its effect sources,
// one looping bed per world and one playlist player per world, each with two tracks.
//
// Levels were set against the generated clips' measured loudness (music -16 LUFS, beds
// -24 LUFS, effects around -15 LUFS with peaks at -3 dBFS): the beds sit about 10 dB under the
// playlists, the menu loop a little under the in-game music, and the frequent step sound under
// the rarer tile, star and woosh sounds.
#include <array>

#include "audio/MusicController.h"
#include "audio/MusicManagerControl.h"
#include "audio/SoundNames.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace zem {

namespace {

struct Levels {
    float music = 0.80f;   // intro track
    float menu = 0.70f;    // menu loop
    float atmo = 0.60f;    // atmosphere channel
    float player = 0.55f;  // steps
    float star = 0.80f;
    float wooshIngame = 0.65f;
    float wooshMenu = 0.55f;
    float ui = 0.75f;      // button clicks, camera move-in
    float cube = 0.75f;    // tile activation
    float effect = 0.70f;  // PlayEffect until a woosh sets its own level
    // Full volume of each bed.
    float island = 0.85f, cave = 0.75f, dust = 0.80f, lava = 0.70f, whiteCube = 0.90f;
};

AudioSource* AddSource(GameObject* go, float volume, const char* group) {
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->volume = volume;
    s->outputAudioMixerGroup = AudioMixer::Default()->FindGroup(group);
    return s;
}

GameObject* Child(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}

// A bed: looping, silent until a crossfade brings it in.
AudioSource* MakeBed(GameObject* root, const char* name, std::string_view clip) {
    AudioSource* s = AddSource(Child(root, name), 0.0f, "Atmo");
    s->loop = true;
    s->clip = AudioLibrary::Load(clip);
    return s;
}

template <size_t N>
MusicController* MakePlayer(GameObject* root, const char* name,
                            const std::array<std::string_view, N>& clips) {
    GameObject* go = Child(root, name);
    auto* player = go->AddComponent<MusicController>();
    for (std::string_view c : clips)
        if (auto clip = AudioLibrary::Load(c)) player->_clips.push_back(clip);
    player->_trackA = AddSource(Child(go, (std::string(name) + "TrackA").c_str()), 0.0f, "Music");
    player->_trackB = AddSource(Child(go, (std::string(name) + "TrackB").c_str()), 0.0f, "Music");
    return player;
}

}  // namespace

GameObject* MakeMusicManager() {
    Engine::Batch batch;  // every field is set before the manager wakes
    const Levels lv;
    GameObject* root = GameObject::Create("MusicManager");
    auto* m = root->AddComponent<MusicManagerControl>();

    m->IntroMusic = AudioLibrary::Load(sounds::kMusicIntro);
    m->MenuMusic = AudioLibrary::Load(sounds::kMusicMenu);
    m->Woosh = AudioLibrary::Load(sounds::kWooshIn);
    m->WooshOut = AudioLibrary::Load(sounds::kWooshOut);
    m->WooshMenu = AudioLibrary::Load(sounds::kWooshMenu);
    m->CubeActivated = AudioLibrary::Load(sounds::kTileActivated);
    m->Star = AudioLibrary::Load(sounds::kStar);
    m->Button = AudioLibrary::Load(sounds::kButton);
    m->Step = AudioLibrary::Load(sounds::kStep01);

    m->VolumeMusic = lv.music;
    m->VolumeMenu = lv.menu;
    m->VolumeAtmo = lv.atmo;
    m->VolumePlayer = lv.player;
    m->VolumeStar = lv.star;
    m->VolumeWooshIngame = lv.wooshIngame;
    m->VolumeWooshMenu = lv.wooshMenu;

    m->audioSourceEffect = AddSource(Child(root, "EffectSound"), lv.effect, "SFX");
    m->_uiSounds = AddSource(Child(root, "UISound"), lv.ui, "SFX");
    m->ASCube = AddSource(Child(root, "CubeSound"), lv.cube, "SFX");

    m->_islandAtmoAS = MakeBed(root, "AtmoIsland", sounds::kAtmoIsland);
    m->_caveAtmoAS = MakeBed(root, "AtmoCave", sounds::kAtmoCave);
    m->_dustAtmoAS = MakeBed(root, "AtmoDust", sounds::kAtmoDust);
    m->_lavaAtmoAS = MakeBed(root, "AtmoLava", sounds::kAtmoLava);
    m->_whiteCubeAtmoAS = MakeBed(root, "AtmoWhiteCube", sounds::kAtmoWhiteCube);
    m->_beachBaseVolume = lv.island;
    m->_caveBaseVolume = lv.cave;
    m->_dustBaseVolume = lv.dust;
    m->_lavaBaseVolume = lv.lava;
    m->_whiteBaseVolume = lv.whiteCube;

    using sounds::kWorldPlaylists;
    m->_beachMusicController = MakePlayer(root, "MusicIsland", kWorldPlaylists[0]);
    m->_caveMusicController = MakePlayer(root, "MusicCave", kWorldPlaylists[1]);
    m->_dustMusicController = MakePlayer(root, "MusicDust", kWorldPlaylists[2]);
    m->_lavaMusicController = MakePlayer(root, "MusicLava", kWorldPlaylists[3]);
    return root;
}

}  // namespace zem
