/*
 * Turns one note at a time into sound by evaluating a small synthesis function for each frame and
 * mixing the result into a shared stereo buffer. RenderNote picks the function for a voice; that
 * function sets up its phases, filters and noise source as locals, then hands a lambda to Emit or
 * EmitStereo, which grows the buffer and calls the lambda once per frame. The lambdas advance
 * their phases and filter states on each call, so frames have to be visited in order and without
 * gaps. Nothing is kept between notes, and voices that use noise draw it from the given seed.
 */
#include "Instruments.h"

#include <algorithm>

namespace zem::soundgen {

namespace {

// Calls sample(t) for every frame of `seconds` from the note start and adds the result,
// panned, into out.
template <typename F>
void Emit(Stereo& out, const Note& n, double seconds, double pan, F&& sample) {
    // Both values become unsigned frame counts, so the note start and the duration passed in must
    // not be negative.
    size_t start = Frames(n.start);
    size_t count = Frames(seconds);
    if (out.size() < start + count) out.Resize(start + count);
    float gl, gr;
    PanGains(pan, gl, gr);
    for (size_t i = 0; i < count; ++i) {
        // Time is derived from the index instead of being summed, so rounding errors do not build
        // up over a long note.
        double t = static_cast<double>(i) / kRate;
        float v = static_cast<float>(sample(t));
        // Adding instead of assigning is what lets overlapping notes and voices share one buffer.
        out.l[start + i] += v * gl;
        out.r[start + i] += v * gr;
    }
}

// Stereo variant: sample(t, l, r) writes both channels.
template <typename F>
void EmitStereo(Stereo& out, const Note& n, double seconds, F&& sample) {
    // No pan is applied here; a sample function used with this variant has to weight the channels
    // itself, as SawPad does.
    size_t start = Frames(n.start);
    size_t count = Frames(seconds);
    if (out.size() < start + count) out.Resize(start + count);
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Both values must start at zero for each frame because SawPad adds its oscillators into
        // them.
        float l = 0, r = 0;
        sample(t, l, r);
        out.l[start + i] += l;
        out.r[start + i] += r;
    }
}

// One sine of a struck sound: ratio multiplies the note's frequency, amp is its level before
// velocity, and tau is its decay time in seconds before tauScale.
struct Partial {
    double ratio, amp, tau;
};

// Struck body: decaying sine partials plus a short, dark mallet noise.
void Struck(Stereo& out, const Note& n, const Partial* partials, int count, double tauScale,
            double attack, double malletAmp, double malletHz, uint64_t seed, double maxLen) {
    double f = MidiToHz(n.pitch);
    double longest = 0;
    for (int i = 0; i < count; ++i) longest = std::max(longest, partials[i].tau * tauScale);
    // Six time constants bring the slowest partial down to e^-6, about 0.25 % of its level, so
    // stopping there is not heard. With a longest decay of 0.5 s and a 1.5 ms attack the note
    // lasts 3.0015 s, unless maxLen is shorter.
    double len = std::min(maxLen, attack + longest * 6.0);
    // Damping after the gate keeps long-ringing notes from blurring the harmony.
    double gateEnd = std::max(n.length, 0.05) + longest * 1.5;
    Rng rng(seed);
    Biquad mallet = Biquad::LowPass(malletHz, 0.7);
    double vel = n.velocity;
    // The phases live inside the lambda, which therefore has to be mutable; they carry over from
    // frame to frame.
    Emit(out, n, len, n.pan, [&, phases = std::vector<double>(count, 0.0)](double t) mutable {
        double v = 0;
        for (int i = 0; i < count; ++i) {
            double hz = f * partials[i].ratio;
            // Partials close to half the sample rate are dropped, since anything above that limit
            // would fold back as a false lower tone. The frequency is fixed for the note, so a
            // partial is either present throughout or absent throughout.
            if (hz > kRate * 0.42) continue;
            phases[i] += hz / kRate;
            // Brighter partials grow with velocity, like a harder mallet.
            double amp = partials[i].amp * (i == 0 ? 1.0 : 0.45 + 0.55 * vel);
            v += amp * SinCycles(phases[i]) * std::exp(-t / (partials[i].tau * tauScale));
        }
        // Smoothstep attack: it rises from 0 to 1 with zero slope at both ends and passes 0.5
        // halfway. An attack of 0 takes the other branch, so there is no division by zero.
        double a = t < attack ? (t / attack) * (t / attack) * (3 - 2 * t / attack) : 1.0;
        // With a length of 0.5 s and a longest decay of 0.5 s, gateEnd is 1.25 s; 80 ms later the
        // extra damping has reached 1/e.
        double damp = t > gateEnd ? std::exp(-(t - gateEnd) / 0.08) : 1.0;
        // The burst ends at 12 ms, when its own decay is down to e^-4, about 2 %. It is added
        // outside the attack curve and the damping, so the strike is heard at once while the
        // partials are still rising.
        double noise = t < 0.012 ? mallet.Process(static_cast<float>(rng.Bipolar())) *
                                       std::exp(-t / 0.003) * malletAmp
                                 : 0.0;
        return vel * (v * a * damp + noise);
    });
}

double Clamp(double v, double lo, double hi) {
    return std::min(hi, std::max(lo, v));
}

// 1, then a raised-cosine fall to 0 over the last `edge` seconds of `len`.
double EndFade(double t, double len, double edge) {
    // The fade is measured back from the end: with edge 0.3 the gain is 1 until 0.3 s remain, 0.5
    // at 0.15 s and 0 at len.
    if (t >= len) return 0.0;
    if (t <= len - edge) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * (len - t) / edge);
}

