// Renders the intro with the engine's own renderer (offscreen, no display needed) and encodes
// it with the intro music into a WebM file (VP8 + Vorbis).
//
//   zem_introgen <output.webm> --music <music_intro.ogg>
//                [--stills <dir>] [--every <n>] [--frames <n>] [--poster <file.png>]
//                [--icon <file.png>]
//
// --stills writes every n-th frame (--every, default 30) as a PNG for looking at; --frames cuts
// the video short (previews); --poster writes the frame of kPosterFrame (the arrival under the
// finished title) as the picture the game shares; --icon cuts the program's icon from that frame
// (the cube on its glowing final field, 256 x 256 with rounded corners). Exits non-zero, saying
// why, when no GL context can be made or the music is not the intro track: the build must not carry
// on with a wrong intro.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "IntroScene.h"
#include "IntroVideo.h"
#include "audio/SoundNames.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoWriter.h"

using namespace zem;

static_assert(sounds::FindSound(sounds::kMusicIntro)->seconds == intro::kSeconds,
              "the intro is as long as its music");
static_assert(sounds::kSampleRate == intro::kAudioSampleRate);
static_assert(intro::kAudioSampleRate % intro::kFrameRate == 0,
              "every video frame carries a whole number of sound samples");

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& why) {
    std::fprintf(stderr, "zem_introgen: %s\n", why.c_str());
    return 1;
}

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Encodes on a thread of its own, so the next frame renders meanwhile. Frames go in in order
// and come out in order: the file is the same as when encoding in line.
class EncodeQueue {
  public:
    EncodeQueue(VideoWriter& writer, const AudioClip& music)
        : writer_(writer), music_(music), worker_([this] { Run(); }) {}
    ~EncodeQueue() { Stop(); }

    // False once encoding has failed (error() says why).
    bool Push(std::vector<uint8_t> rgba) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < kDepth || !error_.empty(); });
        if (!error_.empty()) return false;
        queue_.push_back(std::move(rgba));
        changed_.notify_all();
        return true;
    }
    // Encodes what is queued and finishes the file.
    bool Finish() {
        Stop();
        if (!error_.empty()) return false;
        if (!writer_.Finish()) error_ = writer_.error();
        return error_.empty();
    }
    const std::string& error() const { return error_; }
    double seconds() const { return seconds_; }

  private:
    static constexpr size_t kDepth = 2;

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void Run() {
        constexpr long kSamplesPerFrame = intro::kAudioSampleRate / intro::kFrameRate;
        std::vector<float> audio(size_t(kSamplesPerFrame) * music_.channels());
        for (long frame = 0;; ++frame) {
            std::vector<uint8_t> rgba;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !queue_.empty() || closed_; });
                if (queue_.empty()) return;
                rgba = std::move(queue_.front());
                queue_.pop_front();
                changed_.notify_all();
            }
            const auto t0 = Clock::now();
            std::string failed;
            if (!writer_.WriteFrame(rgba.data(), intro::kWidth * 4))
                failed = "encoding frame " + std::to_string(frame) + ": " + writer_.error();
            // This frame's slice of the music.
            else if (!music_.GetData(std::span<float>(audio), size_t(frame) * kSamplesPerFrame))
                failed = "cannot read the music at frame " + std::to_string(frame);
            else if (!writer_.WriteAudio(audio.data(), kSamplesPerFrame))
                failed = "encoding the sound: " + writer_.error();
            seconds_ += Since(t0);
            if (!failed.empty()) {
                std::lock_guard lock(mutex_);
                error_ = failed;
                changed_.notify_all();
                return;
            }
        }
    }

    VideoWriter& writer_;
    const AudioClip& music_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queue_;
    bool closed_ = false;
    std::string error_;
    double seconds_ = 0.0;  // written by the worker, read after it joined
    std::thread worker_;    // last: starts once everything above exists
};

