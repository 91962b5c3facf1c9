/*
 * Supplies the signal-processing primitives behind the synthesis: a string hash, a sine lookup,
 * filter designs, envelopes, buffer edits, a reverb and an echo. Filter factories turn a frequency
 * and a Q or gain into normalised coefficients, while the envelopes are plain functions of time
 * with no state. Reverb and Echo keep delay lines and a write position between calls, so samples
 * must be fed in order and a second signal hears the tail of the first. For loops, the circular
 * variants first run the signal through to fill that state and only then write output.
 */
#include "Dsp.h"

#include <algorithm>
#include <array>

namespace zem::soundgen {

uint64_t HashName(const char* text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const char* p = text; *p; ++p) {
        // The unsigned cast keeps bytes above 127 from sign-extending, so the hash does not depend
        // on whether char is signed.
        h ^= static_cast<unsigned char>(*p);
        h *= 1099511628211ull;
    }
    return h;
}

namespace {

constexpr int kSineTableSize = 4096;

// Built once on first use and then shared. The extra last entry repeats the start of the cycle, so
// interpolation can read i + 1 from the final interval without wrapping.
const std::array<float, kSineTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i) {
            t[i] = static_cast<float>(std::sin(kTwoPi * i / kSineTableSize));
        }
        return t;
    }();
    return table;
}

}  // namespace

float SinCycles(double phase) {
    const auto& table = SineTable();
    // Subtracting the floor also handles negative phases: -0.25 becomes 0.75, index 3072, which
    // gives -1.
    double p = phase - std::floor(phase);
    double idx = p * kSineTableSize;
    int i = static_cast<int>(idx);
    // A tiny negative phase such as -1e-20 rounds to p = 1.0 and index 4096. Clamping to 4095
    // leaves frac at 1, which lands on the last table entry instead of reading past it.
    if (i >= kSineTableSize) i = kSineTableSize - 1;
    float frac = static_cast<float>(idx - i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// --- Biquad -------------------------------------------------------------------------------

Biquad Biquad::FromCoefficients(double b0, double b1, double b2, double a1, double a2) {
    Biquad f;
    f.b0_ = b0;
    f.b1_ = b1;
    f.b2_ = b2;
    f.a1_ = a1;
    f.a2_ = a2;
    return f;
}

namespace {

struct Rbj {
    double cw, sw, alpha;
    Rbj(double hz, double q) {
        // Staying below half the sample rate keeps w under pi, so sw and alpha remain positive for
        // a positive q, which the filters need for stability. q must not be zero.
        hz = std::clamp(hz, 5.0, kRate * 0.49);
        double w = kTwoPi * hz / kRate;
        cw = std::cos(w);
        sw = std::sin(w);
        alpha = sw / (2.0 * q);
    }
};

// Biquad::Process has no a0 term, so every coefficient is divided by it here.
Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    return Biquad::FromCoefficients(b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0);
}

}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
    Rbj c(hz, q);
    return Normalised((1 - c.cw) / 2, 1 - c.cw, (1 - c.cw) / 2, 1 + c.alpha, -2 * c.cw,
                      1 - c.alpha);
}

Biquad Biquad::HighPass(double hz, double q) {
    Rbj c(hz, q);
    return Normalised((1 + c.cw) / 2, -(1 + c.cw), (1 + c.cw) / 2, 1 + c.alpha, -2 * c.cw,
                      1 - c.alpha);
}

Biquad Biquad::BandPass(double hz, double q) {
    Rbj c(hz, q);
    return Normalised(c.alpha, 0, -c.alpha, 1 + c.alpha, -2 * c.cw, 1 - c.alpha);
}

Biquad Biquad::Peak(double hz, double q, double db) {
    Rbj c(hz, q);
    // Dividing by 40 instead of 20 makes a the square root of the linear gain, because the centre
    // gain works out as a * a. For +6 dB, a is about 1.41 and the peak gain about 2.
    double a = std::pow(10.0, db / 40.0);
    return Normalised(1 + c.alpha * a, -2 * c.cw, 1 - c.alpha * a, 1 + c.alpha / a, -2 * c.cw,
                      1 - c.alpha / a);
}

