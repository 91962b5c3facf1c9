// Renders through OpenAL Soft for real, into its wave-file driver (no sound card needed), and
// reads the file back. OpenAL Soft reads its configuration when the first device opens, so
// the environment is set up before any test runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "AudioTestUtil.h"
#include "support/ScratchDir.h"

using namespace zem;
using namespace zem::test;

namespace {

// Filled in by the environment's SetUp below, so all three are empty during static initialisation.
// Tests may read g_wave only once GoogleTest has started running.
std::unique_ptr<ScratchDir> g_scratch;
std::filesystem::path g_dir;
std::filesystem::path g_wave;

class WaveDriverEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        g_scratch = std::make_unique<ScratchDir>("audio-wave");
        g_dir = g_scratch->path();
        g_wave = g_dir / "out.wav";
        std::ofstream conf(g_dir / "alsoft.conf");
        // The configured path is shared by the tests that render, so each one has to read its
        // result back before another test opens the device.
        conf << "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\n"
             << "[wave]\nfile=" << g_wave.string() << "\n";
        // Closing flushes the stream. Without it the library could find an empty or partial file
        // when it follows ALSOFT_CONF.
        conf.close();
        ::setenv("ALSOFT_CONF", (g_dir / "alsoft.conf").c_str(), 1);
    }
    void TearDown() override { g_scratch.reset(); }
};
// The initialiser registers the environment during static initialisation, before the tests start.
// GoogleTest takes ownership of the pointer, so it must not be deleted here; the variable exists
// only to make the call happen.
[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new WaveDriverEnvironment);

// Frames at the pace of the wall clock, as the real program runs them.
void RunRealtime(double seconds) {
    using Clock = std::chrono::steady_clock;
    // Both clocks start afresh on each call, so wall time spent between two calls is never handed
    // to the engine as frame time.
    auto start = Clock::now(), last = start;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        // The sleep may overrun. The step is measured afterwards instead of being assumed to be 5
        // ms, so the engine's clock stays level with the device's.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        auto now = Clock::now();
        Engine::Get().Step(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

struct Wave {
    // Stays 0 when the file can't be opened, which Segments treats as "nothing heard".
    int rate = 0;
    std::vector<float> mono;  // louder of the two channels per frame
};

Wave ReadWave(const std::filesystem::path& file) {
    Wave w;
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return w;
    // Samples are interleaved, so the buffer holds frames times channels values: one stereo second
    // at 44100 Hz needs 88200.
    std::vector<float> all(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t n = sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    w.rate = info.samplerate;
    // The length comes from the frames really read, not from the header. Clamping at 0 keeps a
    // negative count from turning into a huge size_t.
    w.mono.resize(static_cast<size_t>(std::max<sf_count_t>(n, 0)));
    for (size_t i = 0; i < w.mono.size(); ++i) {
        // Takes the largest magnitude of the frame, so the result is rectified. That doesn't
        // disturb Segments, which squares the samples anyway.
        float m = 0;
        for (int c = 0; c < info.channels; ++c)
            m = std::max(m, std::abs(all[i * info.channels + c]));
        w.mono[i] = m;
    }
    return w;
}

// Runs of 10 ms windows whose RMS is above `threshold`, as [start, end) seconds and RMS.
struct Segment {
    double start, end, rms;
};
// Walks the signal in whole windows and joins neighbouring loud ones into a segment; a single
// quiet window closes it. Gaps shorter than a window can therefore go unnoticed, and edges are
// accurate to about 10 ms.
std::vector<Segment> Segments(const Wave& w, float threshold) {
    std::vector<Segment> out;
    if (w.rate <= 0) return out;
    // At 44100 Hz a window is 441 samples. A shorter remainder at the end of the file is not
    // examined.
    const size_t win = static_cast<size_t>(w.rate / 100);
    bool in = false;
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i + win <= w.mono.size(); i += win) {
        double e = 0;
        for (size_t k = i; k < i + win; ++k) e += double(w.mono[k]) * w.mono[k];
        float rms = static_cast<float>(std::sqrt(e / win));
        double t = static_cast<double>(i) / w.rate;
        if (rms > threshold) {
            // A segment opens with a placeholder end and RMS; the lines below fill them in for
            // this window and refresh them for each later one.
            if (!in) out.push_back({t, t, 0});
            in = true;
            sum += e;
            count += win;
            out.back().end = t + 0.01;
            // Energy is summed over the whole run, so this is the RMS of the full segment and not
            // an average of the windows' RMS values.
            out.back().rms = std::sqrt(sum / count);
        } else {
            in = false;
            sum = 0;
            count = 0;
        }
    }
    return out;
}

// Each test gets a fresh engine, an empty clip library that searches only its own directory, and
// the OpenAL backend. The wave file is complete only after AudioEngine::Shutdown, so tests shut
// down first and read second.
class OpenALWaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        AudioLibrary::ResetSearchDirectories();
        AudioLibrary::Clear();
        AudioLibrary::AddSearchDirectory(clips_.path());
        // Cleared before Init, so whatever the backend logs from there on is still available for a
        // failure message.
        Log::Clear();
        AudioEngine::Init(AudioEngine::Backend::OpenAL);
    }
    // Backend, search directories and streaming threshold are global. Putting them back keeps the
    // lowered threshold of the streaming tests from changing how later tests load their clips.
    void TearDown() override {
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        AudioLibrary::ResetSearchDirectories();
        AudioLibrary::Clear();
        AudioLibrary::SetStreamingThreshold(10.0f);
    }
    static AudioSource* MakeSource(const std::string& name) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->outputAudioMixerGroup = AudioMixer::Default()->FindGroup("SFX");
        return s;
    }
    // Built with the fixture, so it exists before SetUp uses its path, and it outlives TearDown.
    TempDir clips_{"wave_clips"};
};