void Marimba(Stereo& out, const Note& n, uint64_t seed) {
    static const Partial p[] = {{1.0, 1.0, 0.50}, {3.93, 0.22, 0.13}, {9.2, 0.05, 0.04}};
    // Low notes ring longer. The scale is about 1 near 262 Hz and 0.5 at 1048 Hz; at 65.5 Hz the
    // root gives 2, which the clamp limits to 1.8.
    double tau = Clamp(std::sqrt(262.0 / MidiToHz(n.pitch)), 0.45, 1.8);
    Struck(out, n, p, 3, tau, 0.0015, 0.12, 2500, seed, 4.0);
}

void Pluck(Stereo& out, const Note& n, uint64_t seed) {
    static const Partial p[] = {{1.0, 1.0, 0.9},   {2.0, 0.45, 0.55}, {3.0, 0.22, 0.38},
                                {4.0, 0.12, 0.27}, {5.0, 0.07, 0.2},  {6.0, 0.04, 0.15}};
    // The small exponent makes decay depend on pitch less than in Marimba: an octave above 196 Hz
    // gives 0.78, so the fundamental's decay drops from 0.9 s to about 0.71 s.
    double tau = Clamp(std::pow(196.0 / MidiToHz(n.pitch), 0.35), 0.5, 1.6);
    Struck(out, n, p, 6, tau, 0.002, 0.15, 3500, seed, 5.0);
}

void Bell(Stereo& out, const Note& n, uint64_t seed) {
    // Church-bell-like partial series (hum, prime, tierce, quint, nominal ...), softened.
    static const Partial p[] = {{0.5, 0.30, 2.6},  {1.0, 1.0, 2.0},   {1.19, 0.30, 1.4},
                                {1.5, 0.22, 1.1},  {2.0, 0.30, 0.9},  {2.51, 0.10, 0.55},
                                {2.66, 0.08, 0.5}, {3.01, 0.05, 0.35}};
    // Even at the lowest scale of 0.6, six time constants of the 2.6 s partial come to 9.36 s, so
    // the 7 s limit passed below is what sets the length of each bell note.
    double tau = Clamp(std::pow(523.0 / MidiToHz(n.pitch), 0.4), 0.6, 1.8);
    Struck(out, n, p, 8, tau, 0.003, 0.06, 3000, seed, 7.0);
}

