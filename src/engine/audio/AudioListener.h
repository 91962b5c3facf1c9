// The ears of the scene: where 3D sources are heard from, and the global volume and pause.
// One per scene; with more than one enabled, the first one enabled is used.
#pragma once

#include "engine/core/Component.h"

namespace zem {

class AudioListener final : public Component {
    ZEM_COMPONENT(AudioListener)
  public:
    // Scales every source (linear, 0..1). AudioEngine::Init sets it back to 1.
    static inline float volume = 1.0f;
    // Holds every voice where it is (isPlaying reads false) until cleared.
    static inline bool pause = false;

    AudioListener() = default;
    AudioListener(const AudioListener&) = default;
    ~AudioListener() override;
    bool receivesUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // The listener in use, or nullptr.
    static AudioListener* current();
};

}  // namespace zem
