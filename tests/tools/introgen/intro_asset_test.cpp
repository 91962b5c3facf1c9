// Checks the intro video the build rendered: it is where the player looks for it, lasts as long
// as its music at the size it was made, carries the intro music in step with the picture, fades
// in and out of black, and the player runs it to its end at game time. One check re-renders the
// opening to see that the generator repeats itself frame for frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "IntroVideo.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/video/VideoAudioSink.h"
#include "engine/video/VideoPlayer.h"
#include "support/ScratchDir.h"

using namespace zem;

namespace {

namespace fs = std::filesystem;

// Keeps every sample the player sends.
struct Recording {
    int opens = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

class RecordingSink : public VideoAudioSink {
  public:
    explicit RecordingSink(std::shared_ptr<Recording> r) : r_(std::move(r)) {}
    bool Open(int sampleRate, int channels) override {
        ++r_->opens;
        r_->sampleRate = sampleRate;
        r_->channels = channels;
        return true;
    }
    void Write(const float* samples, int frames) override {
        r_->samples.insert(r_->samples.end(), samples, samples + size_t(frames) * r_->channels);
    }
    void SetVolume(float) override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}

  private:
    std::shared_ptr<Recording> r_;
};

// Mono RMS of consecutive windows of `window` sample frames.
std::vector<double> Envelope(const std::vector<float>& interleaved, int channels, size_t window) {
    std::vector<double> out;
    const size_t frames = interleaved.size() / channels;
    for (size_t start = 0; start + window <= frames; start += window) {
        double sum = 0.0;
        for (size_t i = start * channels; i < (start + window) * channels; ++i)
            sum += double(interleaved[i]) * interleaved[i];
        out.push_back(std::sqrt(sum / double(window * channels)));
    }
    return out;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= n;
    mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

struct Luma {
    double mean = 0, deviation = 0;
};

// Brightness of the picture within the given fraction of its width and height around the
// centre (the vignette tints the corners even over black).
Luma Measure(const std::vector<uint8_t>& rgba, int w, int h, double part = 1.0) {
    const int x0 = int(w * (1 - part) / 2), x1 = w - x0;
    const int y0 = int(h * (1 - part) / 2), y1 = h - y0;
    double sum = 0, squares = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            const double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            sum += l;
            squares += l * l;
            ++n;
        }
    Luma m;
    m.mean = sum / n;
    m.deviation = std::sqrt(std::max(0.0, squares / n - m.mean * m.mean));
    return m;
}

class IntroPlayback : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Log::Clear();
        Log::SetQuiet(true);
    }
    void TearDown() override { Engine::Reset(); }

    // The player as the splash screen sets it up: the file by name, in the game's assets.
    VideoPlayer* MakePlayer(const std::string& url = intro::kFileName) {
        Engine::Batch batch;
        auto* p = GameObject::Create("Intro")->AddComponent<VideoPlayer>();
        p->url = url;
        p->playOnAwake = false;
        auto r = sound;
        p->SetAudioSinkFactory([r](VideoPlayer&, int) -> std::unique_ptr<VideoAudioSink> {
            return std::make_unique<RecordingSink>(r);
        });
        p->loopPointReached.Add(this, [this](VideoPlayer*) { endTimes.push_back(Time::time); });
        p->errorReceived.Add(this, [this](VideoPlayer*, const std::string&) { ++errors; });
        return p;
    }

    std::shared_ptr<Recording> sound = std::make_shared<Recording>();
    std::vector<float> endTimes;
    int errors = 0;
};

}  // namespace

