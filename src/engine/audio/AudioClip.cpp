/*
 * Creates audio clips from files, from float samples or from a reader callback, and hands out
 * their sound again. A clip has one of three sources: decoded 16-bit samples in memory, a file
 * that is reopened for streaming, or the callback. Open and the two Create functions settle which
 * one applies, and GetData and OpenReader pick their path from it. Lengths and offsets count
 * frames, so buffer sizes are that number times the channel count. Creation failures are logged
 * and give a null pointer.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>

#include "engine/audio/ClipReader.h"
#include "engine/core/Log.h"

namespace zem {

namespace {
// A decoded clip beyond this is almost certainly a wrong file; refuse instead of exhausting
// memory (about 25 minutes of stereo at 48 kHz).
constexpr size_t kMaxDecodedFrames = size_t{1} << 26;

void LogUnreadable(const std::filesystem::path& file, const std::string& why) {
    Log::Write("Audio: cannot read \"" + file.string() + "\": " + why);
}
}  // namespace

// The caller's type is binding, so the length limit passed along is never looked at.
std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, LoadType type) {
    return Open(file, &type, 0.0);
}

// A null type tells Open to choose by duration, in seconds.
std::shared_ptr<AudioClip> AudioClip::LoadByLength(const std::filesystem::path& file,
                                                   double streamLongerThan) {
    return Open(file, nullptr, streamLongerThan);
}

// Shared by both loaders. Checks the header, settles the load type, then either probes the start
// of the file or decodes all of it. Returns null after logging if any step fails.
std::shared_ptr<AudioClip> AudioClip::Open(const std::filesystem::path& file, const LoadType* fixed,
                                           double streamLongerThan) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        // With a null handle, libsndfile reports the error of the failed open, as there is no
        // handle to ask.
        LogUnreadable(file, sf_strerror(nullptr));
        return nullptr;
    }
    // Closes the file on every return below, including the early ones.
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{f};
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0) {
        LogUnreadable(file, "only mono and stereo sounds are supported");
        return nullptr;
    }

    LoadType type = LoadType::DecompressOnLoad;
    // Only a longer sound is streamed: with a limit of 10 seconds at 48000 Hz, 480000 frames are
    // decoded into memory and 480001 are streamed.
    if (fixed)
        type = *fixed;
    else if (static_cast<double>(info.frames) / info.samplerate > streamLongerThan)
        type = LoadType::Streaming;

    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = file.stem().string();
    clip->file_ = file;
    clip->channels_ = info.channels;
    clip->frequency_ = info.samplerate;
    clip->loadType_ = type;

    if (type == LoadType::Streaming) {
        // Decode a little now so that a file with a valid header but broken data is refused
        // here rather than heard as silence later.
        if (!info.seekable) {
            LogUnreadable(file, "a streamed sound must be seekable");
            return nullptr;
        }
        // Room for 1024 frames, so 2048 samples in stereo. The decoded data is thrown away; only
        // whether anything came out matters.
        std::vector<int16_t> probe(1024 * info.channels);
        std::vector<float> scratch;
        // An empty file skips the probe, since reading zero frames from it is no sign of damage.
        if (info.frames > 0 && ReadPcm16(f, info.channels, probe.data(), 1024, scratch) == 0) {
            LogUnreadable(file, sf_strerror(f));
            return nullptr;
        }
        // The length is taken from the header here, as the file is not decoded to its end.
        clip->samples_ = static_cast<size_t>(info.frames);
        return clip;
    }

    // Must precede the resize, which allocates for the header's frame count. At the limit, stereo
    // takes 2^26 frames * 2 channels * 2 bytes = 256 MiB.
    if (static_cast<size_t>(info.frames) > kMaxDecodedFrames) {
        LogUnreadable(file, "too long to decode into memory; stream it");
        return nullptr;
    }
    clip->pcm_.resize(static_cast<size_t>(info.frames) * info.channels);
    size_t got = 0;
    std::vector<float> scratch;
    while (got < static_cast<size_t>(info.frames)) {
        // Reads at most 65536 frames at a time. With full reads, 150000 frames arrive as 65536,
        // 65536 and 18928.
        size_t chunk = std::min<size_t>(65536, static_cast<size_t>(info.frames) - got);
        size_t n =
            ReadPcm16(f, info.channels, clip->pcm_.data() + got * info.channels, chunk, scratch);
        if (n == 0) break;
        got += n;
    }
    // Nothing decoded from a file that promises frames is a failure, while a file with zero frames
    // gives an empty clip.
    if (got == 0 && info.frames > 0) {
        LogUnreadable(file, sf_strerror(f));
        return nullptr;
    }
    // A truncated file keeps what decoded; its length says so.
    clip->pcm_.resize(got * info.channels);
    clip->samples_ = got;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const float> interleaved,
                                             int channels, int frequency) {
    // The channel test has to stand before the modulo, which would otherwise divide by zero. Five
    // floats in stereo are refused, as the last frame would lack a channel.
    if (channels < 1 || channels > 2 || frequency <= 0 || interleaved.size() % channels != 0) {
        Log::Write("Audio: clip \"" + name + "\" refused: needs 1 or 2 channels, a positive " +
                   "frequency and whole frames");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->samples_ = interleaved.size() / channels;
    clip->pcm_.resize(interleaved.size());
    // Samples are converted to the same 16-bit form that file clips use, so GetData and the memory
    // reader treat both alike.
    std::transform(interleaved.begin(), interleaved.end(), clip->pcm_.begin(), FloatToPcm16);
    return clip;
}

// Nothing is read here: the callback is only stored, and lengthSamples is taken as given.
std::shared_ptr<AudioClip> AudioClip::CreateStream(std::string name, int channels, int frequency,
                                                   PcmReader reader, size_t lengthSamples) {
    if (channels < 1 || channels > 2 || frequency <= 0 || !reader) {
        Log::Write("Audio: stream \"" + name + "\" refused: needs 1 or 2 channels, a positive " +
                   "frequency and a reader");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->samples_ = lengthSamples;
    clip->loadType_ = LoadType::Streaming;
    // Held by shared pointer because OpenReader passes this same object to every reader it opens;
    // state captured in the callback is thus common to all of them.
    clip->reader_ = std::make_shared<PcmReader>(std::move(reader));
    return clip;
}

// Copies out.size() / channels frames as floats, starting at a frame offset. The request must fit
// completely inside the clip; there is no partial result, and callback clips always give false.
bool AudioClip::GetData(std::span<float> out, size_t offsetSamples) const {
    if (isCodeStream() || channels_ <= 0 || out.size() % channels_ != 0) return false;
    size_t frames = out.size() / channels_;
    // Comparing with the remainder avoids an overflowing sum. With 1000 frames and offset 900, a
    // stereo buffer of 400 floats asks for 200 frames where 100 remain, so it fails.
    if (offsetSamples > samples_ || frames > samples_ - offsetSamples) return false;
    if (loadType_ == LoadType::DecompressOnLoad) {
        const int16_t* src = pcm_.data() + offsetSamples * channels_;
        for (size_t i = 0; i < out.size(); ++i) out[i] = src[i] / 32767.0f;
        return true;
    }
    // Opens a reader of its own for this call, so the position of readers handed out by OpenReader
    // is not disturbed.
    std::unique_ptr<ClipReader> r = OpenFileReader(file_, nullptr);
    if (!r || !r->Seek(offsetSamples)) return false;
    std::vector<int16_t> buf(out.size());
    size_t got = 0;
    // A read may deliver fewer frames than asked, so this repeats until the request is full.
    // Conversion waits until after the loop, which leaves out untouched if the file ends early.
    while (got < frames) {
        size_t n = r->Read(buf.data() + got * channels_, frames - got);
        if (n == 0) return false;
        got += n;
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] = buf[i] / 32767.0f;
    return true;
}

// The callback is tested first because such clips are also marked Streaming but have no file to
// open. Memory clips pass a shared pointer to themselves, so the clip must be owned by a
// shared_ptr. Returns null, after logging, when the file cannot be opened.
std::unique_ptr<ClipReader> AudioClip::OpenReader() const {
    if (reader_) return OpenCodeReader(reader_, channels_, frequency_, samples_);
    if (loadType_ == LoadType::DecompressOnLoad) return OpenMemoryReader(shared_from_this());
    std::string error;
    auto r = OpenFileReader(file_, &error);
    if (!r) LogUnreadable(file_, error);
    return r;
}

}  // namespace zem
