/*
 * Checks how audio clips come into being: decoded from generated sound files, streamed when long,
 * found by name through a list of folders, or built from samples in code. Each test writes its
 * files into a temporary folder that the fixture has added to the library's search list, then
 * loads them by name and compares shape, samples or log lines. The library's folders, loaded clips
 * and streaming threshold are shared by all tests, so the fixture resets them both before and
 * after each one. The null audio backend is used throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "AudioTestUtil.h"

using namespace zem;
using namespace zem::test;

namespace {

class ClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        AudioEngine::Init(AudioEngine::Backend::Null);
        AudioLibrary::ResetSearchDirectories();
        // Loaded clips are kept by name, so a clip left from an earlier test could be returned in
        // place of this test's file.
        AudioLibrary::Clear();
        AudioLibrary::SetStreamingThreshold(10.0f);
        // This must come after the reset above, which would otherwise drop the folder again.
        AudioLibrary::AddSearchDirectory(dir_.path());
        Log::Clear();
    }
    void TearDown() override {
        Engine::Reset();
        AudioLibrary::ResetSearchDirectories();
        AudioLibrary::Clear();
        // One test lowers the threshold to half a second. Putting it back keeps that from changing
        // how later tests load their clips.
        AudioLibrary::SetStreamingThreshold(10.0f);
    }
    static int LogLinesWith(const std::string& fragment) {
        int n = 0;
        // Each comparison adds 1 or 0, so a line counts once even if it holds the fragment several
        // times.
        for (const auto& l : Log::Lines()) n += l.find(fragment) != std::string::npos;
        return n;
    }
    // As a member it is created before SetUp and removed after TearDown, so the folder exists for
    // as long as the library can search it.
    TempDir dir_{"clips"};
};

// One file to write and read back. The loader is given the file name without its extension.
struct FormatCase {
    const char* file;
    int format;
    int channels;
    int rate;
    double seconds;
    float tolerance;  // per-sample difference allowed (lossy codecs)
};

TEST_F(ClipTest, DecodesWavAndOggVorbisWithTheirShape) {
    const FormatCase cases[] = {
        {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.25, 1e-3f},
        {"stereo_float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 0.5, 1e-3f},
        {"music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 1.0, 0.05f},
        {"step.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 0.3, 0.05f},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto samples = Sine(c.seconds, 440.0, 0.5f, c.channels, c.rate);
        ASSERT_TRUE(WriteSound(dir_ / c.file, samples, c.channels, c.rate, c.format));
        std::string stem = std::filesystem::path(c.file).stem().string();
        auto clip = AudioLibrary::Load(stem);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), stem);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        // The clip counts samples per channel while the vector holds all channels: half a second
        // of stereo at 48000 Hz is 48000 values but 24000 samples.
        EXPECT_EQ(clip->samples(), samples.size() / c.channels);
        // The tolerance leaves room for rounding to whole frames: the mono case has 5513 frames at
        // 22050 Hz, about 0.250023 s.
        EXPECT_NEAR(clip->length(), c.seconds, 1e-4);
        EXPECT_EQ(clip->loadType(), AudioClip::LoadType::DecompressOnLoad);

        // The middle of the clip decodes to the tone that was written.
        std::vector<float> got(256 * c.channels);
        // The offset is in frames, so it is multiplied by the channel count to index the
        // interleaved source: frame 12000 of the stereo WAV starts at element 24000.
        size_t offset = clip->samples() / 2;
        ASSERT_TRUE(clip->GetData(got, offset));
        float worst = 0;
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(got[i] - samples[offset * c.channels + i]));
        EXPECT_LT(worst, c.tolerance);
    }
}

TEST_F(ClipTest, LongClipsStreamFromTheirFileAndLoadOnce) {
    // Half a second lies between the two clips, so the one-second file streams and the 0.2 s file
    // is decoded whole.
    AudioLibrary::SetStreamingThreshold(0.5f);
    ASSERT_TRUE(WriteTone(dir_ / "long.ogg", 1.0, 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    ASSERT_TRUE(WriteTone(dir_ / "short.wav", 0.2));
    auto longClip = AudioLibrary::Load("long");
    auto shortClip = AudioLibrary::Load("short.wav");  // with its extension
    ASSERT_TRUE(longClip && shortClip);
    EXPECT_EQ(longClip->loadType(), AudioClip::LoadType::Streaming);
    EXPECT_TRUE(longClip->pcm().empty());
    // The length of a streaming clip is known even though no decoded samples are held in memory.
    EXPECT_EQ(longClip->samples(), 44100u);
    EXPECT_EQ(shortClip->loadType(), AudioClip::LoadType::DecompressOnLoad);
    std::vector<float> tail(2 * 100);
    // The buffer holds 100 stereo frames, so a read at 44000 ends exactly at the clip's 44100.
    // Starting one frame later would need a frame that does not exist, and the read is refused,
    // not shortened.
    EXPECT_TRUE(longClip->GetData(tail, 44000));
    EXPECT_FALSE(longClip->GetData(tail, 44001));  // past the end

    EXPECT_EQ(AudioLibrary::Load("long"), longClip);  // shared, not reloaded
    AudioLibrary::Clear();
    // The old clip is still held here, so the newly loaded one cannot sit at the same address and
    // the comparison is reliable.
    EXPECT_NE(AudioLibrary::Load("long"), longClip);
}

TEST_F(ClipTest, LaterSearchDirectoriesComeFirst) {
    TempDir other("clips_override");
    ASSERT_TRUE(WriteTone(dir_ / "button.wav", 0.1));
    ASSERT_TRUE(WriteTone(other / "button.wav", 0.2));
    AudioLibrary::AddSearchDirectory(other.path());
    auto dirs = AudioLibrary::SearchDirectories();
    // The three are the folder added last, the fixture's folder and the generated one, which stays
    // at the end.
    ASSERT_EQ(dirs.size(), 3u);
    EXPECT_EQ(dirs.back(), AudioLibrary::GeneratedDirectory());
    EXPECT_EQ(AudioLibrary::GeneratedDirectory().filename(), "audio");
    auto clip = AudioLibrary::Load("button");
    ASSERT_TRUE(clip);
    // The two files differ only in length, so 0.2 s shows that the folder added last was used.
    EXPECT_NEAR(clip->length(), 0.2f, 1e-4f);
}

// An installed game (or a second build) names its generated assets in the environment; the
// clips are found there like every other generated asset.
TEST_F(ClipTest, GeneratedClipsFollowTheEnvironment) {
    TempDir generated("generated");
    std::filesystem::create_directories(generated / "audio");
    ASSERT_TRUE(WriteTone(generated / "audio/only_here.wav", 0.1));
    const char* old = std::getenv("ZEM_GENERATED_ASSETS_DIR");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string saved = old ? old : "";
    setenv("ZEM_GENERATED_ASSETS_DIR", generated.path().c_str(), 1);
    // SetUp has already reset the search list by now, so the variable has to be read when the
    // folder is asked for and not remembered from earlier.
    EXPECT_EQ(AudioLibrary::GeneratedDirectory(), generated / "audio");
    EXPECT_TRUE(AudioLibrary::Load("only_here"));
    if (old)
        setenv("ZEM_GENERATED_ASSETS_DIR", saved.c_str(), 1);
    else
        unsetenv("ZEM_GENERATED_ASSETS_DIR");
}

TEST_F(ClipTest, MissingOrUnreadableClipsGiveNullAndOneLogLine) {
    {
        // The inner block closes the stream, so the text is on disk before anything tries to load
        // it.
        std::ofstream bad(dir_ / "broken.ogg", std::ios::binary);
        bad << "OggS this is not a vorbis stream at all";
    }
    ASSERT_TRUE(WriteSound(dir_ / "surround.wav", std::vector<float>(6 * 100, 0.1f), 6, 44100,
                           SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    struct Case {
        const char* name;
        const char* logged;
    } cases[] = {
        {"no_such_sound", "not found"},       {"broken", "broken.ogg"},
        {"surround", "only mono and stereo"}, {"../clips/broken", "not a plain file name"},
        {".hidden", "not a plain file name"},
    };
    // The cases cover a missing file, undecodable content, an unsupported channel count and names
    // that are not plain file names. The log is cleared for each case, so the one line allowed
    // must come from the two loads of that name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        EXPECT_FALSE(AudioLibrary::Load(c.name));
        EXPECT_FALSE(AudioLibrary::Load(c.name));  // asked again: still one line
        EXPECT_EQ(LogLinesWith(c.logged), 1) << (Log::Lines().empty() ? "" : Log::Lines()[0]);
        EXPECT_EQ(Log::Lines().size(), 1u);
    }
    // Playing what did not load is harmless.
    auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
    s->clip = AudioLibrary::Load("no_such_sound");
    s->Play();
    s->PlayOneShot(AudioLibrary::Load("broken"));
    Engine::Get().Step(1.0f / 60);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(ClipTest, ATruncatedFileKeepsWhatDecodes) {
    ASSERT_TRUE(WriteTone(dir_ / "cut.wav", 1.0, 1, 8000));
    auto size = std::filesystem::file_size(dir_ / "cut.wav");
    // One second of mono 16-bit sound at 8000 Hz is 16000 bytes of samples. Removing 8000 leaves
    // 4000 frames, or 0.5 s, while the header still announces the full length.
    std::filesystem::resize_file(dir_ / "cut.wav", size - 8000);  // half the data
    auto clip = AudioLibrary::Load("cut");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
}

TEST_F(ClipTest, ClipsMadeInCodeAreCheckedForShape) {
    const std::vector<float> five(5, 0.0f);
    EXPECT_FALSE(AudioClip::Create("odd", five, 2, 44100));  // half a frame left over
    EXPECT_FALSE(AudioClip::Create("three", five, 3, 44100));
    EXPECT_FALSE(AudioClip::Create("rate", five, 1, 0));
    EXPECT_FALSE(AudioClip::CreateStream("noreader", 1, 44100, nullptr));
    // Each of the four refusals above logs one line of its own.
    EXPECT_EQ(Log::Lines().size(), 4u);

    // Out-of-range samples saturate instead of wrapping around.
    const std::vector<float> loud = {2.0f, -2.0f, 0.5f, NAN};
    auto clip = AudioClip::Create("loud", loud, 1, 100);
    ASSERT_TRUE(clip);
    // Samples are limited to -1 to 1 and scaled by 32767, which is why -2 gives -32767 and not
    // -32768. 0.5 gives 16383.5, rounded to 16384, and a value that is not a number becomes
    // silence.
    EXPECT_EQ(clip->pcm(), (std::vector<int16_t>{32767, -32767, 16384, 0}));
    EXPECT_FLOAT_EQ(clip->length(), 0.04f);
}

}  // namespace
