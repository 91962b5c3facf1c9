/*
 * Keeps the enabled listeners in the order they were enabled. The front one is current, and when
 * it goes the next takes over.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace zem {

namespace {
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> list;
    return list;
}
}  // namespace

void AudioListener::OnEnable() {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    if (list.size() > 1)
        Log::Write("There are " + std::to_string(list.size()) +
                   " audio listeners in the scene. Please ensure there is always exactly one "
                   "audio listener in the scene.");
}

AudioListener::~AudioListener() {
    // Covers a listener destroyed without OnDisable, which would leave a dangling pointer; erasing
    // an absent one does nothing.
    std::erase(Enabled(), this);
}

void AudioListener::OnDisable() {
    std::erase(Enabled(), this);
}

AudioListener* AudioListener::current() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

}  // namespace zem
