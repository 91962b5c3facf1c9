// Helpers for the audio tests: temporary folders and generated sound files.
#pragma once

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "support/ScratchDir.h"

namespace zem::test {

// A fresh folder under the system's temp directory, removed when it goes.
class TempDir : public ScratchDir {
  public:
    explicit TempDir(const std::string& tag) : ScratchDir("audio-" + tag) {}
};

// Returns interleaved samples with the same tone in every channel: for stereo, frame i fills
// elements 2i and 2i + 1.
inline std::vector<float> Sine(double seconds, double hz, float amplitude, int channels, int rate) {
    // The frame count is rounded to the nearest whole frame: 0.25 s at 22050 Hz is 5512.5 and
    // becomes 5513, so the real length can differ slightly from the one asked for.
    size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> s(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] =
                amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    return s;
}

// Writes samples with libsndfile; format e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16 or
// SF_FORMAT_OGG | SF_FORMAT_VORBIS.
inline bool WriteSound(const std::filesystem::path& file, const std::vector<float>& samples,
                       int channels, int rate, int format) {
    // When opening for writing, libsndfile takes the rate, channel count and format from this
    // struct, so they must be set before sf_open.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // sf_writef_float counts frames, not single samples, so the size is divided by the channels.
    // Samples that do not fill a last frame are left out.
    sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    // A short write counts as failure, and the file is closed in either case.
    bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    sf_close(f);
    return ok;
}

inline bool WriteTone(const std::filesystem::path& file, double seconds, int channels = 1,
                      int rate = 44100, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                      float amplitude = 0.5f, double hz = 440.0) {
    return WriteSound(file, Sine(seconds, hz, amplitude, channels, rate), channels, rate, format);
}

// A silent mono clip made in code (no file needed).
inline std::shared_ptr<AudioClip> Blank(const std::string& name, double seconds, int rate = 1000) {
    // At the default rate of 1000 one frame is one millisecond, which keeps the buffer small.
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * rate)), 0.0f);
    return AudioClip::Create(name, s, 1, rate);
}

// Returns copies of the matching events in the order they were recorded.
inline std::vector<SoundEvent> EventsOf(SoundEvent::Kind kind) {
    std::vector<SoundEvent> out;
    for (const SoundEvent& e : AudioEngine::Recorded())
        if (e.kind == kind) out.push_back(e);
    return out;
}

// Puts one described event on each line, in recorded order.
inline std::string RecordText() {
    std::string s;
    for (const SoundEvent& e : AudioEngine::Recorded()) s += Describe(e) + "\n";
    return s;
}

}  // namespace zem::test
