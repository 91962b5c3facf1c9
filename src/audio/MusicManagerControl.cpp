#include "audio/MusicManagerControl.h"

#include "audio/SoundNames.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"

namespace zem {

MusicManagerControl* MusicManagerControl::instance = nullptr;

void MusicManagerControl::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    if (!audioSourceEffect) audioSourceEffect = gameObject()->AddComponent<AudioSource>();
}

void MusicManagerControl::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MusicManagerControl::PlayNamed(std::string_view clipName) {
    if (!audioSourceEffect) return;
    if (auto clip = AudioLibrary::Load(clipName)) audioSourceEffect->PlayOneShot(clip);
}

void MusicManagerControl::PlayEffect(const std::shared_ptr<AudioClip>& clip) {
    if (audioSourceEffect && clip) audioSourceEffect->PlayOneShot(clip);
}

// Ambience and music channels come with the music work; until then these change nothing.
void MusicManagerControl::PlayIngameAtmo() {}
void MusicManagerControl::PlayIngameAtmo(int) {}
void MusicManagerControl::ReduceIngameAtmo() {}
void MusicManagerControl::PlayMenu() {}
void MusicManagerControl::StopMenu() {}
void MusicManagerControl::PlayStep() { PlayNamed(sounds::kStep01); }
void MusicManagerControl::GetCubeActivated() { PlayNamed(sounds::kTileActivated); }
void MusicManagerControl::PlayWoosh() { PlayNamed(sounds::kWooshIn); }
void MusicManagerControl::PlayWooshOut() { PlayNamed(sounds::kWooshOut); }
void MusicManagerControl::PlayWooshMenu() { PlayNamed(sounds::kWooshMenu); }
void MusicManagerControl::PlayButton() { PlayNamed(sounds::kButton); }
void MusicManagerControl::GetStar(int) { PlayNamed(sounds::kStar); }

}  // namespace zem
