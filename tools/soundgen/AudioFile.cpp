/*
 * Moves audio between planar float vectors and sound files through libsndfile. Both writers go
 * through Write, which checks the channels, interleaves them in chunks into a temporary file and
 * renames that once it has closed without error. ReadAudio does the reverse, splitting interleaved
 * blocks into one vector per channel.
 */
#include "AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

namespace zem::soundgen {

namespace {

// Returns an empty string on success. A null quality leaves the encoder setting alone, as the WAV
// writer needs.
std::string Write(const std::string& path, const std::vector<const std::vector<float>*>& channels,
                  int rate, int format, const double* quality) {
    if (channels.empty()) return "no channels";
    const size_t frames = channels[0]->size();
    for (const auto* ch : channels) {
        if (ch->size() != frames) return "channels differ in length";
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(channels.size());
    info.format = format;
    const std::string temp = path + ".part";
    SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
    // There is no handle after a failed open, so the error text is fetched with a null one.
    if (!file) return std::string("cannot open ") + temp + ": " + sf_strerror(nullptr);
    // The quality has to be set before the first samples are written, or the encoder no longer
    // takes it.
    if (quality) {
        double q = *quality;
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof(q));
    }

    // Interleave in chunks so that memory stays small for long tracks.
    constexpr size_t kChunk = 8192;
    std::vector<float> interleaved(kChunk * channels.size());
    for (size_t start = 0; start < frames; start += kChunk) {
        size_t n = std::min(kChunk, frames - start);
        for (size_t i = 0; i < n; ++i) {
            for (size_t c = 0; c < channels.size(); ++c) {
                interleaved[i * channels.size() + c] = (*channels[c])[start + i];
            }
        }
        // A short count is treated as failure, and the partial file is removed so that nothing is
        // left behind.
        if (sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(n)) !=
            static_cast<sf_count_t>(n)) {
            std::string reason = sf_strerror(file);
            sf_close(file);
            std::remove(temp.c_str());
            return "write failed on " + temp + ": " + reason;
        }
    }
    // Closing flushes the remaining encoded data, so its result must be checked before the file
    // takes its final name.
    if (sf_close(file) != 0) {
        std::remove(temp.c_str());
        return "closing " + temp + " failed";
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return "cannot rename " + temp + " to " + path;
    }
    return {};
}

}  // namespace

std::string WriteOggVorbis(const std::string& path,
                           const std::vector<const std::vector<float>*>& channels, int rate,
                           double quality) {
    return Write(path, channels, rate, SF_FORMAT_OGG | SF_FORMAT_VORBIS, &quality);
}

std::string WriteWavFloat(const std::string& path,
                          const std::vector<const std::vector<float>*>& channels, int rate) {
    return Write(path, channels, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT, nullptr);
}

bool ReadAudio(const std::string& path, DecodedAudio& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot open " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    out.rate = info.samplerate;
    out.format = info.format;
    // Whatever out held is replaced here, even if decoding then yields nothing and the call
    // returns false.
    out.channels.assign(info.channels, {});
    std::vector<float> buf(8192 * info.channels);
    while (true) {
        // Counts are in frames, so the buffer holds 8192 times the channel count. Zero ends the
        // loop.
        sf_count_t got = sf_readf_float(file, buf.data(), 8192);
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            for (int c = 0; c < info.channels; ++c)
                out.channels[c].push_back(buf[i * info.channels + c]);
        }
    }
    sf_close(file);
    if (out.frames() == 0) {
        error = path + " decodes to no samples";
        return false;
    }
    return true;
}

}  // namespace zem::soundgen
