// Ogg Vorbis files through libsndfile: writing the generated clips and reading them back.
#pragma once

#include <string>
#include <vector>

namespace zem::soundgen {

struct DecodedAudio {
    int rate = 0;
    int format = 0;  // libsndfile format word (container | codec)
    std::vector<std::vector<float>> channels;
    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Writes planar channels as Ogg Vorbis at `quality` (0 lowest .. 1 highest). The file is
// written under a temporary name and renamed, so a reader never sees half a file.
// Returns an empty string on success, else the reason.
std::string WriteOggVorbis(const std::string& path,
                           const std::vector<const std::vector<float>*>& channels, int rate,
                           double quality);

// Writes 32-bit float WAV (for inspecting the generator's output before encoding).
std::string WriteWavFloat(const std::string& path,
                          const std::vector<const std::vector<float>*>& channels, int rate);

// Decodes any file libsndfile reads. Returns false with `error` set on failure.
bool ReadAudio(const std::string& path, DecodedAudio& out, std::string& error);

}  // namespace zem::soundgen
