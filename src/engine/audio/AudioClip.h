// Sound data that sources play: a file decoded into memory, a file decoded while it plays
// (long music and beds), or a stream that code fills (the sound track of a video).
// Clips are shared assets; sources and the library hold them by shared_ptr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zem {

class ClipReader;

class AudioClip : public std::enable_shared_from_this<AudioClip> {
  public:
    enum class LoadType {
        DecompressOnLoad,  // decoded once to 16-bit PCM in memory
        Streaming,         // decoded from the file by each voice as it plays
    };
    // Fills `frames` interleaved frames (-1..1) and returns how many it wrote; frames it
    // leaves out play as silence, so a producer that falls behind gives a gap, not an end.
    // Called on the main thread, from the end-of-frame audio update.
    using PcmReader = std::function<size_t(float* interleaved, size_t frames)>;

    // WAV, Ogg Vorbis or FLAC, mono or stereo. nullptr and one log line if the file is
    // missing or cannot be decoded. The name is the file stem.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, LoadType type);
    // As Load, the way chosen by the length in the file's header: streamed when longer than
    // `streamLongerThan` seconds. The file is opened once for both.
    static std::shared_ptr<AudioClip> LoadByLength(const std::filesystem::path& file,
                                                   double streamLongerThan);
    // From samples in -1..1 (interleaved when stereo); nullptr and a log line if the shape is
    // wrong (channels not 1 or 2, frequency not positive, a partial frame).
    static std::shared_ptr<AudioClip> Create(std::string name, std::span<const float> interleaved,
                                             int channels, int frequency);
    // A stream filled by `reader` while it plays. With lengthSamples 0 it is open-ended and
    // plays until stopped; otherwise it ends after that many frames like any clip.
    static std::shared_ptr<AudioClip> CreateStream(std::string name, int channels, int frequency,
                                                   PcmReader reader, size_t lengthSamples = 0);

    const std::string& name() const { return name_; }
    // Seconds; 0 for an open-ended stream.
    float length() const {
        return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_)
                              : 0.0f;
    }
    double lengthSeconds() const {
        return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0;
    }
    // Frames (samples per channel).
    size_t samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    LoadType loadType() const { return loadType_; }
    bool isCodeStream() const { return static_cast<bool>(reader_); }
    bool isOpenEnded() const { return isCodeStream() && samples_ == 0; }
    const std::filesystem::path& file() const { return file_; }

    // Interleaved samples in -1..1 starting at frame `offsetSamples`; reads a streamed clip
    // from its file. False (out untouched) for code streams or when the range is outside.
    bool GetData(std::span<float> out, size_t offsetSamples) const;
    // The decoded samples of an in-memory clip; empty for streamed ones.
    const std::vector<int16_t>& pcm() const { return pcm_; }

    // A fresh decoder positioned at the start; each voice uses its own.
    std::unique_ptr<ClipReader> OpenReader() const;

  private:
    AudioClip() = default;
    // `type` null: chosen by length against `streamLongerThan`.
    static std::shared_ptr<AudioClip> Open(const std::filesystem::path& file, const LoadType* type,
                                           double streamLongerThan);
    std::string name_;
    std::filesystem::path file_;
    size_t samples_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    LoadType loadType_ = LoadType::DecompressOnLoad;
    std::vector<int16_t> pcm_;
    std::shared_ptr<PcmReader> reader_;
};

}  // namespace zem
