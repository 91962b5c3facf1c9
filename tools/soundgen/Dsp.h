// Small synthesis toolkit for the sound generator: seeded noise, table oscillators, filters,
// envelopes, room reverb and echo. Everything is deterministic for a given seed.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace zem::soundgen {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<float>;

struct Stereo {
    Mono l, r;
    Stereo() = default;
    explicit Stereo(size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
    size_t size() const { return l.size(); }
    void Resize(size_t frames) {
        l.resize(frames, 0.0f);
        r.resize(frames, 0.0f);
    }
};

inline size_t Frames(double seconds) {
    return static_cast<size_t>(seconds * kRate + 0.5);
}
inline double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
inline double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
inline double GainToDb(double g) {
    return 20.0 * std::log10(g > 1e-12 ? g : 1e-12);
}

// splitmix64: tiny, fast and fully reproducible across platforms.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    // Whole number in [a, b).
    int Int(int a, int b) { return b <= a ? a : a + static_cast<int>(Next() % uint64_t(b - a)); }
    bool Chance(double p) { return Uniform() < p; }
    double Bipolar() { return 2.0 * Uniform() - 1.0; }
    // Seeds a child generator so that adding draws in one part does not shift another.
    Rng Fork(uint64_t salt) { return Rng(Next() ^ (salt * 0x2545F4914F6CDD1Dull)); }

  private:
    uint64_t state_;
};

uint64_t HashName(const char* text);

// Sine of a phase given in cycles, from a table with linear interpolation (error ~1e-7).
float SinCycles(double phase);

// Band-limited sawtooth with a polyBLEP correction; phase in cycles, dt = frequency / rate.
inline float PolyBlepSaw(double phase, double dt) {
    double p = phase - std::floor(phase);
    double v = 2.0 * p - 1.0;
    if (p < dt) {
        double t = p / dt;
        v -= t + t - t * t - 1.0;
    } else if (p > 1.0 - dt) {
        double t = (p - 1.0) / dt;
        v -= t * t + t + t + 1.0;
    }
    return static_cast<float>(v);
}

// Biquad (RBJ cookbook), transposed direct form II in double precision.
class Biquad {
  public:
    static Biquad LowPass(double hz, double q = 0.7071);
    static Biquad HighPass(double hz, double q = 0.7071);
    static Biquad BandPass(double hz, double q);  // 0 dB peak gain
    static Biquad Peak(double hz, double q, double db);
    static Biquad LowShelf(double hz, double db);
    static Biquad HighShelf(double hz, double db);
    static Biquad FromCoefficients(double b0, double b1, double b2, double a1, double a2);