void Glass(Stereo& out, const Note& n, uint64_t seed) {
    // Two slightly detuned bodies give a slow shimmer.
    double f = MidiToHz(n.pitch);
    // The ring after the gate is at most 3.5 s, the same figure ReleaseTail reports for this
    // voice.
    double len = std::min(8.0, n.length + 3.5);
    double vel = n.velocity;
    double ph[4] = {0, 0, 0, 0};
    Emit(out, n, len, n.pan, [&](double t) {
        ph[0] += f / kRate;
        // The fixed 1.3 Hz offset makes this sine beat against the first one 1.3 times a second at
        // every pitch; a ratio would speed the shimmer up on high notes.
        ph[1] += (f + 1.3) / kRate;
        ph[2] += 2.0 * f / kRate;
        ph[3] += 3.0 * f / kRate;
        // EndFade takes the last 0.3 s down to zero, so the sound does not break off where Emit
        // stops.
        double env = Perc(t, 0.012, 1.6) * EndFade(t, len, 0.3);
        double v = SinCycles(ph[0]) + 0.55 * SinCycles(ph[1]) +
                   0.22 * SinCycles(ph[2]) * std::exp(-t / 0.6) +
                   0.06 * SinCycles(ph[3]) * std::exp(-t / 0.25);
        return vel * 0.7 * v * env;
    });
    (void)seed;
}

void EPiano(Stereo& out, const Note& n, uint64_t seed) {
    // Two-operator FM with a fast-decaying index: a soft tine-like attack, round body.
    double f = MidiToHz(n.pitch);
    // Decay shortens as pitch rises: 1.4 s at 262 Hz, while 65.5 Hz would give 2.8 s and is held
    // at 2.5 s.
    double tau = Clamp(1.4 * std::sqrt(262.0 / f), 0.6, 2.5);
    double release = 0.35;
    // A long gate does not hold the note forever; after six decay times there is too little left
    // to render.
    double len = std::min(n.length + release, 6.0 * tau);
    double vel = n.velocity;
    double pc = 0, pm = 0, pt = 0;
    Emit(out, n, len, n.pan, [&](double t) {
        // Carrier and main modulator run at the same frequency, which keeps all the sidebands on
        // harmonics of the note.
        pc += f / kRate;
        pm += f / kRate;
        pt += 7.0 * f / kRate;
        // Harder notes start brighter: at velocity 1 the index begins at 2.35 and settles towards
        // 0.25, at velocity 0 it begins at 0.75.
        double index = (0.5 + 1.6 * vel) * std::exp(-t / 0.35) + 0.25;
        double tine = 0.35 * vel * std::exp(-t / 0.05);
        // The indices are in radians while SinCycles takes its phase in cycles, hence the division
        // by kTwoPi.
        double mod = index * SinCycles(pm) / kTwoPi + tine * SinCycles(pt) / kTwoPi;
        double env = Perc(t, 0.002, tau);
        // Raised-cosine release: the factor is 1 at the gate end, 0.5 halfway through and 0 after
        // 0.35 s, where the rendered length ends too.
        if (t > n.length)
            env *= 0.5 + 0.5 * std::cos(kPi * std::min(1.0, (t - n.length) / release));
        return vel * 0.8 * SinCycles(pc + mod) * env;
    });
    (void)seed;
}

void Flute(Stereo& out, const Note& n, uint64_t seed) {
    double f = MidiToHz(n.pitch);
    double release = 0.22;
    double len = n.length + release;
    double vel = n.velocity;
    Rng rng(seed);
    // The noise band sits on the second harmonic, with a 9 kHz cap so that very high notes do not
    // push the filter up towards the sample-rate limit.
    Biquad breath = Biquad::BandPass(std::min(f * 2.0, 9000.0), 2.5);
    double ph = 0, vib = 0;
    Emit(out, n, len, n.pan, [&](double t) {
        // Vibrato fades in after the note has settled, as a player would.
        double depth = 0.18 * Clamp((t - 0.25) / 0.35, 0.0, 1.0);
        vib += 5.1 / kRate;
        // Depth is in semitones, so dividing by 12 gives octaves. It is zero until 0.25 s and
        // reaches 0.18 at 0.6 s, which at 440 Hz is a swing of about 4.6 Hz.
        double hz = f * std::pow(2.0, depth * SinCycles(vib) / 12.0);
        // The varying frequency is summed into a phase; computing the phase as hz times t would
        // make the pitch swing grow wider with time.
        ph += hz / kRate;
        double env = Adsr(t, 0.07, 0.25, 0.82, n.length, release);
        // The upper harmonics are multiples of the same phase, so they follow the vibrato and stay
        // locked to the fundamental.
        double tone = SinCycles(ph) + 0.12 * SinCycles(2 * ph) + 0.04 * SinCycles(3 * ph);
        double air =
            breath.Process(static_cast<float>(rng.Bipolar())) * (0.05 + 0.12 * std::exp(-t / 0.08));
        return vel * 0.75 * (tone + air) * env;
    });
}

