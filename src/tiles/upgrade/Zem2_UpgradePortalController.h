// The upgrade shrine's two closing sounds, each after its own delay.
#pragma once

#include <memory>

#include "engine/core/Core.h"

namespace zem {

class AudioClip;
class AudioSource;

class Zem2_UpgradePortalController : public Component {
    ZEM_COMPONENT(Zem2_UpgradePortalController)
  public:
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _soundA, _soundB;
    float _delayA = 0.0f, _delayB = 0.0f;  // seconds

    void PlaySounds();

  private:
    Coroutine SoundSequence();
};

}  // namespace zem
