/*
 * Holds a tree of volume groups and named parameters that set their decibels. The value lives in
 * the group itself, so SetFloat writes straight to it and the next gain() call sees it. The mixer
 * owns its groups, while each group points back only weakly, which avoids an ownership cycle.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace zem {

std::string AudioMixerGroup::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

// Multiplies the group's own gain with that of each ancestor: -20 dB under a parent at -20 dB
// gives 0.1 x 0.1 = 0.01. The walk stops early once the product is silent.
float AudioMixerGroup::gain() const {
    float g = AudioMixer::DecibelsToGain(volumeDb_);
    for (const AudioMixerGroup* p = parent_.get(); p && g > 0.0f; p = p->parent_.get())
        g *= AudioMixer::DecibelsToGain(p->volumeDb_);
    return g;
}

float AudioMixer::DecibelsToGain(float dB) {
    if (!(dB > kMinDb)) return 0.0f;  // -80 dB (and NaN) is silence, not 1e-4
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<AudioMixer> m(new AudioMixer());
    m->name_ = std::move(name);
    std::shared_ptr<AudioMixerGroup> master(new AudioMixerGroup());
    master->name_ = "Master";
    master->mixer_ = m;
    // The master must be the first group, since master() returns the front.
    m->groups_.push_back(std::move(master));
    return m;
}

const std::shared_ptr<AudioMixer>& AudioMixer::Default() {
    static const std::shared_ptr<AudioMixer>* mixer = [] {
        auto m = AudioMixer::Create("MainMixer");
        auto music = m->AddGroup("Music");
        auto atmo = m->AddGroup("Atmo", music);
        m->AddGroup("SFX");
        m->ExposeParameter("masterVol", m->master());
        m->ExposeParameter("musicVol", music);
        m->ExposeParameter("atmoVol", atmo);
        return new std::shared_ptr<AudioMixer>(std::move(m));  // never destroyed
    }();
    return *mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
    // For an existing name the `parent` argument is ignored and the group stays where it is.
    if (auto existing = FindGroup(name)) return existing;
    // A parent that belongs to another mixer is replaced by this mixer's master.
    if (!parent || parent->mixer_.lock().get() != this) parent = master();
    std::shared_ptr<AudioMixerGroup> g(new AudioMixerGroup());
    g->name_ = std::move(name);
    g->parent_ = std::move(parent);
    g->mixer_ = weak_from_this();
    groups_.push_back(g);
    return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view nameOrPath) const {
    for (const auto& g : groups_)
        if (g->name_ == nameOrPath || g->path() == nameOrPath) return g;
    return nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(
    std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (const auto& g : groups_)
        if (g->path().find(subPath) != std::string::npos) out.push_back(g);
    return out;
}

void AudioMixer::ExposeParameter(std::string name, std::shared_ptr<AudioMixerGroup> group,
                                 float defaultDb) {
    if (!group) return;
    defaultDb = std::clamp(defaultDb, kMinDb, kMaxDb);
    // Takes effect at once, overwriting the group's present level. Two names exposed on one group
    // share this single value.
    group->volumeDb_ = defaultDb;
    parameters_[std::move(name)] = Parameter{std::move(group), defaultDb};
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        // emplace reports an insertion only the first time, which limits the log to one line per
        // name.
        if (warned_.emplace(std::string(name), true).second)
            Log::Write("Exposed name does not exist: " + std::string(name));
        return false;
    }
    // NaN would poison every gain below the group; treat it as silence.
    it->second.group->volumeDb_ = dB == dB ? std::clamp(dB, kMinDb, kMaxDb) : kMinDb;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float* dB) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    if (dB) *dB = it->second.group->volumeDb_;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    it->second.group->volumeDb_ = it->second.defaultDb;
    return true;
}

void AudioMixer::ResetParameters() {
    // Where two names drive one group, the default of the alphabetically later name remains.
    for (auto& [name, p] : parameters_) p.group->volumeDb_ = p.defaultDb;
}

}  // namespace zem