TEST(IntroAsset, IsWhereThePlayerLooksForIt) {
    ASSERT_TRUE(fs::is_regular_file(ZEM_INTRO_VIDEO)) << ZEM_INTRO_VIDEO;
    EXPECT_GT(fs::file_size(ZEM_INTRO_VIDEO), 100'000u);
    const std::string resolved = VideoPlayer::ResolvePath(intro::kFileName);
    ASSERT_TRUE(fs::exists(resolved)) << resolved;
    EXPECT_TRUE(fs::equivalent(resolved, ZEM_INTRO_VIDEO)) << resolved;
}

TEST_F(IntroPlayback, LastsAsLongAsItsMusicAtTheSizeItWasRendered) {
    VideoPlayer* p = MakePlayer();
    ASSERT_TRUE(p->Prepare());
    EXPECT_GE(p->length(), 10.0);
    EXPECT_LE(p->length(), 20.0);
    EXPECT_NEAR(p->length(), intro::kSeconds, 1e-9);
    EXPECT_EQ(p->frameCount(), intro::kFrameCount);
    EXPECT_NEAR(p->frameRate(), intro::kFrameRate, 1e-9);
    EXPECT_EQ(p->width(), intro::kWidth);
    EXPECT_EQ(p->height(), intro::kHeight);
    EXPECT_EQ(p->audioTrackCount(), 1);
    EXPECT_EQ(errors, 0);
}

TEST_F(IntroPlayback, PlaysToTheEndOnceInGameTime) {
    // The game's frame time, another finer than the video's, exactly the video's, and a coarse
    // one: the end comes once, in the first frame at or past the video's length; frames come in
    // order, none skipped while the game runs at least as fast as the video.
    for (float dt : {1.0f / 60.0f, 1.0f / 50.0f, 1.0f / 30.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        Engine::Reset();
        endTimes.clear();
        VideoPlayer* p = MakePlayer();
        p->Play();
        Engine::Get().Step(dt);  // the frame of Play(): frame 0 at time 0
        const float started = Time::time;
        long long shown = 0;
        uint64_t version = p->frameVersion();
        long long last = p->frame();
        bool inOrder = last == 0;
        while (Time::time - started < intro::kSeconds + 1.5f) {
            Engine::Get().Step(dt);
            if (p->frameVersion() != version) {
                ++shown;
                inOrder = inOrder && p->frame() > last;
                version = p->frameVersion();
                last = p->frame();
            }
        }
        ASSERT_EQ(endTimes.size(), 1u);
        EXPECT_GE(endTimes[0] - started, intro::kSeconds - 1e-3f);
        EXPECT_LT(endTimes[0] - started, intro::kSeconds + dt + 1e-3f);
        EXPECT_EQ(errors, 0);
        EXPECT_FALSE(p->isPlaying());
        EXPECT_EQ(p->frame(), intro::kFrameCount - 1);  // the last frame stays up
        EXPECT_TRUE(inOrder);
        if (dt <= intro::kFrameTime + 1e-6)
            EXPECT_EQ(shown + 1, intro::kFrameCount);
        else
            EXPECT_LT(shown + 1, intro::kFrameCount);  // skips ahead with time
    }
}

TEST_F(IntroPlayback, SoundtrackIsTheIntroMusicInStep) {
    VideoPlayer* p = MakePlayer();
    p->Play();
    Engine::Get().RunFor(intro::kSeconds + 1.0f, 1.0f / 60.0f);
    ASSERT_EQ(endTimes.size(), 1u);
    ASSERT_EQ(sound->opens, 1);
    ASSERT_EQ(sound->sampleRate, intro::kAudioSampleRate);
    ASSERT_EQ(sound->channels, 2);
    const long frames = long(sound->samples.size() / 2);
    EXPECT_NEAR(frames, long(intro::kSeconds) * intro::kAudioSampleRate, 1024);

    // Not silent, not clipped.
    const std::vector<double> whole = Envelope(sound->samples, 2, frames);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_GT(whole[0], 0.03);  // about -30 dBFS over the whole intro
    float peak = 0;
    for (float s : sound->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 1.0f);

    // The music the sound generator wrote, loud and quiet at the same moments and as loud, in
    // windows of a tenth of a second.
    auto music = AudioClip::Load(ZEM_INTRO_MUSIC, AudioClip::LoadType::DecompressOnLoad);
    ASSERT_TRUE(music);
    ASSERT_EQ(music->channels(), 2);
    std::vector<float> reference(music->samples() * 2);
    ASSERT_TRUE(music->GetData(std::span<float>(reference), 0));
    const size_t window = intro::kAudioSampleRate / 10;
    const std::vector<double> heard = Envelope(sound->samples, 2, window);
    const std::vector<double> written = Envelope(reference, 2, window);
    ASSERT_GE(heard.size(), size_t(intro::kSeconds) * 10 - 1);
    EXPECT_GT(Correlation(heard, written), 0.995);
    std::vector<double> late(written.begin() + 3, written.end());  // 0.3 s behind
    EXPECT_LT(Correlation(heard, late), 0.98);  // the envelope does tell moments apart
    int loud = 0;
    for (size_t i = 0; i < std::min(heard.size(), written.size()); ++i) {
        if (written[i] < 0.01) continue;  // the fade-in and the last of the ring-out
        ++loud;
        EXPECT_NEAR(20 * std::log10(heard[i] / written[i]), 0.0, 0.5) << "at " << i / 10.0 << " s";
    }
    EXPECT_GT(loud, intro::kSeconds * 10 * 3 / 4);
}

TEST_F(IntroPlayback, FadesInFromBlackAndOutToBlackWithAPictureBetween) {
    VideoPlayer* p = MakePlayer();
    p->Play();
    Engine::Get().Step(intro::kFrameTime);
    const struct {
        long long frame;
        bool dark;
    } cases[] = {{0, true},
                 {intro::kFrameCount / 4, false},
                 {intro::kFrameCount / 2, false},
                 {intro::kFrameCount * 3 / 4, false},
                 {intro::kFrameCount - 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        while (p->frame() < c.frame && p->isPlaying()) Engine::Get().Step(intro::kFrameTime);
        ASSERT_EQ(p->frame(), c.frame);
        const std::vector<uint8_t>& px = p->frameRGBA();
        ASSERT_EQ(px.size(), size_t(intro::kWidth) * intro::kHeight * 4);
        const Luma centre = Measure(px, intro::kWidth, intro::kHeight, 0.6);
        const Luma all = Measure(px, intro::kWidth, intro::kHeight);
        if (c.dark) {
            EXPECT_LT(centre.mean, 12.0);
        } else {
            EXPECT_GT(all.mean, 100.0);      // a daylight scene
            EXPECT_GT(all.deviation, 15.0);  // with something in it, not a flat colour
        }
    }
}

TEST(IntroGenerator, RendersTheSameFramesEveryRun) {
    // The opening rendered again, twice: the files match each other byte for byte, and their
    // pictures match the start of the intro the build made.
    zem::test::ScratchDir scratch("intro");
    const fs::path dir = scratch.path();
    constexpr int kFrames = 32;  // past the fade-in: the last ones show the scene
    std::vector<std::string> files;
    for (int run = 0; run < 2; ++run) {
        const std::string out = (dir / ("opening" + std::to_string(run) + ".webm")).string();
        const std::string cmd = std::string("LIBGL_ALWAYS_SOFTWARE=1 '") + ZEM_INTROGEN_EXE +
                                "' '" + out + "' --music '" + ZEM_INTRO_MUSIC + "' --frames " +
                                std::to_string(kFrames) + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        files.push_back(out);
    }
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_TRUE(bytes(files[0]) == bytes(files[1]));

    Engine::Reset();
    Log::SetQuiet(true);
    VideoPlayer* players[2];
    const std::string urls[2] = {files[0], ZEM_INTRO_VIDEO};
    for (int k = 0; k < 2; ++k) {
        Engine::Batch batch;
        players[k] = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        players[k]->url = urls[k];
        players[k]->playOnAwake = false;
        players[k]->audioOutputMode = VideoAudioOutputMode::None;
    }
    for (VideoPlayer* p : players) p->Play();
    // Half the frame time per step, so every frame is shown by both.
    int compared = 0;
    for (int step = 0; step < 3 * kFrames && players[0]->frame() < kFrames - 1; ++step) {
        Engine::Get().Step(intro::kFrameTime / 2);
        SCOPED_TRACE(step);
        ASSERT_EQ(players[0]->frame(), players[1]->frame());
        if (players[0]->frame() == compared) {
            EXPECT_TRUE(players[0]->frameRGBA() == players[1]->frameRGBA());
            ++compared;
        }
        if (players[0]->frame() == kFrames - 1) {
            EXPECT_GT(Measure(players[0]->frameRGBA(), intro::kWidth, intro::kHeight).mean, 60.0);
        }
    }
    EXPECT_EQ(compared, kFrames);
    Engine::Reset();
}
