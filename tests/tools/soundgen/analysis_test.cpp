// The measurements the asset checks rely on, against signals whose answers are known.
#include <gtest/gtest.h>

#include <cmath>

#include "Analysis.h"

namespace zem::soundgen {
namespace {

constexpr int kRateHz = 44100;
constexpr double kPiD = 3.14159265358979323846;

std::vector<float> Sine(double hz, double amplitude, double seconds, double phase = 0) {
    std::vector<float> x(static_cast<size_t>(seconds * kRateHz));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2 * kPiD * hz * i / kRateHz + phase));
    return x;
}

struct LoudnessCase {
    const char* what;
    Channels channels;
    double lufs;
};

// Reference points of the K-weighted, gated loudness: a full-scale 997 Hz sine in one channel
// reads -3.01 LUFS; every 20 dB of level is 20 LU.
TEST(IntegratedLoudness, MatchesReferenceTones) {
    const LoudnessCase cases[] = {
        {"full scale, one channel", {Sine(997, 1.0, 5.0)}, -3.01},
        {"full scale, both channels", {Sine(997, 1.0, 5.0), Sine(997, 1.0, 5.0)}, 0.0},
        {"-20 dBFS, both channels", {Sine(997, 0.1, 5.0), Sine(997, 0.1, 5.0)}, -20.0},
        {"one of two channels", {Sine(997, 0.5, 5.0), std::vector<float>(220500, 0.0f)}, -9.03},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(IntegratedLoudness(c.channels, kRateHz), c.lufs, 0.05) << c.what;
    }
}

TEST(IntegratedLoudness, GatesSilenceAway) {
    // Half tone, half silence: a plain average would read 3 dB lower; the gate drops the
    // silent blocks and only the few blocks across the edge pull it down slightly.
    auto tone = Sine(997, 0.1, 5.0);
    auto withSilence = tone;
    withSilence.resize(tone.size() * 2, 0.0f);
    double alone = IntegratedLoudness({tone}, kRateHz);
    EXPECT_NEAR(IntegratedLoudness({withSilence}, kRateHz), alone, 0.2);
}

TEST(IntegratedLoudness, WeighsBassBelowPresence) {
    // The K-weighting rolls off low bass and lifts the upper mids.
    double bass = IntegratedLoudness({Sine(40, 0.3, 4.0)}, kRateHz);
    double mid = IntegratedLoudness({Sine(997, 0.3, 4.0)}, kRateHz);
    double presence = IntegratedLoudness({Sine(4000, 0.3, 4.0)}, kRateHz);
    EXPECT_LT(bass, mid - 3.0);
    EXPECT_GT(presence, mid + 2.0);
    EXPECT_EQ(IntegratedLoudness({std::vector<float>(kRateHz, 0.0f)}, kRateHz), -200.0);
}

TEST(MeasureSeam, TellsWholeCyclesFromCutOnes) {
    // 2 s at 110 Hz is 220 whole cycles and loops cleanly; 110.3 Hz stops mid-cycle.
    auto whole = Sine(110.0, 0.5, 2.0);
    auto cut = Sine(110.3, 0.5, 2.0);
    EXPECT_LE(MeasureSeam({whole}, kRateHz).stepRatio, 1.01);
    EXPECT_GT(MeasureSeam({cut}, kRateHz).stepRatio, 3.0);

    // A loop whose end fades away (a tail not wrapped round) jumps in level at the seam more
    // than anywhere inside, even where the waveform itself meets smoothly.
    auto fading = Sine(110.0, 0.5, 2.0);
    for (size_t i = fading.size() - 4410; i < fading.size(); ++i)
        fading[i] *= static_cast<float>(double(fading.size() - i) / 4410.0);
    SeamReport faded = MeasureSeam({fading}, kRateHz);
    EXPECT_GT(faded.levelJumpDb, faded.largestOtherJumpDb + 6.0);
    SeamReport clean = MeasureSeam({whole}, kRateHz);
    EXPECT_LT(clean.levelJumpDb, 0.5);
}

TEST(EstimateKey, FindsTheTonicOfAScale) {
    // A C major scale with the tonic weighted most, and the same a fifth higher.
    for (int tonic : {0, 7}) {
        std::vector<float> x(kRateHz * 4, 0.0f);
        const int steps[7] = {0, 2, 4, 5, 7, 9, 11};
        for (int k = 0; k < 7; ++k) {
            double hz = 261.63 * std::pow(2.0, (steps[k] + tonic) / 12.0);
            double amp = k == 0 ? 0.3 : (k == 4 || k == 2) ? 0.2 : 0.1;
            auto s = Sine(hz, amp, 4.0);
            for (size_t i = 0; i < x.size(); ++i) x[i] += s[i];
        }
        KeyEstimate key = EstimateKey(Chroma({x}, kRateHz));
        EXPECT_EQ(key.tonic, tonic);
        EXPECT_FALSE(key.minor);
    }
}

}  // namespace
}  // namespace zem::soundgen
