// Measurements used to normalise the generated audio and to check it afterwards: integrated
// loudness (K-weighted, gated, after ITU-R BS.1770), levels, spectra and pitch-class profiles.
#pragma once

#include <array>
#include <vector>

namespace zem::soundgen {

using Channels = std::vector<std::vector<float>>;

// Integrated loudness in LUFS of equally weighted channels at `rate`. Blocks of 400 ms every
// 100 ms, absolute gate -70 LUFS, relative gate -10 LU. Returns -inf-like -200 for silence.
double IntegratedLoudness(const Channels& channels, int rate);

double Rms(const std::vector<float>& x);
double Mean(const std::vector<float>& x);
float PeakAbs(const std::vector<float>& x);
// RMS of consecutive windows of `seconds`.
std::vector<double> RmsEnvelope(const std::vector<float>& x, int rate, double seconds);

// How the end of a loop meets its start.
struct SeamReport {
    // The jump from the last sample to the first against the largest step between
    // neighbouring samples within 2048 frames either side (<= 1: no larger than its neighbours).
    double stepRatio = 0;
    // Level change (dB) from the last 10 ms to the first 10 ms, and the largest change between
    // any other two neighbouring 10 ms windows. A loop that wraps its tails properly changes
    // level at the seam no more than it does somewhere inside.
    double levelJumpDb = 0;
    double largestOtherJumpDb = 0;
};
SeamReport MeasureSeam(const Channels& channels, int rate);

// In-place radix-2 FFT; size must be a power of two.
void Fft(std::vector<double>& re, std::vector<double>& im);

struct SpectrumSummary {
    double centroidHz = 0;
    // Share of spectral energy in: <150 Hz, 150-600, 600-2500, 2500-8000, >8000 Hz.
    std::array<double, 5> bands{};
};
// Average power spectrum of Hann-windowed 4096-point frames of the mono mix.
SpectrumSummary Summarise(const Channels& channels, int rate);

// Energy per pitch class (C = 0) between 80 Hz and 2 kHz, normalised to sum 1.
std::array<double, 12> Chroma(const Channels& channels, int rate);

struct KeyEstimate {
    int tonic = 0;  // pitch class
    bool minor = false;
    double score = 0;  // correlation with the best profile
};
// Krumhansl-Kessler profile match.
KeyEstimate EstimateKey(const std::array<double, 12>& chroma);

}  // namespace zem::soundgen
