/*
 * Measures finished audio held as one float vector per channel. Loudness comes from filtering the
 * samples and gating overlapping blocks, seam quality from comparing the wrap from last to first
 * sample with steps and levels inside the loop, and the spectral figures from averaged, windowed
 * Fft frames. Summarise and Chroma both start from that averaged spectrum, and EstimateKey takes
 * the twelve values Chroma returns. Nothing is kept between calls. Channels are expected to be
 * equally long, because the first one's length sets the loop bounds in the loudness and spectrum
 * code.
 */
#include "Analysis.h"

#include <algorithm>
#include <cmath>

namespace zem::soundgen {

namespace {

constexpr double kPiA = 3.14159265358979323846;

// Second-order filter in transposed direct form II. z1 and z2 carry history from one sample to the
// next, so samples must arrive in order and each channel needs its own instance.
struct Section {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Process(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages (head-related high shelf, then high-pass) re-derived for any
// sample rate from their analogue prototypes, as the BS.1770 coefficients at 48 kHz imply.
std::array<Section, 2> KWeighting(int rate) {
    std::array<Section, 2> s{};
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        double k = std::tan(kPiA * f0 / rate);
        // The shelf has unity gain at DC and vh at the top of the band: 10^(4/20) is about 1.585,
        // or +4 dB.
        double vh = std::pow(10.0, gainDb / 20.0);
        double vb = std::pow(vh, 0.4996667741545416);
        double a0 = 1.0 + k / q + k * k;
        s[0] = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                (1.0 - k / q + k * k) / a0};
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        double k = std::tan(kPiA * f0 / rate);
        double a0 = 1.0 + k / q + k * k;
        // The 1, -2, 1 numerator puts a double zero at DC, so a constant offset adds no loudness
        // once the filter has settled.
        s[1] = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    return s;
}

}  // namespace

double IntegratedLoudness(const Channels& channels, int rate) {
    if (channels.empty() || channels[0].empty()) return -200.0;
    const size_t frames = channels[0].size();
    // At 48 kHz a block is 19200 frames and a hop 4800, so four hop sums make one block and the
    // overlap needs no second pass over the samples.
    const size_t block = static_cast<size_t>(0.4 * rate);
    const size_t hop = static_cast<size_t>(0.1 * rate);
    // Per-hop sums of squared K-weighted samples, summed over channels.
    std::vector<double> hopEnergy(frames / hop + 1, 0.0);
    for (const auto& ch : channels) {
        auto k = KWeighting(rate);
        for (size_t i = 0; i < frames; ++i) {
            double y = k[1].Process(k[0].Process(ch[i]));
            hopEnergy[i / hop] += y * y;
        }
    }
    const size_t hopsPerBlock = block / hop;
    std::vector<double> blockPower;
    // Only complete blocks count: one second at 48 kHz gives starts 0 to 6, while a clip under 400
    // ms gives none and is reported as -200.
    for (size_t start = 0; (start + hopsPerBlock) * hop <= frames; ++start) {
        double e = 0;
        for (size_t h = 0; h < hopsPerBlock; ++h) e += hopEnergy[start + h];
        blockPower.push_back(e / static_cast<double>(block));
    }
    // The floor keeps log10 defined for silent blocks, which then fall far below the absolute
    // gate.
    auto toLufs = [](double p) { return -0.691 + 10.0 * std::log10(std::max(p, 1e-30)); };
    double sum = 0;
    size_t n = 0;
    for (double p : blockPower) {
        if (toLufs(p) > -70.0) {
            sum += p;
            ++n;
        }
    }
    if (n == 0) return -200.0;
    // The gate is taken from mean power, not mean decibels. Blocks at -20 and -50 LUFS average to
    // about -23, so the gate is -33, the quiet block drops out and the result is -20.
    double relativeGate = toLufs(sum / n) - 10.0;
    sum = 0;
    n = 0;
    for (double p : blockPower) {
        double l = toLufs(p);
        if (l > -70.0 && l > relativeGate) {
            sum += p;
            ++n;
        }
    }
    return n ? toLufs(sum / n) : -200.0;
}

double Rms(const std::vector<float>& x) {
    if (x.empty()) return 0.0;
    double s = 0;
    for (float v : x) s += double(v) * v;
    return std::sqrt(s / x.size());
}

double Mean(const std::vector<float>& x) {
    if (x.empty()) return 0.0;
    double s = 0;
    for (float v : x) s += v;
    return s / x.size();
}

float PeakAbs(const std::vector<float>& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

std::vector<double> RmsEnvelope(const std::vector<float>& x, int rate, double seconds) {
    // A window of at least one sample keeps the loop below advancing. Samples left over after the
    // last full window are dropped.
    size_t w = std::max<size_t>(1, static_cast<size_t>(seconds * rate));
    std::vector<double> env;
    for (size_t start = 0; start + w <= x.size(); start += w) {
        double s = 0;
        for (size_t i = start; i < start + w; ++i) s += double(x[i]) * x[i];
        env.push_back(std::sqrt(s / w));
    }
    return env;
}

SeamReport MeasureSeam(const Channels& channels, int rate) {
    SeamReport r;
    for (const auto& ch : channels) {
        const size_t n = ch.size();
        if (n < 8) continue;
        const size_t w = std::min<size_t>(2048, n / 4);
        // Starting just above zero keeps the division below defined when a channel is constant
        // near its ends.
        double neighbour = 1e-9;
        for (size_t i = 1; i < w; ++i) {
            neighbour = std::max(neighbour, double(std::fabs(ch[i] - ch[i - 1])));
            neighbour = std::max(neighbour, double(std::fabs(ch[n - i] - ch[n - i - 1])));
        }
        r.stepRatio = std::max(r.stepRatio, std::fabs(ch.front() - ch.back()) / neighbour);
        const size_t win = std::max<size_t>(1, static_cast<size_t>(0.01 * rate));
        // Under 40 ms there are too few windows to compare, so such a channel contributes only its
        // step ratio.
        if (n < 4 * win) continue;
        auto level = [&](size_t from) {
            double e = 0;
            for (size_t i = from; i < from + win; ++i) e += double(ch[i]) * ch[i];
            // The added 1e-10 makes digital silence read as -100 dB instead of minus infinity.
            return 10.0 * std::log10(e / win + 1e-10);
        };
        const size_t windows = n / win;
        double previous = level(0);
        for (size_t k = 1; k < windows; ++k) {
            double l = level(k * win);
            r.largestOtherJumpDb = std::max(r.largestOtherJumpDb, std::fabs(l - previous));
            previous = l;
        }
        // The last window is aligned to the end of the channel, not to the grid used above, so no
        // trailing samples are missed. Every field keeps the worst channel's value.
        r.levelJumpDb = std::max(r.levelJumpDb, std::fabs(level(0) - level(n - win)));
    }
    return r;
}

void Fft(std::vector<double>& re, std::vector<double>& im) {
    const size_t n = re.size();
    // Bit-reversal reordering: j counts upwards with its bits mirrored, so for n = 8 index 1 pairs
    // with 4 and 3 with 6. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        double ang = -2.0 * kPiA / len;
        double wr = std::cos(ang), wi = std::sin(ang);
        for (size_t i = 0; i < n; i += len) {
            // The twiddle factor is advanced by repeated rotation and restarts at 1 for each
            // group, which limits how far rounding error can build up.
            double cr = 1.0, ci = 0.0;
            for (size_t k = 0; k < len / 2; ++k) {
                size_t a = i + k, b = i + k + len / 2;
                double tr = re[b] * cr - im[b] * ci;
                double ti = re[b] * ci + im[b] * cr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
                double nr = cr * wr - ci * wi;
                ci = cr * wi + ci * wr;
                cr = nr;
            }
        }
    }
}

namespace {

// Must stay a power of two, because AveragePower hands frames of this size to Fft.
constexpr size_t kFrame = 4096;

// Average power spectrum (kFrame / 2 bins) of the channels' mono mix.
std::vector<double> AveragePower(const Channels& channels) {
    std::vector<double> power(kFrame / 2, 0.0);
    if (channels.empty()) return power;
    const size_t frames = channels[0].size();
    std::vector<double> re(kFrame), im(kFrame);
    size_t count = 0;
    // Frames overlap by half: 10000 samples give starts 0, 2048 and 4096. Input shorter than one
    // frame leaves the spectrum all zero.
    for (size_t start = 0; start + kFrame <= frames; start += kFrame / 2) {
        for (size_t i = 0; i < kFrame; ++i) {
            double v = 0;
            for (const auto& ch : channels) v += ch[start + i];
            double w = 0.5 - 0.5 * std::cos(2.0 * kPiA * i / (kFrame - 1));
            re[i] = v * w / channels.size();
            im[i] = 0;
        }
        Fft(re, im);
        // The input is real, so the upper half of the spectrum mirrors the lower and is left out.
        for (size_t k = 0; k < kFrame / 2; ++k) power[k] += re[k] * re[k] + im[k] * im[k];
        ++count;
    }
    if (count)
        for (double& p : power) p /= count;
    return power;
}

}  // namespace

SpectrumSummary Summarise(const Channels& channels, int rate) {
    SpectrumSummary s;
    auto power = AveragePower(channels);
    const double edges[4] = {150, 600, 2500, 8000};
    double total = 0, weighted = 0;
    // Bin 0 is skipped so that a DC offset affects neither the total nor the centroid.
    for (size_t k = 1; k < power.size(); ++k) {
        double hz = double(k) * rate / kFrame;
        total += power[k];
        weighted += power[k] * hz;
        // Counts the edges at or below the bin's frequency. At 48 kHz bin 50 is 586 Hz, which
        // passes 150 but not 600 and lands in band 1.
        int band = 0;
        while (band < 4 && hz >= edges[band]) ++band;
        s.bands[band] += power[k];
    }
    if (total > 0) {
        s.centroidHz = weighted / total;
        for (double& b : s.bands) b /= total;
    }
    return s;
}

std::array<double, 12> Chroma(const Channels& channels, int rate) {
    std::array<double, 12> c{};
    auto power = AveragePower(channels);
    for (size_t k = 1; k < power.size(); ++k) {
        double hz = double(k) * rate / kFrame;
        if (hz < 80 || hz > 2000) continue;
        double midi = 69.0 + 12.0 * std::log2(hz / 440.0);
        // 440 Hz gives note 69, and 69 % 12 is 9, the pitch class of A when C is 0.
        int pc = ((static_cast<int>(std::lround(midi)) % 12) + 12) % 12;
        // Magnitude is added instead of power, so one loud partial dominates the profile less.
        c[pc] += std::sqrt(power[k]);
    }
    double sum = 0;
    for (double v : c) sum += v;
    if (sum > 0)
        for (double& v : c) v /= sum;
    return c;
}

KeyEstimate EstimateKey(const std::array<double, 12>& chroma) {
    static const double kMajor[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                      2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    static const double kMinor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                      2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    // Pearson correlation of the chroma, rotated so that the tonic comes first, with a profile.
    // Overall level cancels out, and a chroma without variation scores 0 instead of dividing by
    // zero.
    auto correlate = [&](const double* profile, int tonic) {
        double mx = 0, my = 0;
        for (int i = 0; i < 12; ++i) {
            mx += chroma[(i + tonic) % 12];
            my += profile[i];
        }
        mx /= 12;
        my /= 12;
        double sxy = 0, sxx = 0, syy = 0;
        for (int i = 0; i < 12; ++i) {
            double dx = chroma[(i + tonic) % 12] - mx, dy = profile[i] - my;
            sxy += dx * dy;
            sxx += dx * dx;
            syy += dy * dy;
        }
        return sxx > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
    };
    KeyEstimate best;
    // Correlations lie between -1 and 1, so the first candidate replaces this start value. Ties
    // keep the earlier candidate: an all-zero chroma comes back as C major with score 0.
    best.score = -2;
    for (int t = 0; t < 12; ++t) {
        for (int m = 0; m < 2; ++m) {
            double r = correlate(m ? kMinor : kMajor, t);
            if (r > best.score) best = {t, m == 1, r};
        }
    }
    return best;
}

}  // namespace zem::soundgen
