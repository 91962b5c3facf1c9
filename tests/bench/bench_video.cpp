// Video: what one frame of intro playback costs (decode, and decode + RGBA into a texture), and
// what encoding one intro frame costs (the generator's budget).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoWriter.h"

using namespace zem;

namespace {

constexpr int kW = 540;
constexpr int kH = 960;
constexpr int kFps = 30;

// A moving picture with some texture, so the encoder has real work and the decoder real data.
void Paint(std::vector<uint8_t>& rgba, int frame) {
    rgba.resize(size_t(kW) * kH * 4);
    const int bx = (frame * 7) % (kW - 120), by = (frame * 11) % (kH - 120);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &rgba[(size_t(y) * kW + x) * 4];
            const bool box = x >= bx && x < bx + 120 && y >= by && y < by + 120;
            p[0] = box ? 250 : static_cast<uint8_t>(x * 255 / kW);
            p[1] = box ? 120 : static_cast<uint8_t>(y * 255 / kH);
            p[2] = static_cast<uint8_t>(128 + 100 * std::sin((x + y + frame * 3) * 0.05));
            p[3] = 255;
        }
}

VideoWriterSettings Settings(const std::string& path, int audioRate) {
    VideoWriterSettings s;
    s.path = path;
    s.width = kW;
    s.height = kH;
    s.frameRate = kFps;
    s.videoBitrate = 2'500'000;
    s.keyframeInterval = kFps;
    s.audioSampleRate = audioRate;
    return s;
}

struct TempFile {
    std::string path;
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

// Two seconds at the intro's size, with sound, written once per process.
const std::string& Clip() {
    static const TempFile file = [] {
        std::string p = (std::filesystem::temp_directory_path() /
                         ("zem_bench_video_" + std::to_string(::getpid()) + ".webm"))
                            .string();
        auto w = VideoWriter::Create(Settings(p, 44100), nullptr);
        std::vector<uint8_t> rgba;
        std::vector<float> audio(size_t(44100 / kFps) * 2, 0.1f);
        for (int i = 0; i < 2 * kFps; ++i) {
            Paint(rgba, i);
            w->WriteFrame(rgba.data(), kW * 4);
            w->WriteAudio(audio.data(), 44100 / kFps);
        }
        w->Finish();
        return TempFile{p};
    }();
    return file.path;
}

struct NoSink : VideoAudioSink {
    bool Open(int, int) override { return true; }
    void Write(const float*, int) override {}
    void SetVolume(float) override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
};

// One game frame of 1/30 s per iteration: one new video frame decoded (and, with a target
// texture, converted to RGBA and copied in), sound decoded ahead. Loops over the clip.
void Playback(benchmark::State& state, bool toTexture) {
    Engine::Reset();
    const std::string& path = Clip();
    VideoPlayer* p;
    {
        Engine::Batch batch;
        p = GameObject::Create("video")->AddComponent<VideoPlayer>();
        p->url = path;
        p->playOnAwake = false;
        p->isLooping = true;
        p->SetAudioSinkFactory([](VideoPlayer&, int) { return std::make_unique<NoSink>(); });
        if (toTexture) p->targetTexture = std::make_shared<Texture2D>(kW, kH);
    }
    p->Play();
    for (auto _ : state) {
        Engine::Get().Step(1.0f / kFps);
        benchmark::DoNotOptimize(p->frame());
    }
    state.SetItemsProcessed(state.iterations());
    Engine::Reset();
}

void BM_VideoPlaybackFrame(benchmark::State& state) {
    Playback(state, false);
}
BENCHMARK(BM_VideoPlaybackFrame)->Unit(benchmark::kMillisecond);

void BM_VideoPlaybackFrameToTexture(benchmark::State& state) {
    Playback(state, true);
}
BENCHMARK(BM_VideoPlaybackFrameToTexture)->Unit(benchmark::kMillisecond);

// Encoding one intro-sized frame (VP8, the generator's settings).
void BM_VideoEncodeFrame(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zem_bench_encode_" + std::to_string(::getpid()) + ".webm"))
                                 .string();
    auto w = VideoWriter::Create(Settings(path, 0), nullptr);
    std::vector<std::vector<uint8_t>> frames(8);
    for (int i = 0; i < 8; ++i) Paint(frames[i], i * 4);
    int i = 0;
    for (auto _ : state) w->WriteFrame(frames[i++ % 8].data(), kW * 4);
    w.reset();  // unfinished: the partial file is removed
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VideoEncodeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
