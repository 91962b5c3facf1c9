// The sound manager that lives across scenes. This first form plays the effects the level
// flow asks for through one source; the music, ambience and playlists join it later.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Core.h"

namespace zem {

class AudioSource;
class AudioClip;

class MusicManagerControl : public Component {
    ZEM_COMPONENT(MusicManagerControl)
public:
    static MusicManagerControl* instance;
    static MusicManagerControl* Get() { return instance; }

    Handle<AudioSource> audioSourceEffect;

    void PlayIngameAtmo();
    void PlayIngameAtmo(int stage);
    void ReduceIngameAtmo();
    void PlayMenu();
    void StopMenu();
    void PlayStep();
    void GetCubeActivated();
    void PlayWoosh();
    void PlayWooshOut();
    void PlayWooshMenu();
    void PlayButton();
    void GetStar(int i);
    void PlayEffect(const std::shared_ptr<AudioClip>& clip);

    // Keeps the first instance; later copies that scenes bring along destroy themselves.
    void Awake() override;
    void OnDestroy() override;

private:
    void PlayNamed(std::string_view clipName);
};

}  // namespace zem
