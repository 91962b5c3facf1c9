// Small videos made on the spot for the player tests, and an audio sink that records what it
// is given.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/VideoAudioSink.h"
#include "engine/video/VideoWriter.h"
#include "support/ScratchDir.h"

namespace zem::test {

// Frame i is a flat grey of FrameGrey(i) in its top half and pure blue below, so a test can
// tell which frame is shown and which way up it is.
inline int FrameGrey(long long i) {
    return static_cast<int>(20 + (i * 11) % 220);
}

struct FixtureSpec {
    int width = 64;
    int height = 48;
    int fps = 10;
    int frames = 20;
    int audioRate = 0;  // 0: no sound
    int audioChannels = 2;
    std::string extension = ".webm";
};

// A folder of this test process (tests run in parallel, one process each), removed when the
// process ends.
inline std::filesystem::path FixtureDir() {
    static ScratchDir dir("video");
    return dir.path();
}

// Writes the video into the fixture folder and returns its path.
inline std::string MakeVideo(const std::string& name, const FixtureSpec& spec = {}) {
    namespace fs = std::filesystem;
    fs::path dir = FixtureDir();
    fs::create_directories(dir);
    std::string path = (dir / (name + spec.extension)).string();
    VideoWriterSettings s;
    s.path = path;
    s.width = spec.width;
    s.height = spec.height;
    s.frameRate = spec.fps;
    s.keyframeInterval = spec.fps;
    s.videoBitrate = 400'000;
    s.audioSampleRate = spec.audioRate;
    s.audioChannels = spec.audioChannels;
    std::string error;
    auto w = VideoWriter::Create(s, &error);
    EXPECT_TRUE(w) << error;
    if (!w) return path;
    std::vector<uint8_t> rgba(size_t(spec.width) * spec.height * 4);
    const long audioPerFrame = spec.audioRate > 0 ? spec.audioRate / spec.fps : 0;
    std::vector<float> audio(size_t(audioPerFrame) * spec.audioChannels);
    long sample = 0;
    for (int i = 0; i < spec.frames; ++i) {
        const uint8_t g = static_cast<uint8_t>(FrameGrey(i));
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                uint8_t* p = &rgba[(size_t(y) * spec.width + x) * 4];
                bool top = y < spec.height / 2;
                p[0] = top ? g : 0;
                p[1] = top ? g : 0;
                p[2] = top ? g : 255;
                p[3] = 255;
            }
        EXPECT_TRUE(w->WriteFrame(rgba.data(), spec.width * 4)) << w->error();
        for (long k = 0; k < audioPerFrame; ++k, ++sample)
            for (int c = 0; c < spec.audioChannels; ++c)
                audio[size_t(k) * spec.audioChannels + c] =
                    0.5f * std::sin(2.0f * 3.14159265f * 440.0f * sample / spec.audioRate);
        if (audioPerFrame) {
            EXPECT_TRUE(w->WriteAudio(audio.data(), audioPerFrame));
        }
    }
    EXPECT_TRUE(w->Finish()) << w->error();
    return path;
}

inline std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a sink was told, shared with the test after the player has made the sink.
struct SinkLog {
    int opens = 0;
    int sampleRate = 0;
    int channels = 0;
    long long frames = 0;
    double sumSquares = 0.0;
    std::vector<float> volumes;
    int plays = 0;
    int pauses = 0;
    int stops = 0;
    long long framesSinceStop = 0;
};

class RecordingSink : public VideoAudioSink {
  public:
    explicit RecordingSink(std::shared_ptr<SinkLog> log) : log_(std::move(log)) {}
    bool Open(int sampleRate, int channels) override {
        ++log_->opens;
        log_->sampleRate = sampleRate;
        log_->channels = channels;
        return true;
    }
    void Write(const float* samples, int frames) override {
        log_->frames += frames;
        log_->framesSinceStop += frames;
        for (long i = 0; i < long(frames) * log_->channels; ++i)
            log_->sumSquares += double(samples[i]) * samples[i];
    }
    void SetVolume(float v) override { log_->volumes.push_back(v); }
    void Play() override { ++log_->plays; }
    void Pause() override { ++log_->pauses; }
    void Stop() override {
        ++log_->stops;
        log_->framesSinceStop = 0;
    }

  private:
    std::shared_ptr<SinkLog> log_;
};

}  // namespace zem::test