// Three detuned band-limited saws per note through a lowpass that opens with the swell.
void SawPad(Stereo& out, const Note& n, double baseCut, double cutPerHz, double attack,
            double release, double level) {
    double f = MidiToHz(n.pitch);
    double len = n.length + release;
    double vel = n.velocity;
    const double detune[3] = {-0.09, 0.0, 0.085};  // semitones
    const double pans[3] = {-0.7, 0.0, 0.7};
    float gl[3], gr[3];
    // The note's pan shifts the whole spread. At pan 0.6 the outer saws, placed at -0.56 and 0.56,
    // move to 0.04 and 1.16, and the clamp holds the latter at 1.
    for (int v = 0; v < 3; ++v) PanGains(Clamp(pans[v] * 0.8 + n.pan, -1, 1), gl[v], gr[v]);
    // Unequal starting phases keep the three saws from beginning in step; being constants, they
    // also make the pad identical on each render without a seed.
    double ph[3] = {0.13, 0.57, 0.31};
    Svf filt[3];
    int counter = 0;
    EmitStereo(out, n, len, [&](double t, float& l, float& r) {
        double env = Adsr(t, attack, 1.5, 0.85, n.length, release);
        // Filter coefficients are refreshed every 16 frames to save work. The counter starts at 0,
        // so the filters are set before they process their first sample.
        if ((counter++ & 15) == 0) {
            // For WarmPad at 262 Hz the cutoff rises from 827.5 Hz to 1155 Hz over the attack,
            // then stays there.
            double cut = baseCut + f * cutPerHz * (0.5 + 0.5 * std::min(1.0, t / attack));
            for (auto& s : filt) s.Set(cut, 0.6);
        }
        for (int v = 0; v < 3; ++v) {
            double hz = f * std::pow(2.0, detune[v] / 12.0);
            ph[v] += hz / kRate;
            // PolyBlepSaw needs the phase step as well as the phase, because the width of its
            // smoothing around the jump depends on it.
            float s = filt[v].Process(PolyBlepSaw(ph[v], hz / kRate)).low;
            float g = static_cast<float>(s * env * vel * level);
            l += g * gl[v];
            r += g * gr[v];
        }
    });
}

void AiryPad(Stereo& out, const Note& n, uint64_t seed) {
    // Sines with breath-like noise bands on the harmonics; slow in, slow out.
    double f = MidiToHz(n.pitch);
    double release = 2.5;
    double len = n.length + release;
    double vel = n.velocity;
    Rng rng(seed);
    Biquad band1 = Biquad::BandPass(std::min(2 * f, 9000.0), 9.0);
    Biquad band2 = Biquad::BandPass(std::min(4 * f, 12000.0), 9.0);
    // A second generator gives the right channel its own noise, which makes the breath sound wide.
    // Reordering this fork and the draws below can change what a given seed sounds like.
    Rng rng2 = rng.Fork(7);
    double ph1 = rng.Uniform(), ph2 = rng.Uniform(), lfo = rng.Uniform();
    EmitStereo(out, n, len, [&](double t, float& l, float& r) {
        double env = Adsr(t, 1.6, 2.0, 0.9, n.length, release);
        ph1 += f / kRate;
        // The extra 0.7 Hz makes the upper sine drift slowly against the exact octave.
        ph2 += (2 * f + 0.7) / kRate;
        lfo += 0.23 / kRate;
        // The shimmer swings between 0.5 and 1 about once every 4.3 s, from a random starting
        // point.
        double shimmer = 0.75 + 0.25 * SinCycles(lfo);
        double tone = SinCycles(ph1) * 0.6 + SinCycles(ph2) * 0.25 * shimmer;
        double a1 = band1.Process(static_cast<float>(rng.Bipolar())) * 1.6;
        double a2 = band2.Process(static_cast<float>(rng2.Bipolar())) * 1.1;
        double g = env * vel * 0.5;
        l += static_cast<float>(g * (tone + a1));
        r += static_cast<float>(g * (tone + a2));
    });
}