TEST_F(OpenALWaveTest, AToneComesOutWithItsLengthAndLevel) {
    ASSERT_TRUE(
        WriteTone(clips_ / "tone.wav", 0.5, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5f));
    ASSERT_TRUE(AudioEngine::OpenDevice()) << (Log::Lines().empty() ? "" : Log::Lines().back());
    EXPECT_NE(AudioEngine::outputName().find("OpenAL Soft"), std::string::npos);
    AudioSource* s = MakeSource("speaker");
    s->clip = AudioLibrary::Load("tone");
    ASSERT_TRUE(s->clip);
    RunRealtime(0.05);
    s->Play();
    // Runs 0.2 s past the end of the 0.5 s clip, so the file holds silence after the tone and the
    // segment has a real end.
    RunRealtime(0.7);
    EXPECT_FALSE(s->isPlaying());
    AudioEngine::Shutdown();  // closing the device completes the file

    Wave w = ReadWave(g_wave);
    ASSERT_EQ(w.rate, 44100);
    EXPECT_GT(w.mono.size(), static_cast<size_t>(0.7 * w.rate));
    auto segs = Segments(w, 0.05f);
    ASSERT_EQ(segs.size(), 1u);
    const double span = segs[0].end - segs[0].start;
    std::printf("wave driver: tone heard for %.3f s at RMS %.3f (file %.3f s)\n", span, segs[0].rms,
                double(w.mono.size()) / w.rate);
    // The tolerance is three analysis windows, since both edges are rounded to window boundaries.
    EXPECT_NEAR(span, 0.5, 0.03);
    // A 0.5-amplitude sine has RMS 0.354; a 2D mono source reaches both channels at full level.
    EXPECT_NEAR(segs[0].rms, 0.3536, 0.02);
}

TEST_F(OpenALWaveTest, MixerLevelsReachTheDevice) {
    ASSERT_TRUE(WriteTone(clips_ / "blip.wav", 0.3));
    AudioSource* s = MakeSource("speaker");
    s->clip = AudioLibrary::Load("blip");
    ASSERT_TRUE(s->clip);
    const float levels[] = {0.0f, -6.0f, -80.0f, -12.0f, 5.0f};  // +5 dB: the settings' music
    for (float dB : levels) {
        AudioMixer::Default()->SetFloat("masterVol", dB);
        s->Play();
        // The blip lasts 0.3 s, which leaves about 0.2 s of silence before the next level. Without
        // it neighbouring blips would merge into one segment.
        RunRealtime(0.5);
    }
    AudioEngine::Shutdown();

    auto segs = Segments(ReadWave(g_wave), 0.01f);
    // A gain of -80 dB is 0.0001, far below the 0.01 threshold. The remaining segments are, in
    // order, 0, -6, -12 and +5 dB.
    ASSERT_EQ(segs.size(), 4u);  // the -80 dB one is silent
    for (const Segment& g : segs) {
        std::printf("wave driver: blip %.3f s RMS %.4f\n", g.end - g.start, g.rms);
        EXPECT_NEAR(g.end - g.start, 0.3, 0.03);
    }
    // Dividing by the 0 dB segment cancels the tone's own amplitude. The expected ratios are about
    // 0.50, 0.25 and 1.78.
    EXPECT_NEAR(segs[1].rms / segs[0].rms, AudioMixer::DecibelsToGain(-6.0f), 0.02);
    EXPECT_NEAR(segs[2].rms / segs[0].rms, AudioMixer::DecibelsToGain(-12.0f), 0.02);
    EXPECT_NEAR(segs[3].rms / segs[0].rms, AudioMixer::DecibelsToGain(5.0f), 0.04);
}

