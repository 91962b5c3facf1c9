/*
 * Plays small videos written on the spot and checks the player's clock, the frame it shows, its
 * events and its sound. MakePlayer sets up a player whose sound goes to a RecordingSink and whose
 * end and error events are counted in the fixture; the tests then step the engine by fixed
 * amounts, so playback follows game time and not the wall clock. The first step after a fresh Play
 * shows frame 0 at time 0, which is why many tests take one extra step before they measure. Later
 * tests cover broken files, enabling, destruction, path lookup, target textures and the default
 * audio output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "VideoFixtures.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoPlayer.h"

using namespace zem;
using namespace zem::test;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct VideoPlayerTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        Log::Clear();
        Log::SetQuiet(true);
        // A new record per test, so counts start at 0; players made within one test share it.
        sink = std::make_shared<SinkLog>();
    }
    void TearDown() override {
        // The scene goes first, so no player is still using a file when its folder is removed.
        Engine::Reset();
        // With an error code remove_all reports a failure instead of throwing, so cleaning up
        // cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(FixtureDir(), ec);
    }

    // A player as a scene builder would set it up: fields before it wakes.
    VideoPlayer* MakePlayer(const std::string& url) {
        // Holds back waking until the function returns, by which time the sink factory and both
        // listeners are in place too.
        Engine::Batch batch;
        GameObject* go = GameObject::Create("video");
        auto* p = go->AddComponent<VideoPlayer>();
        p->url = url;
        p->playOnAwake = false;
        // The factory holds its own reference to the record, so it does not need the fixture and
        // the numbers outlive the sink.
        auto log = sink;
        p->SetAudioSinkFactory([log](VideoPlayer&, int) -> std::unique_ptr<VideoAudioSink> {
            return std::make_unique<RecordingSink>(log);
        });
        p->loopPointReached.Add(this, [this](VideoPlayer*) {
            ++ends;
            // Game time at the moment of the event, for tests that check when the end came and not
            // just that it did.
            endTimes.push_back(Time::time);
        });
        p->errorReceived.Add(this, [this](VideoPlayer*, const std::string&) { ++errors; });
        return p;
    }

    // Grey level of the top half of the current frame.
    static int TopGrey(VideoPlayer* p) {
        const auto& px = p->frameRGBA();
        // With no frame up the result is -1, which is further than the tolerance of 6 from the
        // darkest grey, 20.
        if (px.empty()) return -1;
        // A quarter of the way down is the middle of the grey half. For 64 by 48 that is row 12,
        // column 32: (12 * 64 + 32) * 4 = 3200. Red alone will do, since the three channels are
        // equal in a grey.
        size_t mid = (size_t(p->height() / 4) * p->width() + p->width() / 2) * 4;
        return px[mid];
    }

    std::shared_ptr<SinkLog> sink;
    int ends = 0;
    int errors = 0;
    std::vector<float> endTimes;
};

}  // namespace

TEST_F(VideoPlayerTest, PrepareReadsTheLengthTheFileWasWrittenWith) {
    struct Case {
        FixtureSpec spec;
        // Frames divided by frame rate, for example 45 / 30 = 1.5 s, with or without sound.
        double length;
    };
    const Case cases[] = {
        {{64, 48, 10, 20, 0, 2, ".webm"}, 2.0},
        {{64, 48, 30, 45, 44100, 2, ".webm"}, 1.5},
        {{32, 32, 25, 1, 0, 2, ".webm"}, 0.04},
        {{64, 48, 10, 12, 22050, 1, ".mkv"}, 1.2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        VideoPlayer* p = MakePlayer(MakeVideo("len" + std::to_string(n++), c.spec));
        EXPECT_EQ(p->length(), 0.0);  // nothing read before Prepare
        ASSERT_TRUE(p->Prepare());
        EXPECT_EQ(p->frameCount(), c.spec.frames);
        EXPECT_NEAR(p->frameRate(), c.spec.fps, 1e-6);
        EXPECT_NEAR(p->length(), c.length, 1e-9);
        EXPECT_EQ(p->width(), c.spec.width);
        EXPECT_EQ(p->height(), c.spec.height);
        EXPECT_EQ(p->audioTrackCount(), c.spec.audioRate ? 1 : 0);
        // Preparing reads the file but does not start it.
        EXPECT_FALSE(p->isPlaying());
    }
}

TEST_F(VideoPlayerTest, TimeFollowsGameTimeIncludingScaleAndPause) {
    VideoPlayer* p = MakePlayer(MakeVideo("time", {64, 48, 10, 50}));
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    Engine::Get().Step(kDt);  // the frame of Play(): frame 0 at time 0
    EXPECT_EQ(p->time(), 0.0);
    EXPECT_EQ(p->frame(), 0);
    // 30 steps of 1/60 s are half a second, well inside the 5 s video.
    Engine::Get().Run(30, kDt);
    EXPECT_NEAR(p->time(), 30 * double(kDt), 1e-6);

    Time::timeScale = 0.5f;
    Engine::Get().Run(30, kDt);
    // At half speed 30 steps count as 15, so 30 + 15 = 45 full steps, or 0.75 s.
    EXPECT_NEAR(p->time(), 45 * double(kDt), 1e-5);
    Time::timeScale = 1.0f;

    p->Pause();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isPaused());
    const double held = p->time();
    const long long heldFrame = p->frame();
    Engine::Get().Run(20, kDt);
    // Compared exactly: a paused clock must not creep at all.
    EXPECT_EQ(p->time(), held);
    EXPECT_EQ(p->frame(), heldFrame);

    p->Play();  // resumes, not from the start
    Engine::Get().Step(kDt);
    // The first step after resuming already moves the clock, unlike the first step after a fresh
    // Play.
    EXPECT_NEAR(p->time(), held + kDt, 1e-6);
    EXPECT_EQ(ends, 0);
}

TEST_F(VideoPlayerTest, ShowsTheFrameDueAtEachTime) {
    VideoPlayer* p = MakePlayer(MakeVideo("frames", {64, 48, 10, 20}));
    p->Play();
    // Frame i is due from i/10 s; checked just before and after a few boundaries.
    const struct {
        int steps;  // 1/100 s game frames since Play
        long long frame;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {11, 1}, {55, 5}, {99, 9}, {100, 10}, {199, 19}};
    // Starting at -1 adds the step that shows frame 0, so a case with 10 steps takes 11 in all and
    // stands at 0.10 s.
    int done = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        for (; done < c.steps; ++done) Engine::Get().Step(0.01f);
        EXPECT_EQ(p->frame(), c.frame);
        // Compression shifts the greys a little, hence the 6. Neighbouring frames are 11 apart, so
        // showing the wrong one still fails: frame 5 is 20 + 55 = 75, frame 6 is 86.
        EXPECT_NEAR(TopGrey(p), FrameGrey(c.frame), 6);
    }
    // Top row first: the bottom half is the blue one.
    const auto& px = p->frameRGBA();
    ASSERT_EQ(px.size(), size_t(64 * 48 * 4));
    // Row 40 of 48, in the lower half. Blue and red get wide limits because the colours went
    // through the codec.
    size_t low = (size_t(40) * 64 + 32) * 4;
    EXPECT_GT(px[low + 2], 200);
    EXPECT_LT(px[low + 0], 40);
}

TEST_F(VideoPlayerTest, EndEventFiresOnceAfterTheLengthInGameTime) {
    // From fine steps to ones longer than a video frame: at 1/3 s a step skips several frames and
    // the end must still be noticed.
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 1.0f / 3.0f}) {
        SCOPED_TRACE(dt);
        Engine::Reset();
        ends = 0;
        endTimes.clear();
        VideoPlayer* p = MakePlayer(MakeVideo("end", {64, 48, 10, 20, 22050, 2}));
        p->Play();
        Engine::Get().Step(dt);
        // Taken after the first step, when playback stands at 0, so the difference below is pure
        // playing time.
        const float started = Time::time;
        Engine::Get().RunFor(5.0f, dt);
        // 5 s is more than twice the length, so a second event would have shown up. It also makes
        // sure endTimes has an entry to read.
        ASSERT_EQ(ends, 1);
        // The first frame at or past 2 s of playback.
        EXPECT_GE(endTimes[0] - started, 2.0f - 1e-4f);
        // The event comes on a step, so it can be late by less than one step.
        EXPECT_LT(endTimes[0] - started, 2.0f + dt);
        EXPECT_FALSE(p->isPlaying());
        EXPECT_EQ(p->frame(), 19);  // the last frame stays up
        // The clock stops at the length, even when the last step went past it.
        EXPECT_NEAR(p->time(), 2.0, 1e-9);
    }
}

TEST_F(VideoPlayerTest, StopResetsAndPlayStartsOverFromTheBeginning) {
    VideoPlayer* p = MakePlayer(MakeVideo("stop", {64, 48, 10, 20, 22050, 2}));
    p->Play();
    // One step to show frame 0 and 60 more make 1.0 s, where frame 10 is due.
    Engine::Get().Run(61, kDt);
    ASSERT_EQ(p->frame(), 10);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isPaused());
    EXPECT_EQ(p->time(), 0.0);
    // -1 and an empty buffer mean that no frame is up, unlike a pause or a finished video, which
    // keep theirs.
    EXPECT_EQ(p->frame(), -1);
    EXPECT_TRUE(p->frameRGBA().empty());
    EXPECT_GE(sink->stops, 1);  // queued sound is dropped at once
    // More than 3 s, longer than the video, so a clock left running would have raised the end
    // event.
    Engine::Get().Run(200, kDt);
    EXPECT_EQ(p->time(), 0.0);
    EXPECT_EQ(ends, 0);

    p->Play();
    Engine::Get().Step(kDt);
    EXPECT_EQ(p->frame(), 0);
    EXPECT_NEAR(TopGrey(p), FrameGrey(0), 6);
    Engine::Get().RunFor(2.5f, kDt);
    EXPECT_EQ(ends, 1);

    // After the end, Play starts again from frame 0 and reaches the end once more.
    p->Play();
    Engine::Get().Step(kDt);
    EXPECT_EQ(p->frame(), 0);
    EXPECT_EQ(p->time(), 0.0);
    Engine::Get().RunFor(2.5f, kDt);
    EXPECT_EQ(ends, 2);
}

TEST_F(VideoPlayerTest, LoopingRaisesTheEventEveryPassAndKeepsPlaying) {
    VideoPlayer* p = MakePlayer(MakeVideo("loop", {64, 48, 10, 10}));
    p->isLooping = true;
    p->Play();
    Engine::Get().Step(0.05f);
    Engine::Get().RunFor(2.5f, 0.05f);  // 2.5 passes of 1 s
    // The first step stands at 0, then 50 steps of 0.05 s pass the 1 s mark and the 2 s mark. That
    // leaves 0.5 s in the third pass, which is frame 5.
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0.5, 1e-4);
    EXPECT_EQ(p->frame(), 5);
    EXPECT_NEAR(TopGrey(p), FrameGrey(5), 6);
}

TEST_F(VideoPlayerTest, SoundGoesToTheSinkAtTheDirectVolume) {
    VideoPlayer* p = MakePlayer(MakeVideo("sound", {64, 48, 10, 20, 44100, 2}));
    p->SetDirectAudioVolume(0, 0.25f);  // before the track is open: kept for it
    p->Play();
    Engine::Get().Step(kDt);
    EXPECT_EQ(sink->opens, 1);
    EXPECT_EQ(sink->sampleRate, 44100);
    EXPECT_EQ(sink->channels, 2);
    // The last entry is read next, so the list must not be empty.
    ASSERT_FALSE(sink->volumes.empty());
    EXPECT_FLOAT_EQ(sink->volumes.back(), 0.25f);
    EXPECT_EQ(sink->plays, 1);
    // Sound runs ahead of the picture, but not far.
    EXPECT_GT(sink->frames, 0);
    // At most half a second plus 4096 sample frames may be queued: 22050 + 4096 = 26146.
    EXPECT_LE(sink->frames, long(0.5 * 44100) + 4096);

    p->SetDirectAudioVolume(0, 0.7f);
    // No step in between: a new volume goes to the open sink at once.
    EXPECT_FLOAT_EQ(sink->volumes.back(), 0.7f);
    EXPECT_FLOAT_EQ(p->GetDirectAudioVolume(0), 0.7f);

    Engine::Get().RunFor(2.5f, kDt);
    ASSERT_EQ(ends, 1);
    // All of the 2 s tone arrived, at the level it was written at (a 0.5 sine: rms 0.354).
    EXPECT_NEAR(double(sink->frames), 2.0 * 44100, 0.02 * 44100);
    // The sum runs over both channels, so it is divided by twice the number of sample frames. A
    // sine's rms is its peak over the square root of 2: 0.5 / 1.414 = 0.354.
    double rms = std::sqrt(sink->sumSquares / (double(sink->frames) * 2));
    EXPECT_NEAR(rms, 0.354, 0.03);

    p->Pause();  // after the end Pause does nothing
    EXPECT_EQ(sink->pauses, 0);
}

TEST_F(VideoPlayerTest, VolumeInputIsClampedAndBadTracksAreIgnored) {
    // Volumes are kept by the player itself, so no file has to exist for this test.
    VideoPlayer* p = MakePlayer("none.webm");
    const struct {
        // Values are held to 0 to 1, with NaN read as 0 and infinity as 1. Tracks 0 to 63 keep a
        // volume; 64 and -1 store nothing and read back 0.
        int track;
        float set;
        float read;
    } cases[] = {{0, 1.5f, 1.0f},  {0, -0.2f, 0.0f}, {0, NAN, 0.0f},   {1, 0.3f, 0.3f},
                 {63, 0.4f, 0.4f}, {64, 0.5f, 0.0f}, {-1, 0.5f, 0.0f}, {0, INFINITY, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        p->SetDirectAudioVolume(c.track, c.set);
        EXPECT_FLOAT_EQ(p->GetDirectAudioVolume(c.track), c.read);
    }
    EXPECT_FLOAT_EQ(p->GetDirectAudioVolume(2), 1.0f);  // untouched tracks play at full volume
}

TEST_F(VideoPlayerTest, NoSoundOutputModeOpensNoSink) {
    VideoPlayer* p = MakePlayer(MakeVideo("mute", {64, 48, 10, 10, 22050, 2}));
    p->audioOutputMode = VideoAudioOutputMode::None;
    p->Play();
    Engine::Get().RunFor(1.5f, kDt);
    // The end comes from the clock, so a video whose sound is switched off still finishes.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sink->opens, 0);
    EXPECT_EQ(sink->frames, 0);
}

TEST_F(VideoPlayerTest, FilesThatCannotPlayLogOneLineAndNeverEnd) {
    namespace fs = std::filesystem;
    fs::create_directories(FixtureDir());
    const std::string good = MakeVideo("good", {64, 48, 10, 20, 22050, 2});
    const std::string dir = FixtureDir().string();

    std::vector<char> noise(20000);
    uint32_t x = 12345;
    // A fixed seed gives the same noise on each run. The unsigned product wraps, and the top 8
    // bits are taken as the byte.
    for (char& c : noise) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    WriteBytes(dir + "/noise.webm", noise);
    WriteBytes(dir + "/empty.webm", {});
    // The good file's first 60 bytes: the start of a header and nothing else.
    std::vector<char> bytes = ReadBytes(good);
    WriteBytes(dir + "/header_only.webm", {bytes.begin(), bytes.begin() + 60});

    // A WAV file: sound and no picture.
    const std::string soundOnly = dir + "/sound_only.wav";
    {
        std::vector<char> wav;
        auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
        // Writes the low byte first, as WAV wants it, in the given number of bytes.
        auto le = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
        };
        // The RIFF size counts what follows its own field: 36 bytes of headers and 16000 of data.
        tag("RIFF"), le(36 + 16000, 4), tag("WAVE");
        // Plain PCM, one channel, 8000 samples a second of 2 bytes each, so 16000 bytes a second.
        tag("fmt "), le(16, 4), le(1, 2), le(1, 2), le(8000, 4), le(16000, 4), le(2, 2), le(16, 2);
        tag("data"), le(16000, 4);
        // Silence: 16000 zero bytes are 8000 samples, or 1 s.
        wav.resize(wav.size() + 16000, 0);
        WriteBytes(soundOnly, wav);
    }

    const struct {
        std::string url;
        // Left empty where the wording is not checked; the line must still name the file.
        std::string reason;
    } cases[] = {
        {"no_such_video.webm", "No such file"},
        {dir + "/noise.webm", ""},
        {dir + "/empty.webm", ""},
        {dir + "/header_only.webm", ""},
        {soundOnly, "no video stream"},
        {"", "no file set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Engine::Reset();
        Log::Clear();
        ends = errors = 0;
        VideoPlayer* p = MakePlayer(c.url);
        p->Play();
        p->Play();  // tried again: no second line
        EXPECT_FALSE(p->isPlaying());
        EXPECT_FALSE(p->isPrepared());
        Engine::Get().RunFor(1.0f, kDt);
        auto lines = Log::Lines();
        // Two attempts and a second of frames give one line. The check has to stop the test, since
        // lines[0] is read below.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("VideoPlayer: cannot play"), std::string::npos) << lines[0];
        if (!c.url.empty()) {
            EXPECT_NE(lines[0].find(std::filesystem::path(c.url).filename().string()),
                      std::string::npos)
                << lines[0];
        }
        if (!c.reason.empty()) {
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        }
        // Unlike the log, the event is not limited to the first failure: two Play calls, two
        // errors.
        EXPECT_EQ(errors, 2);  // every attempt is reported to listeners
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(p->frame(), -1);
        EXPECT_TRUE(p->frameRGBA().empty());
        // The sound-only file is included: without a picture its audio is not opened either.
        EXPECT_EQ(sink->opens, 0);
    }
}

TEST_F(VideoPlayerTest, DamagedFilesPlayWhatIsThereAndStillEnd) {
    const std::string good = MakeVideo("whole", {64, 48, 10, 40, 22050, 2});
    const std::vector<char> bytes = ReadBytes(good);
    const std::string dir = FixtureDir().string();

    // Cut off two thirds of the way: fewer frames, and the end comes sooner.
    WriteBytes(dir + "/cut.webm", {bytes.begin(), bytes.begin() + bytes.size() * 2 / 3});
    // Garbage over a stretch in the middle: the demuxer loses some frames and finds its way.
    std::vector<char> smeared = bytes;
    // XOR with a value other than zero changes each of the 400 bytes, so none is left intact by
    // chance.
    for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 400; ++i) smeared[i] ^= 0x5a;
    WriteBytes(dir + "/smeared.webm", smeared);

    for (const char* name : {"cut", "smeared"}) {
        SCOPED_TRACE(name);
        Engine::Reset();
        Log::Clear();
        ends = 0;
        endTimes.clear();
        VideoPlayer* p = MakePlayer(dir + "/" + name + ".webm");
        ASSERT_TRUE(p->Prepare());
        EXPECT_GT(p->frameCount(), 0);
        // The whole file has 40 frames; both damaged copies must give fewer, but some.
        EXPECT_LT(p->frameCount(), 40);
        const double length = p->length();
        // The length follows the frames that were found, so the end event is due when they run out
        // and not after the 4 s originally written.
        EXPECT_NEAR(length, p->frameCount() / 10.0, 1e-9);
        p->Play();
        Engine::Get().Step(kDt);
        const float started = Time::time;
        // One second past the shortened length, so the end has time to come and a repeat would be
        // seen.
        Engine::Get().RunFor(float(length) + 1.0f, kDt);
        ASSERT_EQ(ends, 1);
        EXPECT_NEAR(endTimes[0] - started, length, kDt);
        EXPECT_FALSE(p->isPlaying());
        EXPECT_LE(Log::Lines().size(), 1u);  // at most one line about the damage
    }
}

TEST_F(VideoPlayerTest, DisablingStopsAndPlayOnAwakeStartsOnEnable) {
    const std::string path = MakeVideo("awake", {64, 48, 10, 20});
    GameObject* go;
    VideoPlayer* p;
    {
        // The player wakes when this scope closes, with its url already set. Without the batch it
        // could wake before there was anything to play.
        Engine::Batch batch;
        go = GameObject::Create("video");
        p = go->AddComponent<VideoPlayer>();
        p->url = path;  // playOnAwake is on by default
    }
    EXPECT_TRUE(p->isPlaying());
    Engine::Get().Run(31, kDt);
    // 30 steps after the one that shows frame 0 make 0.5 s.
    EXPECT_EQ(p->frame(), 5);
    go->SetActive(false);
    EXPECT_FALSE(p->isPlaying());
    // Disabling works like Stop and not like Pause, so enabling again starts from frame 0.
    EXPECT_EQ(p->time(), 0.0);
    go->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    Engine::Get().Step(kDt);
    EXPECT_EQ(p->frame(), 0);
}

TEST_F(VideoPlayerTest, ListenersMayDestroyThePlayerAtTheEnd) {
    VideoPlayer* a = MakePlayer(MakeVideo("gone_a", {64, 48, 10, 5}));
    VideoPlayer* b = MakePlayer(MakeVideo("gone_b", {64, 48, 10, 5}));
    GameObject* goB = b->gameObject();
    // Tells whether the object is still alive, which the raw pointer cannot do once it is
    // destroyed.
    Handle<GameObject> hb(goB);
    // The first player's end destroys the second one at once, mid-pass.
    a->loopPointReached.Add(&goB, [goB](VideoPlayer*) { DestroyImmediate(goB); });
    // Both videos last 0.5 s and start together, so both ends fall on the same step. If the
    // destroyed player were still visited, ends would be 2.
    a->Play();
    b->Play();
    Engine::Get().RunFor(1.0f, kDt);
    EXPECT_FALSE(hb);
    EXPECT_EQ(ends, 1);  // b never got to its end
}

TEST_F(VideoPlayerTest, UrlsResolveInTheVideoAssetFolder) {
    namespace fs = std::filesystem;
    const fs::path root = FixtureDir() / "assets";
    fs::create_directories(root / "video");
    const std::string inside = (root / "video" / "clip.webm").string();
    fs::copy_file(MakeVideo("clip", {64, 48, 10, 10}), inside);
    // The first folder has no such clip, so the lookup has to go on to the second. The clip lies
    // in a "video" folder below the root, which the url does not mention.
    VideoPlayer::SetAssetDirectories({(FixtureDir() / "other").string(), root.string()});
    EXPECT_EQ(VideoPlayer::ResolvePath("clip.webm"), inside);
    EXPECT_EQ(VideoPlayer::ResolvePath("file://" + inside), inside);
    EXPECT_EQ(VideoPlayer::ResolvePath(inside), inside);
    VideoPlayer* p = MakePlayer("clip.webm");
    EXPECT_TRUE(p->Prepare());
    EXPECT_EQ(p->frameCount(), 10);
    // The folder list is static and would outlast this test, so it is set back to the generated
    // and regular asset folders.
    VideoPlayer::SetAssetDirectories({Paths::GeneratedAssetsDir(), Paths::AssetsDir()});
}

TEST_F(VideoPlayerTest, TargetTextureShowsTheCurrentFrame) {
    VideoPlayer* p = MakePlayer(MakeVideo("texture", {64, 48, 10, 20}));
    // Deliberately the wrong size, so the player has to resize it.
    p->targetTexture = std::make_shared<Texture2D>(8, 8);
    p->Play();
    Engine::Get().Step(kDt);
    ASSERT_EQ(p->targetTexture->width(), 64);  // resized to the video
    ASSERT_EQ(p->targetTexture->height(), 48);
    // Texture rows count from the bottom: the grey half is at the top.
    EXPECT_NEAR(p->targetTexture->GetPixel(32, 40).r * 255.0f, FrameGrey(0), 6);
    // Row 5 from the bottom lies in the blue half, which shows that the picture is not upside
    // down.
    EXPECT_GT(p->targetTexture->GetPixel(32, 5).b, 0.8f);
    Engine::Get().RunFor(0.75f, kDt);
    // 0.75 s at 10 frames a second is frame 7, which stays due until 0.8 s.
    ASSERT_EQ(p->frame(), 7);
    EXPECT_NEAR(p->targetTexture->GetPixel(32, 40).r * 255.0f, FrameGrey(7), 6);
    // The stored bytes match frameRGBA, top row first; it is GetPixel that counts rows from the
    // bottom.
    EXPECT_EQ(p->targetTexture->pixels(), p->frameRGBA());
}

TEST_F(VideoPlayerTest, DefaultOutputPlaysTheTrackThroughAnAudioSource) {
    // No sink factory is set in this test, so sound takes the default way through the audio
    // engine, here on its Null backend.
    AudioEngine::Init(AudioEngine::Backend::Null);
    VideoPlayer* p;
    {
        Engine::Batch batch;
        p = GameObject::Create("intro")->AddComponent<VideoPlayer>();
        p->url = MakeVideo("direct", {64, 48, 10, 20, 44100, 2});
        p->playOnAwake = false;
    }
    p->SetDirectAudioVolume(0, 0.5f);
    p->Play();
    Engine::Get().Step(kDt);
    auto voices = AudioEngine::Voices();
    // One audio track gives one voice, and voices[0] is read next.
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].object, "Video Sound 0");
    EXPECT_FLOAT_EQ(voices[0].effectiveVolume, 0.5f);  // no mixer group on the direct output
    p->SetDirectAudioVolume(0, 0.2f);
    Engine::Get().Step(kDt);
    EXPECT_FLOAT_EQ(AudioEngine::Voices()[0].effectiveVolume, 0.2f);
    p->Pause();
    Engine::Get().Step(kDt);
    // A paused track keeps its voice, so resuming does not need a new one.
    EXPECT_TRUE(AudioEngine::Voices()[0].paused);
    p->Play();
    // Stop follows Play with no frame in between and still has to win: after the next step the
    // voice is gone.
    p->Stop();
    Engine::Get().Step(kDt);
    EXPECT_TRUE(AudioEngine::Voices().empty());
    AudioEngine::Init(AudioEngine::Backend::Null);
}
