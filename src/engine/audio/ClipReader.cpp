/*
 * Gives voices one way to pull interleaved 16-bit PCM, whether the samples come from memory, a
 * libsndfile handle or a callback. Each reader sets its channel count and frequency on
 * construction and keeps its own position, so voices sharing a clip's samples do not disturb one
 * another. File and callback data pass through a float scratch buffer and FloatToPcm16, while
 * memory samples are copied as they are. Counts are in frames, so buffer offsets are multiplied by
 * the channel count.
 */
#include "engine/audio/ClipReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zem {

int16_t FloatToPcm16(float v) {
    // Must precede the clamp, which lets NaN through to lrint, where the result is unspecified.
    if (!(v == v)) return 0;  // NaN from a faulty producer plays as silence
    // Scaling by 32767 on both sides keeps the range symmetric: 1.0 gives 32767 and -1.0 gives
    // -32767, so nothing overflows int16_t.
    float s = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(std::lrint(s));
}

size_t ReadPcm16(SNDFILE* file, int channels, int16_t* out, size_t frames,
                 std::vector<float>& scratch) {
    scratch.resize(frames * channels);
    sf_count_t n = sf_readf_float(file, scratch.data(), static_cast<sf_count_t>(frames));
    // A read error looks the same as the end of the file to the caller.
    if (n <= 0) return 0;
    std::transform(scratch.begin(), scratch.begin() + n * channels, out, FloatToPcm16);
    return static_cast<size_t>(n);
}

namespace {

class MemoryReader final : public ClipReader {
  public:
    explicit MemoryReader(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {
        channels_ = clip_->channels();
        frequency_ = clip_->frequency();
    }
    size_t Read(int16_t* out, size_t frames) override {
        // The inner min keeps the unsigned subtraction from wrapping. With 1000 frames and pos_ at
        // 900, a request for 256 yields 100, and the next one 0.
        size_t n = std::min(frames, clip_->samples() - std::min(pos_, clip_->samples()));
        if (n == 0) return 0;
        std::memcpy(out, clip_->pcm().data() + pos_ * channels_, n * channels_ * sizeof(int16_t));
        pos_ += n;
        return n;
    }
    bool Seek(size_t frame) override {
        if (frame > clip_->samples()) return false;
        pos_ = frame;
        return true;
    }

  private:
    std::shared_ptr<const AudioClip> clip_;
    size_t pos_ = 0;
};

class FileReader final : public ClipReader {
  public:
    // Takes ownership of `f`; the destructor closes it.
    FileReader(SNDFILE* f, const SF_INFO& info) : file_(f), seekable_(info.seekable != 0) {
        channels_ = info.channels;
        frequency_ = info.samplerate;
    }
    ~FileReader() override { sf_close(file_); }
    size_t Read(int16_t* out, size_t frames) override {
        return ReadPcm16(file_, channels_, out, frames, scratch_);
    }
    bool Seek(size_t frame) override {
        if (!seekable_) return false;
        return sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
    }

  private:
    SNDFILE* file_;
    bool seekable_;
    std::vector<float> scratch_;
};

class CodeReader final : public ClipReader {
  public:
    CodeReader(std::shared_ptr<AudioClip::PcmReader> reader, int channels, int frequency,
               size_t length)
        : reader_(std::move(reader)), length_(length) {
        channels_ = channels;
        frequency_ = frequency;
    }
    size_t Read(int16_t* out, size_t frames) override {
        // length_ counts frames handed out, and 0 means no limit. With a length of 1000 and 900
        // delivered, a request for 256 is cut to 100.
        if (length_ > 0) frames = std::min(frames, length_ - std::min(pos_, length_));
        if (frames == 0) return 0;
        // Zeroed before the call, so samples the callback counts but does not write come out as
        // silence.
        scratch_.assign(frames * channels_, 0.0f);
        size_t got = (*reader_)(scratch_.data(), frames);
        // A callback claiming more than it was asked for must not push the copy below past the end
        // of `out`.
        got = std::min(got, frames);
        for (size_t i = 0; i < got * channels_; ++i) out[i] = FloatToPcm16(scratch_[i]);
        std::fill(out + got * channels_, out + frames * channels_, int16_t{0});
        // Padding counts as delivered too, so a callback that falls behind does not stretch the
        // stream.
        pos_ += frames;
        return frames;
    }
    bool Seek(size_t frame) override { return false; }

  private:
    std::shared_ptr<AudioClip::PcmReader> reader_;
    size_t length_;
    size_t pos_ = 0;
    std::vector<float> scratch_;
};

}  // namespace

std::unique_ptr<ClipReader> OpenMemoryReader(std::shared_ptr<const AudioClip> clip) {
    return std::make_unique<MemoryReader>(std::move(clip));
}

std::unique_ptr<ClipReader> OpenFileReader(const std::filesystem::path& file, std::string* error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        // There is no handle after a failed open, so libsndfile is asked for its global error
        // text.
        if (error) *error = sf_strerror(nullptr);
        return nullptr;
    }
    // Rejected here, before a FileReader owns the handle, so this path has to close it itself.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        if (error) *error = "only mono and stereo sounds are supported";
        sf_close(f);
        return nullptr;
    }
    return std::make_unique<FileReader>(f, info);
}

std::unique_ptr<ClipReader> OpenCodeReader(std::shared_ptr<AudioClip::PcmReader> reader,
                                           int channels, int frequency, size_t lengthSamples) {
    return std::make_unique<CodeReader>(std::move(reader), channels, frequency, lengthSamples);
}

}  // namespace zem
