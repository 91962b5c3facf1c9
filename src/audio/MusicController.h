// One world's playlist: plays its clips one after another in shuffled order on two tracks that
// take turns, so each clip starts 5 s before the previous one ends and the two overlap.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class AudioClip;
class AudioSource;

class MusicController : public Component {
    ZEM_COMPONENT(MusicController)
  public:
    // Seconds by which consecutive clips overlap.
    static constexpr float kOverlap = 5.0f;

    // The playlist, reordered in place whenever it is shuffled. Must hold at least one clip.
    std::vector<std::shared_ptr<AudioClip>> _clips;
    // The leading track and the one that takes over for the next clip; they swap every clip.
    Handle<AudioSource> _trackA;
    Handle<AudioSource> _trackB;
    // Index in _clips of the next clip to start.
    int _clipPointer = 0;

    // Starts the playlist from a fresh shuffle at full volume.
    void PlayMusic() { PlayMusic(0.0f); }
    // Starts the playlist from a fresh shuffle, fading the first clip in linearly over fadeIn s.
    void PlayMusic(float fadeIn);
    // Stops the playlist and fades both tracks to silence; they keep playing silently.
    void FadeOut(float duration);

    bool playing() const { return loopCR_.running(); }

  private:
    Coroutine PlaylistLoop(float fadeIn);
    Coroutine FadeTracks(float duration);
    CoroutineHandle loopCR_;
};

}  // namespace zem
