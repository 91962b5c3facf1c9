// A tree of groups with exposed decibel parameters, as the settings screens drive it.
//
// The default mixer (Default()) is the game's mixer asset:
//   Master   <- "masterVol"
//     Music  <- "musicVol"    menu, intro and playlist music
//       Atmo <- "atmoVol"     atmosphere beds
//     SFX                     effects and interface sounds
// Every parameter starts at 0 dB.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace zem {

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
  public:
    static constexpr float kMinDb = -80.0f;  // silence
    static constexpr float kMaxDb = 20.0f;

    // A new mixer with its root group "Master".
    static std::shared_ptr<AudioMixer> Create(std::string name);
    // The process-wide mixer of the game (tree above); lives as long as the program.
    static const std::shared_ptr<AudioMixer>& Default();
    static float DecibelsToGain(float dB);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
    // A child of `parent` (of the master group when null). Group names are unique per mixer;
    // adding an existing name returns the existing group.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name,
                                              std::shared_ptr<AudioMixerGroup> parent = nullptr);
    // By name ("Music") or path ("Master/Music"); nullptr if none.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view nameOrPath) const;
    // Every group whose path contains `subPath` ("" gives all), in creation order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(
        std::string_view subPath) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Makes `name` drive the attenuation of `group`, starting at `defaultDb`.
    void ExposeParameter(std::string name, std::shared_ptr<AudioMixerGroup> group,
                         float defaultDb = 0.0f);
    // Decibels, clamped to kMinDb..kMaxDb. False (and one log line per name) for a name
    // that is not exposed.
    bool SetFloat(std::string_view name, float dB);
    // False (dB untouched) for a name that is not exposed.
    bool GetFloat(std::string_view name, float* dB) const;
    // Back to the parameter's default.
    bool ClearFloat(std::string_view name);
    void ResetParameters();

  private:
    AudioMixer() = default;
    struct Parameter {
        std::shared_ptr<AudioMixerGroup> group;
        float defaultDb = 0.0f;
    };
    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, Parameter, std::less<>> parameters_;
    std::map<std::string, bool, std::less<>> warned_;
};

}  // namespace zem