void Bass(Stereo& out, const Note& n, double drop, double darkness) {
    double f = MidiToHz(n.pitch);
    double release = 0.12;
    double len = n.length + release;
    double vel = n.velocity;
    double ph = 0;
    // Dividing by this value brings a full-level input of 1 back to 1 after the tanh, so the drive
    // changes tone more than level.
    const double norm = std::tanh(1.4);
    Emit(out, n, len, n.pan, [&](double t) {
        // The pitch starts at f times (1 + drop) and settles with a 30 ms time constant; a drop of
        // 0 keeps it steady.
        double hz = f * (1.0 + drop * std::exp(-t / 0.03));
        ph += hz / kRate;
        double env = Adsr(t, 0.006, 0.35, 0.65, n.length, release);
        // A higher darkness adds more second and third harmonic; at 0 only the fundamental enters
        // the tanh.
        double v = SinCycles(ph) + darkness * 0.3 * SinCycles(2 * ph) +
                   darkness * 0.08 * SinCycles(3 * ph);
        // The envelope is applied before the tanh, so the note saturates most at its peak and gets
        // purer as it fades. DeepBass applies it afterwards.
        return vel * std::tanh(1.4 * v * env) / norm * 0.8;
    });
}

void DeepBass(Stereo& out, const Note& n) {
    // A pulse: sub sine with a short pitch dip plus a saw layer whose filter closes quickly.
    double f = MidiToHz(n.pitch);
    double release = 0.1;
    double len = n.length + release;
    double vel = n.velocity;
    double ph = 0, ps = 0;
    Svf filt;
    int counter = 0;
    Emit(out, n, len, n.pan, [&](double t) {
        double hz = f * (1.0 + 0.06 * std::exp(-t / 0.025));
        ph += hz / kRate;
        ps += hz / kRate;
        // The cutoff falls from 840 Hz towards 140 Hz with a 90 ms time constant, refreshed every
        // 16 frames starting with the first.
        if ((counter++ & 15) == 0) filt.Set(140 + 700 * std::exp(-t / 0.09), 0.9);
        double saw = filt.Process(PolyBlepSaw(ps, hz / kRate)).low;
        double env = Adsr(t, 0.008, 0.3, 0.55, n.length, release);
        // With the envelope outside the tanh, the amount of saturation does not depend on how far
        // the note has faded.
        return vel * 0.85 * std::tanh(1.2 * (SinCycles(ph) + 0.35 * saw)) * env;
    });
}

void SubBass(Stereo& out, const Note& n) {
    double f = MidiToHz(n.pitch);
    double release = 1.2;
    double len = n.length + release;
    double vel = n.velocity;
    double ph = 0;
    Emit(out, n, len, n.pan, [&](double t) {
        ph += f / kRate;
        double env = Adsr(t, 0.25, 1.0, 0.9, n.length, release);
        return vel * 0.8 * (SinCycles(ph) + 0.1 * SinCycles(2 * ph)) * env;
    });
}

// --- Percussion ---------------------------------------------------------------------------

void Kick(Stereo& out, const Note& n, uint64_t seed) {
    Rng rng(seed);
    Biquad click = Biquad::LowPass(1500, 0.7);
    double ph = 0;
    Emit(out, n, 0.45, n.pan, [&](double t) {
        // The pitch drops from 123 Hz towards 48 Hz, which gives the beat its punch. The note's
        // own pitch and length are not used.
        double hz = 48 + 75 * std::exp(-t / 0.03);
        ph += hz / kRate;
        double body = SinCycles(ph) * Perc(t, 0.002, 0.16);
        double c = t < 0.01 ? click.Process(static_cast<float>(rng.Bipolar())) *
                                  std::exp(-t / 0.002) * 0.15
                            : 0.0;
        return n.velocity * (body + c);
    });
}

void LowDrum(Stereo& out, const Note& n, uint64_t seed) {
    Rng rng(seed);
    Biquad thump = Biquad::LowPass(380, 0.7);
    double ph = 0;
    Emit(out, n, 1.0, n.pan, [&](double t) {
        // A slower and lower sweep than Kick's, from 82 Hz towards 44 Hz.
        double hz = 44 + 38 * std::exp(-t / 0.06);
        ph += hz / kRate;
        double body = SinCycles(ph) * Perc(t, 0.004, 0.38);
        double skin = thump.Process(static_cast<float>(rng.Bipolar())) * Perc(t, 0.002, 0.07);
        return n.velocity * (body + 0.9 * skin);
    });
}