// Gain reaches a * a at DC and returns to 1 at the top of the spectrum; HighShelf mirrors this
// with the signs of the cosine terms swapped.
Biquad Biquad::LowShelf(double hz, double db) {
    Rbj c(hz, 0.7071);
    double a = std::pow(10.0, db / 40.0);
    double s = 2 * std::sqrt(a) * c.alpha;
    return Normalised(a * ((a + 1) - (a - 1) * c.cw + s), 2 * a * ((a - 1) - (a + 1) * c.cw),
                      a * ((a + 1) - (a - 1) * c.cw - s), (a + 1) + (a - 1) * c.cw + s,
                      -2 * ((a - 1) + (a + 1) * c.cw), (a + 1) + (a - 1) * c.cw - s);
}

Biquad Biquad::HighShelf(double hz, double db) {
    Rbj c(hz, 0.7071);
    double a = std::pow(10.0, db / 40.0);
    double s = 2 * std::sqrt(a) * c.alpha;
    return Normalised(a * ((a + 1) + (a - 1) * c.cw + s), -2 * a * ((a - 1) + (a + 1) * c.cw),
                      a * ((a + 1) + (a - 1) * c.cw - s), (a + 1) - (a - 1) * c.cw + s,
                      2 * ((a - 1) - (a + 1) * c.cw), (a + 1) - (a - 1) * c.cw - s);
}

// --- Envelopes ----------------------------------------------------------------------------

double Adsr(double t, double attack, double decay, double sustain, double hold, double release) {
    if (t < 0) return 0.0;
    // Level while the gate is on. decay is a time constant, not a length: after one decay the
    // level still has about 37% of its way to sustain left. A zero attack skips the first branch,
    // so nothing divides by zero.
    auto gated = [&](double u) {
        if (u < attack) {
            double x = u / attack;
            return x * x * (3.0 - 2.0 * x);
        }
        double d = u - attack;
        return sustain + (1.0 - sustain) * std::exp(-d / std::max(decay, 1e-4));
    };
    if (t < hold) return gated(t);
    // Release starts from whatever level the gate had reached, even mid-attack, so there is no
    // jump. With attack 0.1 and hold 0.05, x is 0.5 and the release falls from 0.5.
    double level = gated(hold);
    double r = (t - hold) / std::max(release, 1e-4);
    if (r >= 1.0) return 0.0;
    // Cosine release reaches exactly zero, so notes never end on a step.
    return level * 0.5 * (1.0 + std::cos(kPi * r));
}

// The two ramps meet at full level only if len is at least twice edge. A zero edge gives a
// rectangular window without dividing by it.
double SmoothWindow(double t, double len, double edge) {
    if (t <= 0 || t >= len) return 0.0;
    if (t < edge) return 0.5 - 0.5 * std::cos(kPi * t / edge);
    if (t > len - edge) return 0.5 - 0.5 * std::cos(kPi * (len - t) / edge);
    return 1.0;
}

// --- Buffers ------------------------------------------------------------------------------

namespace {

// Walks inwards from the chosen end, so the outermost sample gets gain 0 in both directions. A
// fade longer than the buffer is shortened to fit it.
template <typename Fn>
void FadeEdge(size_t size, double seconds, bool in, Fn&& apply) {
    size_t n = std::min(size, Frames(seconds));
    for (size_t i = 0; i < n; ++i) {
        double g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / n);
        apply(in ? i : size - 1 - i, static_cast<float>(g));
    }
}

}  // namespace

void FadeIn(Mono& x, double s) {
    FadeEdge(x.size(), s, true, [&](size_t i, float g) { x[i] *= g; });
}
void FadeOut(Mono& x, double s) {
    FadeEdge(x.size(), s, false, [&](size_t i, float g) { x[i] *= g; });
}
void FadeIn(Stereo& x, double s) {
    FadeEdge(x.size(), s, true, [&](size_t i, float g) {
        x.l[i] *= g;
        x.r[i] *= g;
    });
}
void FadeOut(Stereo& x, double s) {
    FadeEdge(x.size(), s, false, [&](size_t i, float g) {
        x.l[i] *= g;
        x.r[i] *= g;
    });
}

float Peak(const Mono& x) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}
float Peak(const Stereo& x) {
    return std::max(Peak(x.l), Peak(x.r));
}

void Scale(Mono& x, double gain) {
    for (float& v : x) v = static_cast<float>(v * gain);
}
void Scale(Stereo& x, double gain) {
    Scale(x.l, gain);
    Scale(x.r, gain);
}

