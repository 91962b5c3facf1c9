/*
 * Turns play, stop, pause and seek calls on a source into operations on the shared voices, whose
 * clocks decide what is still sounding. The source itself keeps just the id of its main voice and
 * a start time for the next Play; its one-shots are reached through VoicesOf. The id can outlive
 * its voice and `clip` can be reassigned at any moment, so time() and SetTime() use the main voice
 * only if it still exists, holds the current clip and is alive. Enabling may start playback;
 * disabling and destroying both end in StopAll.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioVoices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace zem {

using namespace audio_detail;

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake),
      outputAudioMixerGroup(o.outputAudioMixerGroup),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

AudioSource::~AudioSource() {
    ForgetOwner(this);
}

bool AudioSource::CanPlay() const {
    // A source on its way out (switched off by a scene load, say) stays silent.
    if (gameObject() && Engine::Get().Leaving(this)) return false;
    if (gameObject() && isActiveAndEnabled()) return true;
    Log::Write("Can not play a disabled audio source");
    return false;
}

void AudioSource::Play() {
    // CanPlay comes first, so a disabled source logs its refusal even when it has no clip.
    if (!CanPlay() || !clip) return;
    if (mainVoice_) StopVoice(mainVoice_);
    // A time set while stopped meets the clip's length only here: 12 s on a 10 s clip starts at
    // 10. It is used once, then cleared, so a further Play starts at 0.
    double offset = std::clamp<double>(startTime_, 0.0, clip->lengthSeconds());
    startTime_ = 0.0f;
    mainVoice_ = StartVoice(*this, clip, false, 1.0f, offset);
    Record(SoundEvent::Kind::Play, *this, clip.get(), 1.0f);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!CanPlay()) return;
    if (!oneShot) {
        Log::Write("PlayOneShot was called with a null AudioClip.");
        return;
    }
    volumeScale = std::max(0.0f, volumeScale);
    StartVoice(*this, oneShot, true, volumeScale, 0.0);
    Record(SoundEvent::Kind::PlayOneShot, *this, oneShot.get(), volumeScale);
}

void AudioSource::StopAll(bool record) {
    std::vector<Voice*> voices = VoicesOf(this);
    const AudioClip* heard = nullptr;
    bool any = false;
    for (Voice* v : voices) {
        if (!VoiceAlive(*v)) continue;
        any = true;
        // The main clip wins as the one recorded; a one-shot counts only while nothing else has
        // been found.
        if (!v->oneShot || !heard) heard = v->clip.get();
    }
    if (record && any) Record(SoundEvent::Kind::Stop, *this, heard, 1.0f);
    // Ids are gathered first so that no Voice pointer is used once StopVoice has begun removing
    // voices.
    std::vector<int> ids;
    for (Voice* v : voices) ids.push_back(v->id);
    for (int id : ids) StopVoice(id);
    mainVoice_ = 0;
}

void AudioSource::Stop() {
    StopAll(true);
    startTime_ = 0.0f;
}

void AudioSource::Pause() {
    bool changed = false;
    for (Voice* v : VoicesOf(this))
        if (VoiceAlive(*v) && !v->paused) {
            PauseVoice(*v, true);
            changed = true;
        }
    if (changed) Record(SoundEvent::Kind::Pause, *this, clip.get(), 1.0f);
}

void AudioSource::UnPause() {
    bool changed = false;
    for (Voice* v : VoicesOf(this))
        if (v->paused) {
            PauseVoice(*v, false);
            changed = true;
        }
    if (changed) Record(SoundEvent::Kind::UnPause, *this, clip.get(), 1.0f);
}

bool AudioSource::isPlaying() const {
    if (AudioListener::pause) return false;
    for (const Voice* v : VoicesOf(this)) {
        if (!v->oneShot && v->clip != clip) continue;  // its clip was replaced: stopping
        if (!v->paused && VoiceAlive(*v)) return true;
    }
    return false;
}

float AudioSource::time() const {
    const Voice* v = FindVoice(mainVoice_);
    if (v && v->clip == clip && VoiceAlive(*v)) return static_cast<float>(VoiceTime(*v));
    return startTime_;
}

void AudioSource::SetTime(float seconds) {
    // Written as a negated test so that NaN becomes 0 as well as negative times.
    if (!(seconds >= 0.0f)) seconds = 0.0f;
    Voice* v = FindVoice(mainVoice_);
    if (v && v->clip == clip && VoiceAlive(*v)) {
        SeekVoice(*v, std::min<double>(seconds, v->clip->lengthSeconds()));
        return;
    }
    startTime_ = seconds;
}

float AudioSource::EffectiveGain(float volumeScale) const {
    if (mute) return 0.0f;
    float g = std::clamp(volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale);
    if (outputAudioMixerGroup) g *= outputAudioMixerGroup->gain();
    g *= std::max(0.0f, AudioListener::volume);
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    AudioListener* listener = AudioListener::current();
    if (blend > 0.0f && listener && gameObject()) {
        float d = Vector3::Distance(transform().position(), listener->transform().position());
        float lo = std::max(minDistance, 1e-3f);
        float hi = std::max(maxDistance, lo);
        // Example with minDistance 1: at distance 4, att is 0.25, and a blend of 0.5 gives a
        // factor of 1 - 0.75 * 0.5 = 0.625. Past maxDistance att stays at lo / hi, so a far sound
        // keeps a small level instead of reaching 0.
        float att = d <= lo ? 1.0f : lo / std::min(d, hi);
        g *= 1.0f + (att - 1.0f) * blend;
    }
    return g;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Unlike Stop(), this leaves startTime_ alone, so a time set while stopped survives disabling.
    StopAll(true);
}

void AudioSource::OnDestroy() {
    StopAll(true);
}

}  // namespace zem
