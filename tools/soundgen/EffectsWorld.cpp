// Effects of the tiles, hazards, upgrades, collectibles and scenery.
#include <array>

#include "EffectKit.h"
#include "audio/SoundNames.h"

namespace zem::soundgen::fx {

namespace {

using namespace sounds;

double Middle(double u) {
    double s = std::sin(kPi * u);
    return s * s;
}
// The square root brings the peak to a quarter of the way, after which the level falls slowly.
double Rising(double u) {
    double s = std::sin(kPi * std::sqrt(u));
    return s * s;
}
double EarlyPeak(double u) {
    // Both branches give 1 at u = 0.15, so the curve has no step. Unlike the sine windows it does
    // not return to zero: about 0.03 is left at u = 1.
    return u < 0.15 ? std::pow(u / 0.15, 2.0) : std::exp(-(u - 0.15) / 0.25);
}

// A short band of noise with a fast decay: the grain of cracks and crackles.
Mono Click(double hz, double tau, Rng& rng) {
    Biquad band = Biquad::BandPass(hz, 4.0);
    // Eight decay times are enough for the tail to die out: a tau of 5 ms gives 40 ms.
    return Synth(tau * 8,
                 [&](double t) { return band.Process(White(rng)) * Perc(t, 0.0004, tau); });
}

Mono Switch(double len, Rng& rng) {
    Mono x(Frames(len), 0.0f);
    Add(x, NoiseSweep(0.18, 1400, 600, 1.5, rng, Middle), 0.0, 0.5);
    Add(x, Knock(0.3, 320, 0.05, rng), 0.17, 0.8);
    Add(x, Knock(0.25, 400, 0.04, rng), 0.24, 0.45);
    return x;
}

Mono Jump(double len, Rng& rng) {
    Mono x(Frames(len), 0.0f);
    Add(x, Knock(0.2, 90, 0.06, rng), 0.0, 0.7);
    Osc a, b;
    Add(x,
        Synth(len,
              [&](double t) {
                  // Rises from 220 Hz towards 700 Hz and passes about 523 Hz after 70 ms.
                  double f = 220 + 480 * (1.0 - std::exp(-t / 0.07));
                  f *= 1.0 + 0.06 * std::sin(kTwoPi * 16.0 * t) * std::exp(-t / 0.15);
                  return (a.Sine(f) + 0.2 * b.Sine(2 * f)) * Perc(t, 0.004, 0.16);
              }),
        0.01, 0.8);
    return x;
}

Mono Slide(double len, Rng& rng) {
    Biquad band = Biquad::BandPass(900, 2.5);
    Osc a;
    return Synth(len, [&](double t) {
        double w = SmoothWindow(t, 0.42, 0.06);
        return w * (0.8 * band.Process(White(rng)) + 0.25 * a.Sine(520 + 120 * t / 0.42));
    });
}

Mono Crack(double len, Rng& rng) {
    Mono x(Frames(len), 0.0f);
    const double times[5] = {0.0, 0.03, 0.055, 0.09, 0.14};
    for (int i = 0; i < 5; ++i) {
        // Random pitch, decay and up to 8 ms of delay keep the clicks from sounding mechanical,
        // while the gain steps down from 1.0 to 0.4.
        Add(x, Click(rng.Range(1800, 3500), rng.Range(0.004, 0.008), rng),
            times[i] + rng.Range(0.0, 0.008), 1.0 - 0.15 * i);
    }
    Osc creak;
    double wander = 0;
    Add(x,
        Synth(0.2,
              [&](double t) {
                  // A leaky random walk: each sample adds a small random step and pulls wander
                  // back by 0.1% of its value, so the pitch strays unevenly around 190 Hz but does
                  // not drift away.
                  wander += (rng.Bipolar() * 0.02 - wander * 0.001);
                  return creak.Sine(190 * (1.0 + wander)) * Perc(t, 0.003, 0.06);
              }),
        0.02, 0.3);
    Biquad lp = Biquad::LowPass(6000, 0.7);
    for (float& v : x) v = lp.Process(v);
    return x;
}

Mono Shatter(double len, Rng& rng) {
    Mono x(Frames(len), 0.0f);
    Add(x, Knock(0.3, 130, 0.07, rng), 0.0, 0.7);
    Biquad band = Biquad::BandPass(2500, 0.8);
    Add(x, Synth(0.5, [&](double t) { return band.Process(White(rng)) * Perc(t, 0.002, 0.12); }),
        0.0, 0.5);
    for (int i = 0; i < 36; ++i) {
        double u = rng.Uniform();
        // Squaring u crowds the shards towards the start: u = 0.5 lands at 0.15 s, so about half
        // of them fall in the first quarter of the 0.6 s.
        double t = 0.6 * u * u;
        // The divisor 0.7 exceeds the latest start of 0.6 s, so the gain stays above zero even for
        // the last shard.
        double gain = 0.35 * (1.0 - t / 0.7) * rng.Range(0.5, 1.0);
        Add(x, Ping(0.4, rng.Range(1500, 5000), rng.Range(0.015, 0.06), 0.1), t, gain);
    }
    Biquad lp = Biquad::LowPass(8000, 0.7);
    for (float& v : x) v = lp.Process(v);
    return x;
}

Mono LaserTurn(double len, Rng& rng) {
    Osc a, b, am;
    Mono x = Synth(len, [&](double t) {
        double f = 300 + 130 * std::min(1.0, t / 0.3);
        double mod = 0.65 + 0.35 * am.Sine(45.0);
        return (a.Sine(f) + 0.2 * b.Sine(2 * f)) * mod * SmoothWindow(t, 0.32, 0.03);
    });
    Add(x, Knock(0.1, 900, 0.008, rng), 0.0, 0.3);
    // The second tick comes at 0.3 s, just when the pitch has reached 430 Hz and stops rising.
    Add(x, Knock(0.1, 800, 0.008, rng), 0.3, 0.3);
    return x;
}

// Seamless: partials are whole multiples of the loop frequency; the noise is periodic.
Mono LaserHum(double len, Rng& rng) {
    const double cycle = 1.0 / len;
    auto snap = [&](double hz) { return std::round(hz / cycle) * cycle; };
    // The pair at 100 and 100.5 Hz beats slowly. They stay apart only if the loop is long enough
    // for snap to give them different cycle counts; at 2 s they make 200 and 201 cycles.
    const double parts[5][2] = {{100, 1.0}, {100.5, 0.5}, {200, 0.45}, {300, 0.25}, {500, 0.1}};
    Osc osc[5], am;
    Mono noise(Frames(len));
    for (float& v : noise) v = White(rng);
    Biquad band = Biquad::BandPass(2000, 4.0);
    ProcessCircular(noise, 3, [&](float v) { return band.Process(v); });
    size_t i = 0;
    return Synth(len, [&](double) {
        double v = 0;
        for (int k = 0; k < 5; ++k) v += parts[k][1] * osc[k].Sine(snap(parts[k][0]));
        // Only the partials pulse; the noise stays level. noise[i++] walks the buffer in step with
        // Synth, which runs over the same Frames(len).
        return v * (1.0 + 0.1 * am.Sine(snap(2.0))) + 0.5 * noise[i++];
    });
}

Mono Burn(double len, Rng& rng) {
    Biquad hp = Biquad::HighPass(3000, 0.7);
    Biquad lp = Biquad::LowPass(9000, 0.7);
    OnePole flutter(40.0);
    Osc fz;
    return Synth(len, [&](double t) {
        // Noise below 40 Hz acts as a slow random level. It is small after the filter, so it is
        // scaled up by 6 and capped at 1; it then moves the sizzle between 0.6 and 1.0 of its
        // strength.
        double crackle = std::min(1.0, std::fabs(flutter.Low(White(rng))) * 6.0);
        double sizzle =
            lp.Process(hp.Process(White(rng))) * Perc(t, 0.01, 0.3) * (0.6 + 0.4 * crackle);
        double tone = fz.Sine(Glide(t, 620, 180, 0.2)) * Perc(t, 0.005, 0.18) * 0.5;
        return sizzle + tone;
    });
}

Mono MagnetForce(double len, Rng&) {
    Osc a, b, c, lfo;
    Biquad lp = Biquad::LowPass(2500, 0.7);
    return Synth(len, [&](double t) {
        // One reading drives both pitch and loudness, so they rise and fall together. Calling Sine
        // twice per frame would double the rate.
        double w = lfo.Sine(7.0);
        double f = (140 + 35 * t / len) * (1.0 + 0.08 * w);
        double env = Adsr(t, 0.25, 0.5, 0.8, 0.85, 0.3) * (0.65 + 0.35 * w);
        double v = a.Sine(f) + 0.35 * b.Sine(2 * f) + 0.12 * c.Sine(3 * f);
        return lp.Process(static_cast<float>(v * env));
    });
}

Mono Laser(double len, Rng&) {
    Osc car, mod;
    Mono shot = Synth(0.35, [&](double t) {
        double f = 320 + 1100 * std::exp(-t / 0.07);
        // Phase modulation at one and a half times the carrier, fading with a 100 ms time
        // constant: the shot starts harsh and clears as it falls from 1420 towards 320 Hz. The
        // division turns radians into cycles.
        double m = std::exp(-t / 0.1) * mod.Sine(1.5 * f) / kTwoPi;
        car.phase += f / kRate;
        return SinCycles(car.phase + m) * Perc(t, 0.002, 0.11);
    });
    Mono x(Frames(len), 0.0f);
    Add(x, shot, 0.0, 1.0);
    // The same shot is reused at 160 and 320 ms as two fading echoes; whatever passes the end of x
    // is dropped.
    Add(x, shot, 0.16, 0.3);
    Add(x, shot, 0.32, 0.12);
    return x;
}

Mono Explosion(double len, Rng& rng) {
    Osc boom;
    Svf lp;
    int counter = 0;
    Mono x = Synth(len, [&](double t) {
        // The cutoff closes from 2650 towards 150 Hz, so the blast darkens as it fades. Updating
        // every 16th sample is fine enough for so slow a move and saves most of the filter setup.
        if ((counter++ & 15) == 0) lp.Set(150 + 2500 * std::exp(-t / 0.25), 0.7);
        double b = boom.Sine(38 + 45 * std::exp(-t / 0.08)) * Perc(t, 0.006, 0.38);
        double n = lp.Process(White(rng)).low * Perc(t, 0.004, 0.45) * 0.8;
        return b + n;
    });
    for (int i = 0; i < 20; ++i) {
        double t = rng.Range(0.05, 0.9);
        // Debris grows quieter the later it starts: a gain of about 0.14 at 0.05 s and 0.015 at
        // 0.9 s.
        Add(x, Knock(0.1, rng.Range(500, 1500), 0.01, rng), t, 0.15 * (1.0 - t));
    }
    Biquad soft = Biquad::LowPass(6000, 0.7);
    for (float& v : x) v = soft.Process(v);
    return x;
}

Mono KnockSound(double len, Rng& rng) {
    Mono x = Knock(len, 240, 0.045, rng);
    Osc body;
    Add(x, Synth(0.2, [&](double t) { return body.Sine(120) * Perc(t, 0.002, 0.05); }), 0.0, 0.4);
    return x;
}

Mono Upgrade(double len, Rng& rng) {
    Mono x(Frames(len), 0.0f);
    const double scale[11] = {523.3,  587.3,  659.3,  784.0,  880.0, 1046.5,
                              1174.7, 1318.5, 1568.0, 1760.0, 2093.0};
    // The notes start 90 ms apart from 0.1 to 1.0 s, so the airy shimmer that enters at 1.1 s
    // follows the last of them.
    for (int i = 0; i < 11; ++i) Add(x, Ping(1.2, scale[i], 0.5, 0.25), 0.1 + 0.09 * i, 0.5);
    const double pad[5] = {261.6, 392.0, 523.3, 659.3, 784.0};
    for (double f : pad) {
        Osc a, b;
        Add(x,
            Synth(len,
                  [&](double t) {
                      return (a.Sine(f) + b.Sine(f * 1.003)) * Adsr(t, 1.0, 1.0, 0.7, 2.0, 1.2);
                  }),
            0.0, 0.1);
    }
    Biquad air = Biquad::HighPass(7000, 0.7);
    Add(x,
        Synth(1.0, [&](double t) { return air.Process(White(rng)) * SmoothWindow(t, 1.0, 0.3); }),
        1.1, 0.03);
    Osc whoom;
    Add(x,
        Synth(1.2,
              [&](double t) { return whoom.Sine(Glide(t, 65, 98, 0.3)) * Perc(t, 0.05, 0.6); }),
        0.0, 0.5);
    return x;
}

Mono UpgradePortalA(double len, Rng& rng) {
    Osc boom;
    Svf lp;
    int counter = 0;
    Mono x = Synth(len, [&](double t) {
        if ((counter++ & 15) == 0) lp.Set(120 + 700 * std::exp(-t / 0.2), 0.7);
        return boom.Sine(Glide(t, 90, 55, 0.05)) * Perc(t, 0.004, 0.45) +
               0.6 * lp.Process(White(rng)).low * Perc(t, 0.003, 0.25);
    });
    // Each row is a ratio to 130.8 Hz and a gain. The upper ratios are not whole numbers, which
    // gives the sound of a struck bar or bell rather than a string.
    const double ratios[4][2] = {{1.0, 0.3}, {2.76, 0.15}, {5.4, 0.08}, {8.93, 0.04}};
    for (const auto& r : ratios) {
        Osc o;
        double f = 130.8 * r[0];
        // Dividing the decay by the ratio lets high partials die first, as in struck metal: 0.9 s
        // for the lowest, 0.33 s at 2.76 and 0.1 s at 8.93.
        Add(x, Synth(len, [&](double t) { return o.Sine(f) * Perc(t, 0.004, 0.9 / r[0]); }), 0.0,
            r[1]);
    }
    return x;
}

Mono UpgradePortalB(double len, Rng& rng) {
    Mono x = NoiseSweep(len, 600, 6000, 2.0, rng, Rising);
    // Scaled before the notes are added, so only the noise is turned down.
    Scale(x, 0.4);
    const double notes[4] = {784.0, 1046.5, 1174.7, 1568.0};
    for (int i = 0; i < 4; ++i) Add(x, Ping(2.0, notes[i], 0.8, 0.2), 0.2 + 0.1 * i, 0.4);
    for (double f : {523.3, 784.0}) {
        Osc a;
        Add(x, Synth(len, [&](double t) { return a.Sine(f) * Adsr(t, 0.5, 0.8, 0.6, 1.4, 0.8); }),
            0.0, 0.2);
    }
    return x;
}

Mono Propeller(double len, Rng& rng) {
    Osc saw, blade;
    Svf lp;
    // Both cutoffs are fixed, so one Set before the synthesis is enough.
    lp.Set(700, 0.8);
    Svf air;
    air.Set(500, 0.7);
    return Synth(len, [&](double t) {
        double u = t / len;
        double f = 95.0 * (1.0 + 0.06 * (0.5 - u));
        double b = 0.5 + 0.5 * blade.Sine(24.0);
        // Squaring narrows the peaks, so that each blade pass is a short swell with a longer lull;
        // 0.35 is the floor between passes.
        double am = 0.35 + 0.65 * b * b;
        double v = lp.Process(saw.Saw(f)).low + 0.25 * air.Process(White(rng)).low;
        return v * am * SmoothWindow(t, len, 0.25);
    });
}

Mono Firework(double len, Rng& rng) {
    Mono x(Frames(len), 0.0f);
    Osc whistle;
    Add(x,
        Synth(0.6,
              [&](double t) {
                  double f = (900 + 1200 * t / 0.6) * (1.0 + 0.015 * std::sin(kTwoPi * 9.0 * t));
                  return whistle.Sine(f) * SmoothWindow(t, 0.6, 0.1);
              }),
        0.0, 0.18);
    Biquad lp = Biquad::LowPass(1500, 0.7);
    Osc pop;
    // The pop starts at 0.62 s, 20 ms after the whistle has ended.
    Add(x,
        Synth(0.3,
              [&](double t) {
                  return lp.Process(White(rng)) * Perc(t, 0.002, 0.06) * 0.8 +
                         pop.Sine(110) * Perc(t, 0.002, 0.08) * 0.6;
              }),
        0.62);
    for (int i = 0; i < 45; ++i) {
        double u = rng.Uniform();
        // Sparks start between 0.7 and 2.0 s and crowd towards 0.7; u = 0.5 gives 1.025 s. The 1.5
        // in the gain is wider than this 1.3 s spread, so the last ones are faint but not silent.
        double t = 0.7 + 1.3 * u * u;
        Add(x, Ping(0.2, rng.Range(2500, 7000), rng.Range(0.01, 0.03), 0.05), t,
            0.25 * (1.0 - (t - 0.7) / 1.5));
    }
    Biquad soft = Biquad::LowPass(9000, 0.7);
    for (float& v : x) v = soft.Process(v);
    return x;
}

Mono Bonfire(double len, Rng& rng) {
    Mono x = NoiseSweep(len, 200, 1400, 0.9, rng, EarlyPeak);
    Scale(x, 0.8);
    Biquad lp = Biquad::LowPass(250, 0.7);
    Add(x,
        Synth(len,
              [&](double t) {
                  return lp.Process(White(rng)) * Adsr(t, 0.3, 0.6, 0.6, 1.4, 0.6) * 1.5;
              }),
        0.0, 0.4);
    for (int i = 0; i < 30; ++i) {
        Add(x, Click(rng.Range(1500, 4000), rng.Range(0.003, 0.006), rng), rng.Range(0.2, 2.0),
            rng.Range(0.1, 0.3));
    }
    return x;
}

// start and length are in seconds, f0 and f1 in Hz. trill is how far the pitch swings to each
// side, also in Hz, and 0 turns it off.
struct ChirpSyllable {
    double start, length, f0, f1, trill;
};

Mono Chirp(double len, const std::vector<ChirpSyllable>& syllables) {
    Mono x(Frames(len), 0.0f);
    for (const ChirpSyllable& s : syllables) {
        Osc a, b;
        Add(x,
            Synth(s.length,
                  [&](double t) {
                      double f = s.f0 + (s.f1 - s.f0) * t / s.length;
                      f += s.trill * std::sin(kTwoPi * 45.0 * t);
                      return (a.Sine(f) + 0.15 * b.Sine(2 * f)) *
                             SmoothWindow(t, s.length, s.length * 0.3);
                  }),
            s.start);
    }
    return x;
}

Mono BirdChirp(double len, Rng& rng, int variant) {
    // Drawn once per call, so the pitches given in the syllable lists move together by at most 5%
    // and keep their intervals.
    double k = rng.Range(0.95, 1.05);
    switch (variant) {
        case 0:
            return Chirp(len, {{0.0, 0.06, 4200 * k, 3000 * k, 0},
                               {0.1, 0.06, 4300 * k, 3100 * k, 0},
                               {0.2, 0.07, 4100 * k, 2900 * k, 0}});
        case 1:
            return Chirp(len, {{0.0, 0.08, 2600 * k, 3800 * k, 0},
                               {0.12, 0.08, 2700 * k, 3900 * k, 0},
                               {0.24, 0.15, 3400 * k, 3400 * k, 300}});
        case 2: {
            Osc a;
            return Synth(len, [&](double t) {
                double w = SmoothWindow(t - 0.02, 0.25, 0.05);
                double f = (3000 - 800 * t) * k + 600 * std::sin(kTwoPi * 12.0 * t);
                return a.Sine(f) * w;
            });
        }
        // Also taken for any variant outside 0 to 2. Syllables start every 60 ms and last 35 ms,
        // alternating between a glide from 3600 to 3500 Hz and one from 3000 to 2900 Hz, before k
        // is applied.
        default: {
            std::vector<ChirpSyllable> s;
            for (int i = 0; i < 4; ++i)
                s.push_back(
                    {0.06 * i, 0.035, (i % 2 ? 3000 : 3600) * k, (i % 2 ? 2900 : 3500) * k, 0});
            return Chirp(len, s);
        }
    }
}

}  // namespace

// Searched after PlayerAndUiRecipes, so a name present in both tables would resolve to the other
// one. A name must match the one in SoundInfo exactly, or RenderEffect throws.
const std::vector<Recipe>& WorldRecipes() {
    static const std::vector<Recipe> recipes = {
        {kSwitch, Switch, 0.1, 0.3},
        {kJump, Jump, 0.1, 0.3},
        {kSlide, Slide, 0.1, 0.3},
        {kCrack, Crack, 0.08, 0.2},
        {kShatter, Shatter, 0.18, 0.4},
        {kLaserTurn, LaserTurn, 0.08, 0.2},
        {kLaserHum, LaserHum, 0.1, 0.3},
        {kBurn, Burn, 0.12, 0.3},
        {kMagnetForce, MagnetForce, 0.12, 0.3},
        {kLaser, Laser, 0.15, 0.4},
        {kExplosion, Explosion, 0.2, 0.5},
        {kKnock, KnockSound, 0.08, 0.2},
        {kUpgrade, Upgrade, 0.35, 0.7},
        {kUpgradePortalA, UpgradePortalA, 0.25, 0.6},
        {kUpgradePortalB, UpgradePortalB, 0.3, 0.7},
        {kPropeller, Propeller, 0.1, 0.3},
        {kFirework, Firework, 0.25, 0.6},
        {kBonfire, Bonfire, 0.15, 0.4},
        {kBirdChirp01, [](double s, Rng& r) { return BirdChirp(s, r, 0); }, 0.2, 0.5},
        {kBirdChirp02, [](double s, Rng& r) { return BirdChirp(s, r, 1); }, 0.2, 0.5},
        {kBirdChirp03, [](double s, Rng& r) { return BirdChirp(s, r, 2); }, 0.2, 0.5},
        {kBirdChirp04, [](double s, Rng& r) { return BirdChirp(s, r, 3); }, 0.2, 0.5},
    };
    return recipes;
}

}  // namespace zem::soundgen::fx