void MixInto(Mono& dst, const Mono& src, size_t at, float gain) {
    // Growing with zeros first means the sum below works on silence past the old end; dst is never
    // shortened.
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}
void MixInto(Stereo& dst, const Stereo& src, size_t at, float gain) {
    MixInto(dst.l, src.l, at, gain);
    MixInto(dst.r, src.r, at, gain);
}

// The modulus lets a tail wrap more than once: with period 4, sample 9 lands on 1. A buffer
// shorter than the period is padded with silence instead. period must not be zero.
void FoldCircular(Mono& x, size_t period) {
    for (size_t i = period; i < x.size(); ++i) x[i % period] += x[i];
    x.resize(period);
}
void FoldCircular(Stereo& x, size_t period) {
    FoldCircular(x.l, period);
    FoldCircular(x.r, period);
}

float SoftClip(float x, float knee, float ceiling) {
    float a = std::fabs(x);
    if (a <= knee) return x;
    float room = ceiling - knee;
    float over = (a - knee) / room;
    // tanh has slope 1 at zero, so the curve leaves the knee without a corner. With knee 0.8 and
    // ceiling 1.0, an input of 1.0 gives about 0.952. The ceiling must lie above the knee.
    float y = knee + room * std::tanh(over);
    return x < 0 ? -y : y;
}

// Channels must all have the length of the first. The minimum size also keeps the 512-frame window
// shorter than the signal, so no frame is counted twice.
void RotateToQuietestPoint(std::vector<Mono*> channels) {
    if (channels.empty() || channels[0]->size() < 4096) return;
    const size_t n = channels[0]->size();
    // Cost per frame: level plus (scaled) slope, summed over channels, then windowed.
    std::vector<double> cost(n, 0.0);
    for (const Mono* ch : channels) {
        for (size_t i = 0; i < n; ++i) {
            // The slope of frame 0 is taken against the last frame, since the two are neighbours
            // once the signal loops.
            double x = (*ch)[i], d = (*ch)[i] - (*ch)[(i + n - 1) % n];
            cost[i] += x * x + 100.0 * d * d;
        }
    }
    const size_t half = 256;
    double window = 0;
    for (size_t k = 0; k < 2 * half; ++k) window += cost[(n - half + k) % n];
    size_t best = 0;
    double bestCost = window;
    for (size_t i = 1; i < n; ++i) {
        // Slides the window, which covers i - 256 to i + 255, by adding the frame that enters and
        // dropping the one that leaves. Adding n before subtracting keeps the unsigned index from
        // wrapping below zero.
        window += cost[(i + half - 1) % n] - cost[(i + n - half - 1) % n];
        if (window < bestCost) {
            bestCost = window;
            best = i;
        }
    }
    // One shared offset for all channels preserves their alignment.
    for (Mono* ch : channels) std::rotate(ch->begin(), ch->begin() + best, ch->end());
}

void ProcessCircular(Mono& x, int passes, const std::function<float(float)>& fn) {
    // The warm-up rounds discard their results and leave x untouched, so fn settles on the same
    // input that the last round then overwrites.
    for (int p = 0; p < passes - 1; ++p) {
        for (float v : x) fn(v);
    }
    for (float& v : x) v = fn(v);
}

// --- Reverb -------------------------------------------------------------------------------

Reverb::Reverb(double size, double damp, double width, double predelaySeconds) {
    static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllpass[4] = {556, 441, 341, 225};
    constexpr int kSpread = 23;
    for (int i = 0; i < 8; ++i) {
        combL_[i].buf.assign(kComb[i], 0.0f);
        combR_[i].buf.assign(kComb[i] + kSpread, 0.0f);
    }
    for (int i = 0; i < 4; ++i) {
        apL_[i].buf.assign(kAllpass[i], 0.0f);
        apR_[i].buf.assign(kAllpass[i] + kSpread, 0.0f);
    }
    // size 0.5 gives 0.84 and size 1 gives 0.98. The value must stay below 1 for the tail to die
    // away.
    feedback_ = static_cast<float>(size * 0.28 + 0.7);
    damp1_ = static_cast<float>(damp * 0.4);
    // The two weights sum to 1, so damping takes away highs without changing the loop gain at DC.
    damp2_ = 1.0f - damp1_;
    width_ = static_cast<float>(width);
    // At least one slot is needed because Process always reads and writes the line, so the
    // shortest pre-delay is one sample.
    pre_.assign(std::max<size_t>(1, Frames(predelaySeconds)), 0.0f);
}