void HandDrum(Stereo& out, const Note& n, uint64_t seed) {
    Rng rng(seed);
    // Pitch acts only as a switch here: 60 gives the low stroke, anything above it the high one.
    bool high = n.pitch > 60;
    double f0 = high ? 260 : 150;
    Biquad slap = Biquad::BandPass(high ? 1800 : 1100, 1.2);
    double p1 = 0, p2 = 0;
    Emit(out, n, 0.5, n.pan, [&](double t) {
        // Each stroke starts 25 % sharp, so the high one slides from 325 Hz to 260 Hz like a skin
        // relaxing.
        double hz = f0 * (1.0 + 0.25 * std::exp(-t / 0.015));
        p1 += hz / kRate;
        // The ratio 1.58 is not a whole number, so the second tone reads as a drum mode and not as
        // an overtone of the first.
        p2 += hz * 1.58 / kRate;
        double tone = SinCycles(p1) * Perc(t, 0.0015, high ? 0.09 : 0.16) +
                      0.4 * SinCycles(p2) * Perc(t, 0.0015, 0.05);
        double s = slap.Process(static_cast<float>(rng.Bipolar())) * Perc(t, 0.001, 0.02) * 1.2;
        return n.velocity * 0.8 * (tone + s);
    });
}

// Shared by the shaker and the hat: white noise passes a high-pass, a band-pass and a fixed 11 kHz
// low-pass that softens the top. Here hp and bp are frequencies in Hz, q belongs to the band-pass,
// and attack, tau and len are in seconds.
void NoiseHit(Stereo& out, const Note& n, uint64_t seed, double hp, double bp, double q,
              double attack, double tau, double level, double len) {
    Rng rng(seed);
    Biquad h = Biquad::HighPass(hp, 0.7);
    Biquad b = Biquad::BandPass(bp, q);
    Biquad soft = Biquad::LowPass(11000, 0.7);
    Emit(out, n, len, n.pan, [&](double t) {
        float x = static_cast<float>(rng.Bipolar());
        return n.velocity * level * soft.Process(b.Process(h.Process(x))) * Perc(t, attack, tau);
    });
}

void Rim(Stereo& out, const Note& n, uint64_t seed) {
    Rng rng(seed);
    Biquad b = Biquad::BandPass(2600, 2.0);
    double p1 = 0, p2 = 0;
    Emit(out, n, 0.15, n.pan, [&](double t) {
        p1 += 1750.0 / kRate;
        p2 += 2470.0 / kRate;
        // The two fixed tones are about 1.41 apart, which sounds woody instead of tuned.
        double tone = (SinCycles(p1) + 0.5 * SinCycles(p2)) * Perc(t, 0.0008, 0.018);
        double s = b.Process(static_cast<float>(rng.Bipolar())) * Perc(t, 0.0005, 0.006);
        return n.velocity * 0.45 * (tone + s);
    });
}

void Snare(Stereo& out, const Note& n, uint64_t seed) {
    Rng rng(seed);
    Biquad b = Biquad::BandPass(2100, 0.6);
    Biquad lp = Biquad::LowPass(7000, 0.7);
    double ph = 0;
    Emit(out, n, 0.4, n.pan, [&](double t) {
        ph += 185.0 / kRate;
        double tone = SinCycles(ph) * Perc(t, 0.001, 0.045) * 0.35;
        // The noise decays more slowly than the 185 Hz tone, 0.11 against 0.045, so the hit ends
        // as a rattle.
        double s = lp.Process(b.Process(static_cast<float>(rng.Bipolar()))) * Perc(t, 0.003, 0.11);
        return n.velocity * 0.9 * (tone + s);
    });
}

void Triangle(Stereo& out, const Note& n) {
    double p1 = 0, p2 = 0, p3 = 0;
    Emit(out, n, 2.0, n.pan, [&](double t) {
        p1 += 2960.0 / kRate;
        p2 += 7650.0 / kRate;
        p3 += 5210.0 / kRate;
        // The higher a partial, the shorter its decay: 0.7 at 2960 Hz, 0.3 at 5210 Hz and 0.15 at
        // 7650 Hz.
        double v = SinCycles(p1) * Perc(t, 0.002, 0.7) +
                   0.25 * SinCycles(p3) * Perc(t, 0.002, 0.3) +
                   0.12 * SinCycles(p2) * Perc(t, 0.002, 0.15);
        return n.velocity * 0.3 * v;
    });
}