    float Process(float x) {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }
    void Reset() { z1_ = z2_ = 0.0; }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// State-variable filter (topology-preserving transform); safe to sweep every sample.
class Svf {
  public:
    void Set(double hz, double q) {
        hz = std::fmin(std::fmax(hz, 10.0), kRate * 0.45);
        g_ = std::tan(kPi * hz / kRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }
    struct Out {
        float low, band, high;
    };
    Out Process(float x) {
        double v3 = x - ic2_;
        double v1 = a1_ * (ic1_ + g_ * v3);
        double v2 = ic2_ + g_ * v1;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {static_cast<float>(v2), static_cast<float>(v1),
                static_cast<float>(x - k_ * v1 - v2)};
    }

  private:
    double g_ = 0.1, k_ = 1.4, a1_ = 1.0;
    double ic1_ = 0, ic2_ = 0;
};

class OnePole {
  public:
    explicit OnePole(double hz = 1000.0) { Set(hz); }
    void Set(double hz) { a_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
    float Low(float x) { return static_cast<float>(y_ += a_ * (x - y_)); }
    float High(float x) { return x - Low(x); }

  private:
    double a_ = 0.1, y_ = 0.0;
};

// --- Envelopes (closed forms of time) -----------------------------------------------------

// Attack-decay-sustain-release: gate is on for `hold` seconds, then releases.
double Adsr(double t, double attack, double decay, double sustain, double hold, double release);
// Linear rise over `attack`, then exponential decay with time constant `tau`.
inline double Perc(double t, double attack, double tau) {
    if (t < 0) return 0.0;
    if (t < attack) {
        double x = t / attack;
        return x * x * (3.0 - 2.0 * x);
    }
    return std::exp(-(t - attack) / tau);
}
// Raised-cosine window: 0 at 0 and at len, 1 in the middle after `edge` seconds.
double SmoothWindow(double t, double len, double edge);

// --- Buffer helpers ------------------------------------------------------------------------

void FadeIn(Mono& x, double seconds);
void FadeOut(Mono& x, double seconds);
void FadeIn(Stereo& x, double seconds);
void FadeOut(Stereo& x, double seconds);
float Peak(const Mono& x);
float Peak(const Stereo& x);
void Scale(Mono& x, double gain);
void Scale(Stereo& x, double gain);
// Adds src into dst starting at frame `at` (dst grows if needed).
void MixInto(Mono& dst, const Mono& src, size_t at, float gain = 1.0f);
void MixInto(Stereo& dst, const Stereo& src, size_t at, float gain = 1.0f);
// Folds everything past `period` frames back onto the start: content that rings over the
// loop point continues at the beginning.
void FoldCircular(Mono& x, size_t period);
void FoldCircular(Stereo& x, size_t period);
// Equal-power pan, -1 left .. +1 right.
inline void PanGains(double pan, float& gl, float& gr) {
    double a = (pan + 1.0) * 0.25 * kPi;
    gl = static_cast<float>(std::cos(a) * 1.41421356);
    gr = static_cast<float>(std::sin(a) * 1.41421356);
}
// Memoryless soft limiter: transparent below `knee`, approaches `ceiling` asymptotically.
float SoftClip(float x, float knee, float ceiling);

// Rotates a periodic signal so that it starts where it is quietest and slowest (the loop point
// then meets the least codec error). Only for loops whose start point carries no meaning.
void RotateToQuietestPoint(std::vector<Mono*> channels);

// Runs a stateful per-sample process over a periodic signal until its state has settled
// (`passes` times round), so that the result is itself periodic with no seam.
void ProcessCircular(Mono& x, int passes, const std::function<float(float)>& fn);

// --- Room reverb (Schroeder/Moorer comb + allpass network, stereo) -----------------------

class Reverb {
  public:
    // size 0..1 (longer decay), damp 0..1 (darker tail).
    Reverb(double size, double damp, double width = 1.0, double predelaySeconds = 0.0);
    // Mono in, stereo wet out.
    void Process(float in, float& outL, float& outR);
    // Adds the wet signal of `send` into `out`, linear (tail past the end is dropped).
    void Apply(const Stereo& send, Stereo& out, float wet);
    // Same, for a periodic signal: the tail wraps round the loop point.
    void ApplyCircular(const Stereo& send, Stereo& out, float wet, int passes = 3);

  private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    float CombStep(Comb& c, float in);
    float AllpassStep(Allpass& a, float in);
    Comb combL_[8], combR_[8];
    Allpass apL_[4], apR_[4];
    std::vector<float> pre_;
    size_t prePos_ = 0;
    float feedback_, damp1_, damp2_, width_;
    OnePole inputTone_{6000.0};
};

// Stereo feedback echo with a darkening loop (ping-pong when cross > 0).
class Echo {
  public:
    Echo(double seconds, double feedback, double toneHz, double cross);
    void Process(float inL, float inR, float& outL, float& outR);
    void Apply(const Stereo& send, Stereo& out, float wet);
    void ApplyCircular(const Stereo& send, Stereo& out, float wet, int passes = 4);

  private:
    std::vector<float> bufL_, bufR_;
    size_t pos_ = 0;
    float feedback_, cross_;
    OnePole toneL_, toneR_;
};

}  // namespace zem::soundgen