TEST_F(OpenALWaveTest, StreamedLoopsPlayWithoutGapsAcrossTheirSeam) {
    // A streamed 0.6 s loop played for 1.3 s wraps twice inside the queued buffers.
    AudioLibrary::SetStreamingThreshold(0.5f);
    ASSERT_TRUE(WriteTone(clips_ / "bed.ogg", 0.6, 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.4f,
                          441.0));
    AudioSource* s = MakeSource("bed");
    s->clip = AudioLibrary::Load("bed");
    ASSERT_TRUE(s->clip);
    ASSERT_EQ(s->clip->loadType(), AudioClip::LoadType::Streaming);
    s->loop = true;
    // The real playing time is measured because Stop comes only after the last step, somewhat
    // later than 1.3 s.
    auto started = std::chrono::steady_clock::now();
    s->Play();
    RunRealtime(1.3);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    const double played =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RunRealtime(0.2);
    AudioEngine::Shutdown();

    auto segs = Segments(ReadWave(g_wave), 0.05f);
    // A dropout at the seam that silences a whole window would split the run into two segments.
    ASSERT_EQ(segs.size(), 1u) << "the stream broke up";
    std::printf("wave driver: streamed loop heard for %.3f s of %.3f s\n",
                segs[0].end - segs[0].start, played);
    EXPECT_NEAR(segs[0].end - segs[0].start, played, 0.06);
}

TEST_F(OpenALWaveTest, AStreamStarvedByALongFrameCarriesOnWithNothingLost) {
    AudioLibrary::SetStreamingThreshold(0.5f);
    ASSERT_TRUE(
        WriteTone(clips_ / "song.ogg", 2.0, 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.4f));
    AudioSource* s = MakeSource("music");
    s->clip = AudioLibrary::Load("song");
    ASSERT_TRUE(s->clip);
    s->Play();
    RunRealtime(0.4);
    // No Step runs during this second, so nothing refills the stream's queue while the device goes
    // on consuming it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // a frame of one second
    // Together with the first 0.4 s the engine is stepped for about 2.2 s, enough for the 2 s
    // song.
    RunRealtime(1.8);
    EXPECT_FALSE(s->isPlaying());
    AudioEngine::Shutdown();

    auto segs = Segments(ReadWave(g_wave), 0.05f);
    ASSERT_EQ(segs.size(), 2u) << "expected one gap where the queue ran dry";
    double heard = 0;
    for (const Segment& g : segs) heard += g.end - g.start;
    std::printf("wave driver: starved stream heard %.3f s in two parts, gap %.3f s\n", heard,
                segs[1].start - segs[0].end);
    // The two parts must add up to the full song. Audio skipped to catch up with the clock would
    // make the sum too short.
    EXPECT_NEAR(heard, 2.0, 0.08);
}

TEST_F(OpenALWaveTest, WithoutADeviceTheGameRunsSilentlyAndLogsOnce) {
    // Replaces the backend chosen in SetUp with one that names a device that can't be opened.
    AudioEngine::Init(AudioEngine::Backend::OpenAL, {.device = "No Such Device"});
    Log::Clear();
    AudioSource* s = MakeSource("speaker");
    s->clip = Blank("tone", 0.2);
    s->Play();
    s->PlayOneShot(Blank("shot", 0.1));
    Engine::Get().Run(6);
    s->Play();
    EXPECT_EQ(AudioEngine::outputName(), "null");
    int lines = 0;
    // Each comparison adds 0 or 1. Two Play calls and a one-shot must together leave a single
    // line.
    for (const auto& l : Log::Lines()) lines += l.find("no sound device") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(s->isPlaying());
    Engine::Get().Run(13);
    EXPECT_FALSE(s->isPlaying());  // the clock still ends it
}

}  // namespace
