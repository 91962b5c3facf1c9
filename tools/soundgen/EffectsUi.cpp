// Effects of the sound manager, the player character, portals and the final field.
#include <array>

#include "EffectKit.h"
#include "audio/SoundNames.h"

namespace zem::soundgen::fx {

namespace {

using namespace sounds;

// A soft thud of the cube landing on a field; variants differ in body pitch and tap colour.
Mono Step(double len, Rng& rng, int variant) {
    // Indexed by variant without a check, so callers must pass 0 to 3.
    static const double kBody[4] = {150, 165, 140, 176};
    static const double kTap[4] = {1800, 2100, 1600, 2400};
    double f0 = kBody[variant] * rng.Range(0.99, 1.01);
    Osc body, over;
    Biquad tap = Biquad::BandPass(kTap[variant], 1.2);
    Biquad soft = Biquad::LowPass(5000, 0.7);
    return Synth(len, [&](double t) {
        // The body starts at one and a half times its pitch and drops with a 12 ms time constant,
        // which gives the landing its thump; 150 Hz starts at 225.
        double f = f0 * (1.0 + 0.5 * std::exp(-t / 0.012));
        double v = body.Sine(f) * Perc(t, 0.0015, 0.045) +
                   0.2 * over.Sine(2.3 * f) * Perc(t, 0.001, 0.015);
        double n = soft.Process(tap.Process(White(rng))) * Perc(t, 0.0008, 0.01) * 0.6;
        return v + n;
    });
}

// Two rounded mallet notes, the second a fifth or fourth away.
Mono TwoNotes(double len, double f1, double f2, double gap, double tau) {
    Mono x(Frames(len), 0.0f);
    Add(x, Ping(len, f1, tau, 0.25), 0.0, 0.8);
    // The second note is shortened by the gap so that it ends with the buffer; len must therefore
    // be longer than gap.
    Add(x, Ping(len - gap, f2, tau, 0.2), gap, 0.65);
    return x;
}

// A quiet sine rising from 280 to 330 Hz lies under the first note and gives it weight, while the
// notes climb a fifth from 587.3 to 880 Hz.
Mono TileActivated(double len, Rng&) {
    Mono x = TwoNotes(len, 587.3, 880.0, 0.06, 0.14);
    Osc body;
    Add(x,
        Synth(0.2,
              [&](double t) { return body.Sine(Glide(t, 280, 330, 0.02)) * Perc(t, 0.003, 0.05); }),
        0.0, 0.35);
    return x;
}

// Squared-sine window whose exponent above 1 delays the peak: u to the power 1.6 reaches one half
// at u of about 0.65. It starts and ends at zero, so noise under it has no hard edges.
double RiseLate(double u) {
    double s = std::sin(kPi * std::pow(u, 1.6));
    return s * s;
}
// An exponent below 1 brings the peak forward, to u of about 0.31, and leaves a long tail.
double RiseEarly(double u) {
    double s = std::sin(kPi * std::pow(u, 0.6));
    return s * s;
}
double Middle(double u) {
    double s = std::sin(kPi * u);
    return s * s;
}

// Two noise sweeps under one envelope; the second runs an octave higher, narrower and quieter, and
// draws fresh noise from rng, so it is a separate layer and not a copy.
Mono Woosh(double len, Rng& rng, double f0, double f1, double (*env)(double)) {
    Mono x = NoiseSweep(len, f0, f1, 1.1, rng, env);
    Add(x, NoiseSweep(len, f0 * 2, f1 * 2, 2.0, rng, env), 0.0, 0.35);
    return x;
}

Mono Button(double len, Rng&) {
    Osc a, b;
    return Synth(len, [&](double t) {
        double f = Glide(t, 1300, 950, 0.008);
        return a.Sine(f) * Perc(t, 0.0008, 0.02) + 0.12 * b.Sine(2 * f) * Perc(t, 0.0008, 0.008);
    });
}

Mono Star(double len, Rng& rng) {
    Mono x(Frames(len), 0.0f);
    const double notes[4] = {1046.5, 1318.5, 1568.0, 2093.0};
    // The notes start 70 ms apart at gains 0.8, 0.74, 0.68 and 0.62. Each is rendered at the full
    // length, and Add drops the part that runs past the end.
    for (int i = 0; i < 4; ++i) Add(x, Ping(len, notes[i], 0.35, 0.2), 0.07 * i, 0.8 - 0.06 * i);
    Biquad air = Biquad::HighPass(6000, 0.7);
    Add(x, Synth(0.5, [&](double t) { return air.Process(White(rng)) * Perc(t, 0.005, 0.12); }),
        0.0, 0.05);
    return x;
}

Mono PlayerArrive(double len, Rng& rng) {
    Osc a, b, c, vib;
    Mono x = Synth(len, [&](double t) {
        double u = std::min(1.0, t / 1.3);
        // The rise stops at 1.3 s, at 220 * 2^1.6 or about 667 Hz; the exponent 0.7 makes it climb
        // faster at first.
        double f = 220.0 * std::pow(2.0, 1.6 * std::pow(u, 0.7));
        f *= 1.0 + 0.01 * vib.Sine(5.0);
        // Both branches give 1 at 0.9 s, so the swell turns into the decay without a jump.
        double env = t < 0.9 ? std::pow(t / 0.9, 2.0) : std::exp(-(t - 0.9) / 0.25);
        return env * (a.Sine(f) + 0.4 * b.Sine(1.5 * f) + 0.25 * c.Sine(2 * f));
    });
    Scale(x, 0.5);
    Add(x, NoiseSweep(1.4, 400, 3000, 1.5, rng, RiseLate), 0.0, 0.4);
    Add(x, Knock(0.4, 180, 0.05, rng), 1.3, 0.8);
    return x;
}

// One hummed syllable: a gliding voice with a little vibrato.
Mono Syllable(double len, double f0, double f1) {
    Osc a, b, c, vib;
    Biquad lp = Biquad::LowPass(1800, 0.7);
    return Synth(len, [&](double t) {
        double f = (f0 + (f1 - f0) * t / len) * (1.0 + 0.02 * vib.Sine(6.0));
        double v = a.Sine(f) + 0.35 * b.Sine(2 * f) + 0.12 * c.Sine(3 * f);
        return lp.Process(static_cast<float>(v * SmoothWindow(t, len, 0.06)));
    });
}

// A rising syllable, then a longer falling one. The first ends at 0.44 s, which leaves 60 ms of
// silence before the second.
Mono Idle(double len, Rng&) {
    Mono x(Frames(len), 0.0f);
    Add(x, Syllable(0.42, 330, 392), 0.02);
    Add(x, Syllable(0.55, 370, 294), 0.5);
    return x;
}

Mono NoStep(double len, Rng&) {
    Mono x(Frames(len), 0.0f);
    auto bonk = [](double f0) {
        Osc a, b;
        Biquad lp = Biquad::LowPass(2000, 0.7);
        // The oscillators and the filter are captured by copy and must change from sample to
        // sample, hence mutable; each bonk starts with fresh state.
        return Synth(0.2, [=](double t) mutable {
            double f = Glide(t, f0, f0 * 0.85, 0.04);
            double v =
                a.Sine(f) * Perc(t, 0.002, 0.06) + 0.2 * b.Sine(2 * f) * Perc(t, 0.002, 0.03);
            return lp.Process(static_cast<float>(v));
        });
    };
    Add(x, bonk(210), 0.0);
    Add(x, bonk(175), 0.13, 0.9);
    return x;
}

Mono Drop(double len, Rng& rng) {
    Osc a, b, vib;
    Svf air;
    air.Set(800, 0.7);
    return Synth(len, [&](double t) {
        double f = (160 + 790 * std::exp(-t / 0.25)) * (1.0 + 0.015 * vib.Sine(7.0));
        double env = SmoothWindow(t, 0.85, 0.04) * (1.0 - 0.5 * t);
        return env * (a.Sine(f) + 0.15 * b.Sine(2 * f) + 0.15 * air.Process(White(rng)).low);
    });
}

Mono Undo(double len, Rng& rng) {
    Osc a, trem;
    Mono x = Synth(len, [&](double t) {
        // Slides down a fifth, from 660 to 440 Hz, in 0.3 s and then holds.
        double f = 660.0 * std::pow(440.0 / 660.0, std::min(1.0, t / 0.3));
        double am = 1.0 - 0.4 * (0.5 + 0.5 * trem.Sine(28.0));
        return a.Sine(f) * am * SmoothWindow(t, 0.42, 0.04);
    });
    Add(x, NoiseSweep(0.42, 2500, 700, 1.5, rng, Middle), 0.0, 0.3);
    return x;
}

Mono Final(double len, Rng& rng) {
    Mono x(Frames(len), 0.0f);
    const double arp[5] = {523.3, 659.3, 784.0, 1046.5, 1318.5};
    for (int i = 0; i < 5; ++i) Add(x, Ping(len, arp[i], 0.6, 0.25), 0.07 * i, 0.55);
    const double pad[4] = {261.6, 392.0, 523.3, 659.3};
    for (double f : pad) {
        // The 0.2% detune makes the pair beat slowly: at 261.6 Hz about once in two seconds, at
        // 659.3 Hz about 1.3 times a second.
        Osc a, b;
        Add(x,
            Synth(len,
                  [&](double t) { return (a.Sine(f) + b.Sine(f * 1.002)) * Perc(t, 0.25, 1.1); }),
            0.05, 0.12);
    }
    const double sparkle[5] = {2093.0, 2349.3, 2637.0, 3136.0, 3520.0};
    for (int i = 0; i < 8; ++i) {
        Add(x, Ping(0.4, sparkle[rng.Int(0, 5)], 0.15, 0.1), rng.Range(0.3, 1.2), 0.15);
    }
    return x;
}

Mono PortalSwell(double len, Rng& rng, double f0, double f1, double n0, double n1) {
    Osc a, b, wob;
    Mono x = Synth(len, [&](double t) {
        double u = t / len;
        // The square root moves much of the glide to the front: from 196 to 294 Hz, half of the
        // interval is done after a quarter of the time, at 240 Hz.
        double f = f0 * std::pow(f1 / f0, std::sqrt(u)) * (1.0 + 0.01 * wob.Sine(6.0));
        double env = std::pow(std::sin(kPi * u), 1.5);
        return env * (a.Sine(f) + 0.3 * b.Sine(2 * f));
    });
    Add(x, NoiseSweep(len, n0, n1, 2.0, rng, Middle), 0.0, 0.3);
    return x;
}

Mono PortalIntro(double len, Rng& rng, double root, const std::array<double, 4>& notes) {
    Mono x(Frames(len), 0.0f);
    Osc a, b;
    Add(x,
        Synth(len,
              [&](double t) {
                  return (a.Sine(root) + 0.6 * b.Sine(root * 1.5)) *
                         Adsr(t, 0.6, 0.8, 0.6, 1.2, 0.9);
              }),
        0.0, 0.35);
    for (int i = 0; i < 4; ++i) Add(x, Ping(len, notes[i], 0.45, 0.2), 0.4 + 0.15 * i, 0.4);
    Add(x, NoiseSweep(1.6, 800, 5000, 3.0, rng, Middle), 0.1, 0.15);
    return x;
}

Mono PortalBeam(double len, Rng& rng) {
    Osc car, mod;
    Mono x = Synth(len, [&](double t) {
        double f = 200.0 * std::pow(4.0, std::min(1.0, t / 1.0));
        double index = 1.2 * std::exp(-t / 0.5);
        // The modulation index is in radians and SinCycles counts cycles, hence the division by
        // two pi. As the index decays, the tone loses its overtones.
        double m = index * mod.Sine(2.0 * f) / kTwoPi;
        // The phase is advanced by hand because m must shift only the current reading; added to
        // car.phase it would pile up.
        car.phase += f / kRate;
        double env = SmoothWindow(t, 1.4, 0.1);
        return SinCycles(car.phase + m) * env;
    });
    Add(x, NoiseSweep(1.4, 500, 4000, 2.0, rng, Middle), 0.0, 0.3);
    const double sparkle[3] = {2637.0, 3136.0, 3951.1};
    for (int i = 0; i < 3; ++i) Add(x, Ping(0.4, sparkle[i], 0.12, 0.1), 1.0 + 0.1 * i, 0.2);
    return x;
}

// Seamless: every partial and modulation completes whole cycles in the loop.
Mono PortalHum(double len, Rng& rng) {
    const double cycle = 1.0 / len;
    // Rounds to a whole number of cycles per loop. In a 2 s loop the step is 0.5 Hz, so 110.5
    // stays and 330.25 becomes 330.5.
    auto snap = [&](double hz) { return std::round(hz / cycle) * cycle; };
    const double parts[5][2] = {{110, 1.0}, {110.5, 0.6}, {165, 0.3}, {220, 0.25}, {330.25, 0.08}};
    Osc osc[5], am;
    Mono noise(Frames(len));
    for (float& v : noise) v = White(rng);
    Biquad band = Biquad::BandPass(440, 3.0);
    ProcessCircular(noise, 3, [&](float v) { return band.Process(v); });
    size_t i = 0;
    return Synth(len, [&](double) {
        double v = 0;
        for (int k = 0; k < 5; ++k) v += parts[k][1] * osc[k].Sine(snap(parts[k][0]));
        double mod = 1.0 + 0.15 * am.Sine(snap(0.5));
        // noise has Frames(len) samples and Synth calls this once for each of the same number of
        // frames, so the index stays inside.
        return (v + 0.6 * noise[i++]) * mod;
    });
}

Mono TutorialShow(double len, Rng&) {
    return TwoNotes(len, 659.3, 880.0, 0.08, 0.12);
}
// The notes of TutorialShow in reverse order, so hiding falls where showing rises.
Mono TutorialHide(double len, Rng&) {
    return TwoNotes(len, 880.0, 659.3, 0.08, 0.1);
}

}  // namespace

// The table is built on the first call and must stay unchanged afterwards, since FindRecipe hands
// out pointers into it. Captureless lambdas fit the plain function pointer and fix the extra
// arguments, such as the Step variant.
const std::vector<Recipe>& PlayerAndUiRecipes() {
    static const std::vector<Recipe> recipes = {
        {kStep01, [](double s, Rng& r) { return Step(s, r, 0); }, 0.06, 0.2},
        {kStep02, [](double s, Rng& r) { return Step(s, r, 1); }, 0.06, 0.2},
        {kStep03, [](double s, Rng& r) { return Step(s, r, 2); }, 0.06, 0.2},
        {kStep04, [](double s, Rng& r) { return Step(s, r, 3); }, 0.06, 0.2},
        {kTileActivated, TileActivated, 0.15, 0.3},
        {kWooshIn, [](double s, Rng& r) { return Woosh(s, r, 300, 2400, RiseLate); }, 0.12, 0.4},
        {kWooshOut, [](double s, Rng& r) { return Woosh(s, r, 2400, 300, RiseEarly); }, 0.12, 0.4},
        {kWooshMenu, [](double s, Rng& r) { return Woosh(s, r, 700, 1800, Middle); }, 0.1, 0.3},
        {kButton, Button, 0.05, 0.15},
        {kStar, Star, 0.3, 0.6},
        {kPlayerArrive, PlayerArrive, 0.25, 0.5},
        {kIdle, Idle, 0.1, 0.3},
        {kNoStep, NoStep, 0.08, 0.2},
        {kDrop, Drop, 0.15, 0.4},
        {kUndo, Undo, 0.15, 0.3},
        {kFinal, Final, 0.35, 0.7},
        {kFinalPortalNear, [](double s, Rng& r) { return PortalSwell(s, r, 196, 294, 400, 2000); },
         0.25, 0.5},
        {kFinalPortalLeave, [](double s, Rng& r) { return PortalSwell(s, r, 294, 180, 2000, 400); },
         0.25, 0.5},
        {kPortalIntro01,
         [](double s, Rng& r) {
             return PortalIntro(s, r, 110.0, {880.0, 1046.5, 1318.5, 1760.0});
         },
         0.3, 0.6},
        {kPortalIntro02,
         [](double s, Rng& r) {
             return PortalIntro(s, r, 123.5, {987.8, 1174.7, 1480.0, 1975.5});
         },
         0.3, 0.6},
        {kPortalBeam, PortalBeam, 0.3, 0.6},
        {kPortalHum, PortalHum, 0.15, 0.4},
        {kTutorialShow, TutorialShow, 0.15, 0.3},
        {kTutorialHide, TutorialHide, 0.15, 0.3},
    };
    return recipes;
}

}  // namespace zem::soundgen::fx
