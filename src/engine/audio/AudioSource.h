// A sound emitter on a game object: one main clip (Play/Stop/Pause, optionally looping) plus
// any number of overlapping one-shots (PlayOneShot).
//
// Settings are plain fields and are applied every frame, so a fade that writes `volume` each
// frame is heard as it goes. Changing `clip` stops the main clip (not the one-shots).
// Deactivating or disabling the source, or destroying its object, stops everything on it.
// Sources with no mixer group play at their own volume, untouched by the mixer: route game
// sources to a group of AudioMixer::Default().
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace zem {

class AudioSource final : public Component {
    ZEM_COMPONENT(AudioSource)
  public:
    AudioSource() = default;
    // Copies the settings; the copy plays nothing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;
    bool receivesUpdates() const override { return false; }

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0..1 (clamped where used)
    float pitch = 1.0f;   // 0..3; also speeds up the clock; 0 holds the playback
    bool loop = false;
    bool mute = false;        // silent, but keeps playing and advancing
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    // 0 = 2D (what the game uses); toward 1 the sound is placed and attenuated from the
    // listener (logarithmic rolloff between minDistance and maxDistance).
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    // Starts `clip` from the start (or from a time set while stopped), restarting it if it
    // plays. Refused with a log line on a disabled or inactive source; nothing without a clip.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever the source plays, at volume x volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    // True while the main clip or a one-shot sounds (false while paused).
    bool isPlaying() const;
    // Seconds into the main clip; 0 when it is not playing (unless set while stopped).
    float time() const;
    // Moves the main clip (clamped into the clip); while stopped, where the next Play starts.
    void SetTime(float seconds);

    // Linear gain reaching the output now for the main clip (x volumeScale for a one-shot):
    // volume x mixer group x AudioListener::volume x distance, 0 when muted.
    float EffectiveGain(float volumeScale = 1.0f) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool CanPlay() const;
    void StopAll(bool record);

    int mainVoice_ = 0;
    float startTime_ = 0.0f;
};

}  // namespace zem
