// One group of a mixer: an attenuation in decibels on top of its parent's. Sources routed to
// a group are scaled by gain(), the product of the group's and all its parents' gains.
#pragma once

#include <memory>
#include <string>

namespace zem {

class AudioMixer;

class AudioMixerGroup {
  public:
    const std::string& name() const { return name_; }
    // "Master/Music/Atmo".
    std::string path() const;
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    // The mixer the group belongs to; nullptr once that mixer is gone.
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }

    float volumeDb() const { return volumeDb_; }
    // Linear: 10^(dB/20) times the parent's; exactly 0 at -80 dB or below.
    float gain() const;

  private:
    friend class AudioMixer;
    AudioMixerGroup() = default;
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    std::weak_ptr<AudioMixer> mixer_;
    float volumeDb_ = 0.0f;
};

}  // namespace zem