// The icon: a square of the frame around the cube (it stands at `cube`, in pixels from the top
// left), scaled to kIconSize with a box filter, its corners rounded off into transparency.
constexpr int kIconSize = 256;
std::vector<uint8_t> CutIcon(const std::vector<uint8_t>& rgba, Vector2 cube) {
    const int side = intro::kWidth * 55 / 100;
    // The field under the cube and a little of the world round it; kept inside the frame.
    const int x0 = std::clamp(static_cast<int>(cube.x) - side / 2, 0, intro::kWidth - side);
    const int y0 = std::clamp(static_cast<int>(cube.y) - side * 45 / 100, 0, intro::kHeight - side);
    std::vector<uint8_t> out(size_t(kIconSize) * kIconSize * 4);
    const float step = static_cast<float>(side) / kIconSize;
    const float radius = kIconSize * 0.18f;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            float sum[4] = {0, 0, 0, 0};
            int n = 0;
            const int sx0 = x0 + static_cast<int>(x * step),
                      sx1 = x0 + static_cast<int>((x + 1) * step);
            const int sy0 = y0 + static_cast<int>(y * step),
                      sy1 = y0 + static_cast<int>((y + 1) * step);
            for (int sy = sy0; sy < std::max(sy1, sy0 + 1); ++sy)
                for (int sx = sx0; sx < std::max(sx1, sx0 + 1); ++sx) {
                    const uint8_t* p = &rgba[(size_t(sy) * intro::kWidth + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                    ++n;
                }
            uint8_t* q = &out[(size_t(y) * kIconSize + x) * 4];
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(sum[c] / n + 0.5f);
            // Coverage of the rounded square at this pixel's centre (one pixel of soft edge).
            const float cx = std::clamp(x + 0.5f, radius, kIconSize - radius);
            const float cy = std::clamp(y + 0.5f, radius, kIconSize - radius);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            q[3] = static_cast<uint8_t>(255.0f * std::clamp(radius + 0.5f - d, 0.0f, 1.0f));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, music, stills, poster, icon;
    int frames = intro::kFrameCount;
    int every = intro::kFrameRate;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--music" && i + 1 < argc)
            music = argv[++i];
        else if (a == "--stills" && i + 1 < argc)
            stills = argv[++i];
        else if (a == "--every" && i + 1 < argc)
            every = std::max(1, std::atoi(argv[++i]));
        else if (a == "--poster" && i + 1 < argc)
            poster = argv[++i];
        else if (a == "--icon" && i + 1 < argc)
            icon = argv[++i];
        else if (a == "--frames" && i + 1 < argc)
            frames = std::clamp(std::atoi(argv[++i]), 1, intro::kFrameCount);
        else if (out.empty() && a.rfind("--", 0) != 0)
            out = a;
        else
            return Fail(
                "usage: zem_introgen <output.webm> --music <file> [--stills <dir>] "
                "[--every <n>] [--frames <n>] [--poster <file.png>] [--icon <file.png>]");
    }
    if (out.empty() || music.empty()) return Fail("an output file and --music are required");
    const auto began = Clock::now();

    std::shared_ptr<AudioClip> track =
        AudioClip::Load(music, AudioClip::LoadType::DecompressOnLoad);
    if (!track) return Fail("cannot read the music \"" + music + "\"");
    if (track->frequency() != intro::kAudioSampleRate)
        return Fail("the music is not at " + std::to_string(intro::kAudioSampleRate) + " Hz");
    const size_t videoSamples =
        size_t(intro::kFrameCount) * intro::kAudioSampleRate / intro::kFrameRate;
    if (track->samples() != videoSamples)
        return Fail("the music lasts " + std::to_string(track->length()) + " s, the intro " +
                    std::to_string(intro::kSeconds) + " s");

    std::string error;
    std::unique_ptr<Renderer> renderer =
        Renderer::CreateOffscreen(intro::kWidth, intro::kHeight, &error);
    if (!renderer) return Fail("no offscreen OpenGL context (" + error + ")");
    std::fprintf(stderr, "zem_introgen: rendering with %s\n", renderer->glDescription().c_str());

    Screen::Set(intro::kWidth, intro::kHeight, 440.0f);
    // The world at 85 % of the frame, scaled up (edges stay smooth with multisampling): the
    // software renderer's cost is per pixel, and the build has two cores for all of it.
    Renderer::SetRenderScale(0.85f);
    Engine::Get().NewScene("Intro");
    intro::BuildIntroScene();

    std::error_code ec;
    if (auto dir = std::filesystem::path(out).parent_path(); !dir.empty())
        std::filesystem::create_directories(dir, ec);
    if (!stills.empty()) std::filesystem::create_directories(stills, ec);
    if (auto dir = std::filesystem::path(poster).parent_path(); !poster.empty() && !dir.empty())
        std::filesystem::create_directories(dir, ec);
    if (auto dir = std::filesystem::path(icon).parent_path(); !icon.empty() && !dir.empty())
        std::filesystem::create_directories(dir, ec);

    VideoWriterSettings settings;
    settings.path = out;
    settings.width = intro::kWidth;
    settings.height = intro::kHeight;
    settings.frameRate = intro::kFrameRate;
    settings.videoBitrate = 2'500'000;
    settings.keyframeInterval = intro::kFrameRate;
    settings.audioSampleRate = intro::kAudioSampleRate;
    settings.audioChannels = track->channels();
    auto writer = VideoWriter::Create(settings, &error);
    if (!writer) return Fail("cannot encode \"" + out + "\": " + error);

    EncodeQueue encoder(*writer, *track);
    double renderSeconds = 0.0;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        Engine::Get().Step(intro::kFrameTime);  // draws the frame in the render phase
        std::vector<uint8_t> pixels = renderer->ReadPixels();
        renderSeconds += Since(t0);
        if (pixels.size() != size_t(intro::kWidth) * intro::kHeight * 4)
            return Fail("the renderer returned no picture for frame " + std::to_string(i));
        if (!stills.empty() && i % every == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/intro_%03d.png", i);
            if (!WritePNG(stills + name, intro::kWidth, intro::kHeight, pixels.data(), &error))
                return Fail(error);
        }
        if (!poster.empty() && i == intro::kPosterFrame &&
            !WritePNG(poster, intro::kWidth, intro::kHeight, pixels.data(), &error))
            return Fail(error);
        if (!icon.empty() && i == intro::kPosterFrame) {
            GameObject* cube = GameObject::Find("Cube");
            Camera* cam = Camera::main();
            if (!cube || !cam) return Fail("no cube or camera in the poster frame for the icon");
            const Vector3 s = cam->WorldToScreenPoint(cube->transform().position());
            const Vector2 at{s.x, static_cast<float>(intro::kHeight) - s.y};
            if (!WritePNG(icon, kIconSize, kIconSize, CutIcon(pixels, at).data(), &error))
                return Fail(error);
        }
        if (!encoder.Push(std::move(pixels))) return Fail(encoder.error());
    }
    if (!encoder.Finish()) return Fail("finishing \"" + out + "\": " + encoder.error());

    std::fprintf(stderr,
                 "zem_introgen: %d frames (%.2f s) with sound -> %s (%ju bytes) in %.1f s "
                 "(drawing %.1f s, encoding %.1f s alongside)\n",
                 frames, double(frames) / intro::kFrameRate, out.c_str(),
                 std::uintmax_t(std::filesystem::file_size(out)), Since(began), renderSeconds,
                 encoder.seconds());
    return 0;
}
