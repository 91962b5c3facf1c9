// The engine's voices, shared between AudioSource and AudioEngine (private to the module).
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"

namespace zem {

class AudioSource;

namespace audio_detail {

struct Voice {
    int id = 0;
    AudioSource* owner = nullptr;
    std::shared_ptr<AudioClip> clip;
    bool oneShot = false;
    float volumeScale = 1.0f;
    double position = 0.0;  // seconds into the clip at `mark`
    float mark = 0.0f;      // Time::unscaledTime the position was last brought up to
    bool paused = false;
};

// A new voice of `owner` (its clock starts now); 0 if `clip` is null.
int StartVoice(AudioSource& owner, const std::shared_ptr<AudioClip>& clip, bool oneShot,
               float volumeScale, double offsetSeconds);
Voice* FindVoice(int id);
std::vector<Voice*> VoicesOf(const AudioSource* owner);
// Seconds into the clip now (wrapped when looping), and whether its clock has not run out.
double VoiceTime(const Voice& v);
bool VoiceAlive(const Voice& v);
void PauseVoice(Voice& v, bool paused);
void SeekVoice(Voice& v, double seconds);
void StopVoice(int id);
void ForgetOwner(const AudioSource* owner);
void Record(SoundEvent::Kind kind, const AudioSource& source, const AudioClip* clip,
            float volumeScale);

}  // namespace audio_detail
}  // namespace zem
