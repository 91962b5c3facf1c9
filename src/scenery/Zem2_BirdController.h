// A bird of the scenery: its flight animation starts a few seconds in and restarts now and
// then at a slightly different pace; animation events make it chirp a little later.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioClip;
class AudioSource;

class Zem2_BirdController : public Component {
    ZEM_COMPONENT(Zem2_BirdController)
  public:
    Handle<Animator> anim;
    Vector2 animationResetTime{4, 8};  // min, max seconds between restarts
    Handle<AudioSource> _as;
    std::vector<std::shared_ptr<AudioClip>> _soundClips;

    // The animation event handler: chirps after 0 to 3 whole seconds.
    void PlaySoundFromAnimation();

    void Start() override;

  private:
    Coroutine Fly();
    Coroutine PlaySound();
};

// On the bird's animated child: its animation event "PlayAudio" lets the bird chirp.
class Zem2_BirdAudioController : public Component {
    ZEM_COMPONENT(Zem2_BirdAudioController)
  public:
    Handle<Zem2_BirdController> _birdController;
    void PlayAudio();
};

}  // namespace zem