void Drip(Stereo& out, const Note& n) {
    // A water drop: a sine whose pitch jumps up as the drop closes over itself.
    double f = MidiToHz(n.pitch);
    double ph = 0;
    Emit(out, n, 0.12, n.pan, [&](double t) {
        // The pitch climbs from f towards 1.9 f; after 12 ms it is at about 1.57 f.
        double hz = f * (1.0 + 0.9 * (1.0 - std::exp(-t / 0.012)));
        ph += hz / kRate;
        return n.velocity * 0.6 * SinCycles(ph) * Perc(t, 0.001, 0.02) *
               SmoothWindow(t, 0.12, 0.01);
    });
}

}  // namespace

// These figures repeat by hand the lengths used by the voice functions, so a change to a release
// or a limit there must be carried over here. Struck voices report their full length limit, and
// the short releases are rounded up a little, such as 0.25 for the flute's 0.22.
double ReleaseTail(Voice voice) {
    switch (voice) {
        case Voice::Marimba:
            return 4.0;
        case Voice::Pluck:
            return 5.0;
        case Voice::Bell:
            return 7.0;
        case Voice::Glass:
            return 3.5;
        case Voice::EPiano:
            return 0.4;
        case Voice::Flute:
            return 0.25;
        case Voice::WarmPad:
            return 1.8;
        case Voice::DarkPad:
            return 2.2;
        case Voice::AiryPad:
            return 2.5;
        case Voice::Bass:
            return 0.15;
        case Voice::DeepBass:
            return 0.12;
        case Voice::SubBass:
            return 1.2;
        case Voice::Triangle:
            return 2.0;
        // Covers the remaining percussion, whose longest sound, LowDrum, lasts 1 s from its start.
        default:
            return 1.0;
    }
}

// There is no default case, so a value outside the enum adds nothing to the buffer.
void RenderNote(Voice voice, const Note& n, Stereo& out, uint64_t seed) {
    switch (voice) {
        case Voice::Marimba:
            Marimba(out, n, seed);
            break;
        case Voice::Pluck:
            Pluck(out, n, seed);
            break;
        case Voice::Bell:
            Bell(out, n, seed);
            break;
        case Voice::Glass:
            Glass(out, n, seed);
            break;
        case Voice::EPiano:
            EPiano(out, n, seed);
            break;
        case Voice::Flute:
            Flute(out, n, seed);
            break;
        case Voice::WarmPad:
            SawPad(out, n, 500, 2.5, 0.7, 1.8, 0.22);
            break;
        case Voice::DarkPad:
            // Compared with WarmPad the filter stays lower and the swell is slower, with a higher
            // level.
            SawPad(out, n, 220, 1.3, 1.1, 2.2, 0.3);
            break;
        case Voice::AiryPad:
            AiryPad(out, n, seed);
            break;
        case Voice::Bass:
            Bass(out, n, 0.0, 1.0);
            break;
        case Voice::DeepBass:
            DeepBass(out, n);
            break;
        case Voice::SubBass:
            SubBass(out, n);
            break;
        case Voice::Kick:
            Kick(out, n, seed);
            break;
        case Voice::LowDrum:
            LowDrum(out, n, seed);
            break;
        case Voice::HandDrum:
            HandDrum(out, n, seed);
            break;
        case Voice::Shaker:
            NoiseHit(out, n, seed, 4000, 7500, 0.8, 0.008, 0.035, 0.6, 0.2);
            break;
        case Voice::Hat:
            NoiseHit(out, n, seed, 7000, 9500, 0.7, 0.001, 0.022, 0.5, 0.15);
            break;
        case Voice::Rim:
            Rim(out, n, seed);
            break;
        case Voice::Snare:
            Snare(out, n, seed);
            break;
        case Voice::Triangle:
            Triangle(out, n);
            break;
        case Voice::Drip:
            Drip(out, n);
            break;
    }
}

}  // namespace zem::soundgen
