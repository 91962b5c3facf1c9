// Building blocks for the one-shot effects: per-sample synthesis into a buffer, glides,
// mallet tones, filtered noise, and the shared finishing chain (a little room, soft top end,
// faded edges, peaks at -3 dBFS).
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "Dsp.h"

namespace zem::soundgen::fx {

inline constexpr double kEffectPeak = 0.7079;  // -3 dBFS

struct Recipe {
    std::string_view name;
    Mono (*render)(double seconds, Rng& rng);
    double room = 0.15;     // reverb wet amount
    double roomSize = 0.3;  // 0 small .. 1 large
};

const std::vector<Recipe>& PlayerAndUiRecipes();
const std::vector<Recipe>& WorldRecipes();

// Calls f(t) for each frame of `seconds` and returns the samples.
template <typename F>
Mono Synth(double seconds, F&& f) {
    Mono out(Frames(seconds));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(f(double(i) / kRate));
    return out;
}

// Adds src into dst at `at` seconds; anything past dst's end is dropped.
inline void Add(Mono& dst, const Mono& src, double at, double gain = 1.0) {
    size_t o = Frames(at);
    for (size_t i = 0; i < src.size() && o + i < dst.size(); ++i)
        dst[o + i] += static_cast<float>(src[i] * gain);
}

// Exponential glide from f0 towards f1 with time constant tau.
inline double Glide(double t, double f0, double f1, double tau) {
    return f1 + (f0 - f1) * std::exp(-t / tau);
}

struct Osc {
    double phase = 0;
    float Sine(double hz) {
        phase += hz / kRate;
        return SinCycles(phase);
    }
    float Saw(double hz) {
        phase += hz / kRate;
        return PolyBlepSaw(phase, hz / kRate);
    }
};

inline float White(Rng& r) {
    return static_cast<float>(r.Bipolar());
}

// A soft mallet tone: a few harmonic partials decaying at different rates.
Mono Ping(double seconds, double hz, double tau, double brightness = 0.3);
// A woody knock: pitch-dropping sine with an inharmonic overtone and a noise tick.
Mono Knock(double seconds, double hz, double tau, Rng& rng);
// Band-passed noise whose centre glides from f0 to f1 under a window env(t) in 0..1.
Mono NoiseSweep(double seconds, double f0, double f1, double q, Rng& rng, double (*env)(double u));

// One-shots: high-pass, gentle top roll-off, room, faded edges, peak normalised.
void Finish(Mono& x, double room, double roomSize);
// Seamless loops: the same chain run as a periodic process, no fades.
void FinishLoop(Mono& x, double room, double roomSize);

}  // namespace zem::soundgen::fx
