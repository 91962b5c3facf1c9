// Checks the audio files the build generated: every clip the game names exists, decodes, has
// its stated length and shape, and the loops, levels and music meet what the game needs.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Ambience.h"
#include "Analysis.h"
#include "AudioFile.h"
#include "Music.h"
#include "audio/SoundNames.h"
#include "support/ScratchDir.h"

namespace zem::sounds {
// Readable test names and failure lines.
void PrintTo(const SoundInfo& info, std::ostream* os) {
    *os << info.name;
}
}  // namespace zem::sounds

namespace zem::soundgen {
namespace {

using sounds::SoundInfo;
using sounds::SoundKind;

std::string AudioDir() {
    return std::string(ZEM_GENERATED_ASSETS_DIR) + "/" + sounds::kAudioFolder;
}

double Db(double v) {
    return 20.0 * std::log10(std::max(v, 1e-12));
}

// Decoded once per file and shared by the checks.
const DecodedAudio& Decoded(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, DecodedAudio, std::less<>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    DecodedAudio audio;
    std::string error;
    ReadAudio(AudioDir() + "/" + sounds::FileName(name), audio, error);
    return cache.emplace(std::string(name), std::move(audio)).first->second;
}

double WindowRms(const std::vector<float>& x, size_t from, size_t count) {
    double s = 0;
    for (size_t i = from; i < from + count && i < x.size(); ++i) s += double(x[i]) * x[i];
    return std::sqrt(s / std::max<size_t>(1, count));
}

class GeneratedSound : public testing::TestWithParam<SoundInfo> {};
// The checks that concern one kind of sound run over that kind only.
class GeneratedEffect : public GeneratedSound {};        // peak-normalised effects
class GeneratedLoop : public GeneratedSound {};          // anything that loops
class GeneratedMusicOrBed : public GeneratedSound {};    // loudness-normalised music and beds
class GeneratedOneShotTrack : public GeneratedSound {};  // music that plays once

std::vector<SoundInfo> SoundsWhere(bool (*keep)(const SoundInfo&)) {
    std::vector<SoundInfo> out;
    for (const SoundInfo& info : sounds::kAllSounds)
        if (keep(info)) out.push_back(info);
    return out;
}

TEST_P(GeneratedSound, DecodesWithItsStatedFormatAndLength) {
    const SoundInfo& info = GetParam();
    const std::string path = AudioDir() + "/" + sounds::FileName(info.name);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    DecodedAudio audio;
    std::string error;
    ASSERT_TRUE(ReadAudio(path, audio, error)) << error;
    EXPECT_EQ(audio.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    EXPECT_EQ(audio.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
    EXPECT_EQ(audio.rate, sounds::kSampleRate);
    EXPECT_EQ(static_cast<int>(audio.channels.size()), info.channels);
    EXPECT_EQ(static_cast<long>(audio.frames()), sounds::FrameCount(info));
}

TEST_P(GeneratedSound, IsAudibleCleanAndUnclipped) {
    const SoundInfo& info = GetParam();
    const DecodedAudio& audio = Decoded(info.name);
    ASSERT_FALSE(audio.channels.empty());
    for (const auto& ch : audio.channels) {
        for (float v : ch) ASSERT_TRUE(std::isfinite(v));
        EXPECT_LT(PeakAbs(ch), 0.97f) << "clipping";
        EXPECT_LT(std::fabs(Mean(ch)), 2e-3) << "DC offset";
    }
    // Non-silent: effects are peak-normalised, longer sounds loudness-normalised.
    double rms = 0;
    for (const auto& ch : audio.channels) rms = std::max(rms, Rms(ch));
    EXPECT_GT(Db(rms), -40.0);
}

TEST_P(GeneratedEffect, PeaksNearMinusThreeAndStartsAndEndsSoftly) {
    const SoundInfo& info = GetParam();
    const auto& x = Decoded(info.name).channels.at(0);
    // Normalised to -3 dBFS before encoding; the codec moves peaks by about a decibel.
    EXPECT_GT(Db(PeakAbs(x)), -5.0);
    EXPECT_LT(Db(PeakAbs(x)), -1.0);
    if (info.loops) return;
    // Faded edges: no click when the sound starts or is cut at its end.
    float head = 0, tail = 0;
    for (size_t i = 0; i < 8; ++i) {
        head = std::max(head, std::fabs(x[i]));
        tail = std::max(tail, std::fabs(x[x.size() - 1 - i]));
    }
    EXPECT_LT(head, 0.01f);
    EXPECT_LT(tail, 0.01f);
}

TEST_P(GeneratedLoop, MeetsItselfAtTheLoopPoint) {
    const SoundInfo& info = GetParam();
    const DecodedAudio& audio = Decoded(info.name);
    SeamReport seam = MeasureSeam(audio.channels, audio.rate);
    // Lossy coding adds a little independent error at both ends; anything cut or unwrapped
    // jumps far more than its neighbouring samples step.
    EXPECT_LT(seam.stepRatio, 2.0);
    EXPECT_LE(seam.levelJumpDb, seam.largestOtherJumpDb);
}

TEST_P(GeneratedMusicOrBed, SitsAtItsLoudness) {
    const SoundInfo& info = GetParam();
    const DecodedAudio& audio = Decoded(info.name);
    double lufs = IntegratedLoudness(audio.channels, audio.rate);
    if (info.kind == SoundKind::Music) {
        EXPECT_NEAR(lufs, kMusicLufs, 1.0);
    } else {
        EXPECT_NEAR(lufs, kAtmosphereLufs, 1.0);
        EXPECT_GE(info.seconds, 20.0);
        EXPECT_LE(info.seconds, 40.0);
    }
}

TEST_P(GeneratedOneShotTrack, FadesInAndOut) {
    const SoundInfo& info = GetParam();
    const DecodedAudio& audio = Decoded(info.name);
    const size_t window = audio.rate / 10;
    for (const auto& ch : audio.channels) {
        double body = Rms(ch);
        EXPECT_LT(Db(WindowRms(ch, 0, window)), Db(body) - 20.0) << "fade-in";
        EXPECT_LT(Db(WindowRms(ch, ch.size() - window, window)), Db(body) - 30.0) << "fade-out";
    }
}

std::string Name(const testing::TestParamInfo<SoundInfo>& p) {
    return std::string(p.param.name);
}

INSTANTIATE_TEST_SUITE_P(AllSounds, GeneratedSound, testing::ValuesIn(sounds::kAllSounds), Name);
INSTANTIATE_TEST_SUITE_P(Effects, GeneratedEffect,
                         testing::ValuesIn(SoundsWhere([](const SoundInfo& i) {
                             return i.kind == SoundKind::Effect;
                         })),
                         Name);
INSTANTIATE_TEST_SUITE_P(Loops, GeneratedLoop,
                         testing::ValuesIn(SoundsWhere([](const SoundInfo& i) { return i.loops; })),
                         Name);
INSTANTIATE_TEST_SUITE_P(MusicAndBeds, GeneratedMusicOrBed,
                         testing::ValuesIn(SoundsWhere([](const SoundInfo& i) {
                             return i.kind != SoundKind::Effect;
                         })),
                         Name);
INSTANTIATE_TEST_SUITE_P(OneShotTracks, GeneratedOneShotTrack,
                         testing::ValuesIn(SoundsWhere([](const SoundInfo& i) {
                             return i.kind == SoundKind::Music && !i.loops;
                         })),
                         Name);

double Seconds(std::string_view name) {
    const DecodedAudio& a = Decoded(name);
    return a.rate ? double(a.frames()) / a.rate : 0.0;
}

TEST(GeneratedMusic, EveryWorldHasAPlaylistOfFullLengthTracks) {
    auto check = [](const auto& playlist) {
        EXPECT_GE(playlist.size(), 2u);
        for (std::string_view track : playlist) {
            EXPECT_GE(Seconds(track), 60.0) << track;
            EXPECT_LE(Seconds(track), 120.0) << track;
        }
    };
    for (const auto& playlist : sounds::kWorldPlaylists) check(playlist);
    check(sounds::kWhiteCubePlaylist);
    EXPECT_NEAR(Seconds(sounds::kMusicIntro), 16.0, 1e-3);
    EXPECT_TRUE(sounds::FindSound(sounds::kMusicMenu)->loops);
    for (std::string_view bed : sounds::kWorldAtmospheres)
        EXPECT_TRUE(sounds::FindSound(bed)->loops);
}

// Worlds differ in key and mode: their pitch-class profiles must not be near copies.
TEST(GeneratedMusic, WorldsSoundDistinct) {
    const std::string_view tracks[] = {sounds::kMusicIsland1, sounds::kMusicCave1,
                                       sounds::kMusicDust1, sounds::kMusicLava1,
                                       sounds::kMusicWhiteCube1};
    std::vector<std::array<double, 12>> chroma;
    for (std::string_view t : tracks) {
        const DecodedAudio& a = Decoded(t);
        ASSERT_FALSE(a.channels.empty()) << t;
        chroma.push_back(Chroma(a.channels, a.rate));
    }
    auto correlation = [](const std::array<double, 12>& a, const std::array<double, 12>& b) {
        double ma = 0, mb = 0;
        for (int i = 0; i < 12; ++i) {
            ma += a[i] / 12;
            mb += b[i] / 12;
        }
        double sab = 0, saa = 0, sbb = 0;
        for (int i = 0; i < 12; ++i) {
            sab += (a[i] - ma) * (b[i] - mb);
            saa += (a[i] - ma) * (a[i] - ma);
            sbb += (b[i] - mb) * (b[i] - mb);
        }
        return sab / std::sqrt(saa * sbb);
    };
    for (size_t i = 0; i < chroma.size(); ++i) {
        for (size_t j = i + 1; j < chroma.size(); ++j) {
            EXPECT_LT(correlation(chroma[i], chroma[j]), 0.9) << tracks[i] << " vs " << tracks[j];
        }
    }
}

// The build's files come from fixed seeds: generating again gives the same audio.
TEST(GeneratedSounds, RegenerateIdentically) {
    zem::test::ScratchDir scratch("soundgen-again");
    const std::string names = "step_02,portal_hum,atmo_lava";
    auto generate = [&](const std::string& dir) {
        const std::string command = std::string("\"") + ZEM_SOUNDGEN_EXE + "\" \"" + dir +
                                    "\" --only " + names + " >/dev/null";
        return std::system(command.c_str()) == 0;
    };
    const std::string dir = scratch.str() + "/out";
    ASSERT_TRUE(generate(dir));
#ifdef ZEM_ASSETS_FROM_ANOTHER_BUILD
    // The build's files were made by another build's generator (another compiler may round
    // differently): this one must repeat itself.
    const std::string reference = scratch.str() + "/again";
    ASSERT_TRUE(generate(reference));
#endif
    for (std::string_view name : {sounds::kStep02, sounds::kPortalHum, sounds::kAtmoLava}) {
        DecodedAudio again;
        std::string error;
        ASSERT_TRUE(ReadAudio(dir + "/" + sounds::FileName(name), again, error)) << error;
#ifdef ZEM_ASSETS_FROM_ANOTHER_BUILD
        DecodedAudio built;
        ASSERT_TRUE(ReadAudio(reference + "/" + sounds::FileName(name), built, error)) << error;
#else
        const DecodedAudio& built = Decoded(name);
#endif
        ASSERT_EQ(again.channels.size(), built.channels.size()) << name;
        for (size_t c = 0; c < built.channels.size(); ++c)
            EXPECT_TRUE(again.channels[c] == built.channels[c]) << name;
    }
}

// The loop check itself: the same hum with a tenth of a second cut off the end no longer loops.
TEST(GeneratedSounds, SeamCheckCatchesACutLoop) {
    DecodedAudio hum = Decoded(sounds::kPortalHum);
    ASSERT_FALSE(hum.channels.empty());
    EXPECT_LT(MeasureSeam(hum.channels, hum.rate).stepRatio, 2.0);
    for (auto& ch : hum.channels) ch.resize(ch.size() - 5000);
    EXPECT_GT(MeasureSeam(hum.channels, hum.rate).stepRatio, 2.0);
}

}  // namespace
}  // namespace zem::soundgen
