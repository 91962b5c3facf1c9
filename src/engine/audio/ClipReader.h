// Decoders that voices pull 16-bit PCM from, one per playing voice (private to the module).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>

#include "engine/audio/AudioClip.h"

namespace zem {

class ClipReader {
  public:
    virtual ~ClipReader() = default;
    // Up to `frames` interleaved frames; returns how many were written, 0 at the end.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Moves to `frame`; false if this reader cannot seek there.
    virtual bool Seek(size_t frame) = 0;
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

  protected:
    int channels_ = 0;
    int frequency_ = 0;
};

// Reads a clip's in-memory samples; keeps the clip alive.
std::unique_ptr<ClipReader> OpenMemoryReader(std::shared_ptr<const AudioClip> clip);
// Decodes a sound file with libsndfile; nullptr (and `error` set) if it cannot be opened.
std::unique_ptr<ClipReader> OpenFileReader(const std::filesystem::path& file, std::string* error);
// Pulls from code; always delivers what is asked (silence where the code gives nothing) until
// `lengthSamples` frames are out (never ends when 0).
std::unique_ptr<ClipReader> OpenCodeReader(std::shared_ptr<AudioClip::PcmReader> reader,
                                           int channels, int frequency, size_t lengthSamples);

int16_t FloatToPcm16(float v);
// Reads through float so that every format (16/24-bit, float WAV, Vorbis) comes out at the
// same scale; float libsndfile hands to shorts would not be scaled.
size_t ReadPcm16(SNDFILE* file, int channels, int16_t* out, size_t frames,
                 std::vector<float>& scratch);

}  // namespace zem