float Reverb::CombStep(Comb& c, float in) {
    float out = c.buf[c.pos];
    // Low-passing inside the loop filters the sound again on every trip, so highs decay faster
    // than lows.
    c.store = out * damp2_ + c.store * damp1_;
    c.buf[c.pos] = in + c.store * feedback_;
    if (++c.pos >= c.buf.size()) c.pos = 0;
    return out;
}

float Reverb::AllpassStep(Allpass& a, float in) {
    float buffered = a.buf[a.pos];
    a.buf[a.pos] = in + buffered * 0.5f;
    if (++a.pos >= a.buf.size()) a.pos = 0;
    return buffered - in;
}

void Reverb::Process(float in, float& outL, float& outR) {
    float delayed = pre_[prePos_];
    pre_[prePos_] = inputTone_.Low(in);
    if (++prePos_ >= pre_.size()) prePos_ = 0;
    // Scaled down because eight resonating combs are summed per side.
    float x = delayed * 0.015f;
    float l = 0, r = 0;
    for (int i = 0; i < 8; ++i) {
        l += CombStep(combL_[i], x);
        r += CombStep(combR_[i], x);
    }
    for (int i = 0; i < 4; ++i) {
        l = AllpassStep(apL_[i], l);
        r = AllpassStep(apR_[i], r);
    }
    // Width 1 gives weights 1 and 0, fully separate sides; width 0 gives 0.5 and 0.5, the same
    // signal on both.
    float w1 = width_ * 0.5f + 0.5f, w2 = (1.0f - width_) * 0.5f;
    outL = l * w1 + r * w2;
    outR = r * w1 + l * w2;
}

// out must already be at least as long as send, as it is not grown here.
void Reverb::Apply(const Stereo& send, Stereo& out, float wet) {
    for (size_t i = 0; i < send.size(); ++i) {
        float l, r;
        Process(0.5f * (send.l[i] + send.r[i]), l, r);
        out.l[i] += l * wet;
        out.r[i] += r * wet;
    }
}

// Earlier rounds only charge the delay lines, so the start of the written round carries the tail
// of the loop's end. The rounds together need to outlast the audible decay.
void Reverb::ApplyCircular(const Stereo& send, Stereo& out, float wet, int passes) {
    float l, r;
    for (int p = 0; p < passes - 1; ++p) {
        for (size_t i = 0; i < send.size(); ++i) Process(0.5f * (send.l[i] + send.r[i]), l, r);
    }
    Apply(send, out, wet);
}

// --- Echo ---------------------------------------------------------------------------------

Echo::Echo(double seconds, double feedback, double toneHz, double cross)
    : bufL_(std::max<size_t>(1, Frames(seconds)), 0.0f),
      bufR_(std::max<size_t>(1, Frames(seconds)), 0.0f),
      feedback_(static_cast<float>(feedback)),
      cross_(static_cast<float>(cross)),
      toneL_(toneHz),
      toneR_(toneHz) {}

void Echo::Process(float inL, float inR, float& outL, float& outR) {
    outL = bufL_[pos_];
    outR = bufR_[pos_];
    // The tone filter sits only in the feedback path: the first repeat comes out unfiltered and
    // each later one is darker. With cross 1 and feedback 0.5, a left impulse returns left at 1,
    // right at 0.5, then left at 0.25, before tone loss.
    float fl = toneL_.Low(outL), fr = toneR_.Low(outR);
    bufL_[pos_] = inL + feedback_ * ((1.0f - cross_) * fl + cross_ * fr);
    bufR_[pos_] = inR + feedback_ * ((1.0f - cross_) * fr + cross_ * fl);
    if (++pos_ >= bufL_.size()) pos_ = 0;
}

void Echo::Apply(const Stereo& send, Stereo& out, float wet) {
    for (size_t i = 0; i < send.size(); ++i) {
        float l, r;
        Process(send.l[i], send.r[i], l, r);
        out.l[i] += l * wet;
        out.r[i] += r * wet;
    }
}

void Echo::ApplyCircular(const Stereo& send, Stereo& out, float wet, int passes) {
    float l, r;
    // As in the reverb, these rounds fill the buffers and tone filters, and their output is
    // dropped.
    for (int p = 0; p < passes - 1; ++p) {
        for (size_t i = 0; i < send.size(); ++i) Process(send.l[i], send.r[i], l, r);
    }
    Apply(send, out, wet);
}

}  // namespace zem::soundgen
