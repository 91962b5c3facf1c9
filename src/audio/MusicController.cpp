#include "audio/MusicController.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "modes/Utility.h"

namespace zem {

void MusicController::PlayMusic(float fadeIn) {
    if (_clips.empty()) return;  // a playlist whose clips are missing stays silent
    _clipPointer = 0;
    Utility::ShuffleArray(_clips);
    if (_trackA) {
        _trackA->clip = _clips[0];
        _trackA->volume = 1.0f;
        _trackA->Play();
    }
    _clipPointer = 1;
    // The game only starts a player that is silent; a second loop would double every clip.
    if (loopCR_.running()) StopCoroutine(loopCR_);
    loopCR_ = StartCoroutine(PlaylistLoop(fadeIn));
}

Coroutine MusicController::PlaylistLoop(float fadeIn) {
    if (fadeIn > 0.0f) {
        for (float t = 0.0f; t < 1.0f; t += Time::deltaTime / fadeIn) {
            if (_trackA) _trackA->volume = Mathf::Clamp01(t);
            co_await Wait::Frame();
        }
        if (_trackA) _trackA->volume = 1.0f;
    }
    for (;;) {
        // A clip shorter than the overlap gives a negative wait, which ends on the next frame.
        const float length = _trackA && _trackA->clip ? _trackA->clip->length() : 0.0f;
        co_await Wait::Seconds(length - kOverlap);
        // Only a one-clip playlist gets here with the pointer past its end (set to 1 when the
        // first clip started); it wraps like any other round.
        if (_clipPointer >= static_cast<int>(_clips.size())) {
            _clipPointer = 0;
            Utility::ShuffleArray(_clips);
        }
        if (_trackB) {
            _trackB->clip = _clips[static_cast<size_t>(_clipPointer)];
            _trackB->volume = 1.0f;
            _trackB->Play();
        }
        std::swap(_trackA, _trackB);
        if (++_clipPointer >= static_cast<int>(_clips.size())) {
            _clipPointer = 0;
            Utility::ShuffleArray(_clips);
        }
    }
}

void MusicController::FadeOut(float duration) {
    if (loopCR_.running()) StopCoroutine(loopCR_);
    StartCoroutine(FadeTracks(duration));
}

// Not tracked: a fade-out may still run while the player is started again, and then ends
// before the newer fade-in does.
Coroutine MusicController::FadeTracks(float duration) {
    Handle<AudioSource> a = _trackA, b = _trackB;
    const float va = a ? a->volume : 0.0f;
    const float vb = b ? b->volume : 0.0f;
    for (float t = 0.0f; t < 1.0f; t += Time::deltaTime / duration) {
        const float k = 1.0f - Mathf::Clamp01(t);
        if (a) a->volume = va * k;
        if (b) b->volume = vb * k;
        co_await Wait::Frame();
    }
    if (a) a->volume = 0.0f;
    if (b) b->volume = 0.0f;
}

}  // namespace zem
