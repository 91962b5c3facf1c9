/*
 * Synthesises the looping background beds, one function for each atmosphere, chosen by name in
 * RenderAtmosphere. Each function builds a Bed from a fixed seed, adds continuous layers and
 * scattered one-off events to it, and returns what Finish makes of them. Continuous layers must
 * repeat exactly over the loop, while events may run over its end and are folded back to the
 * start. All random values of a bed come from one generator, so adding, removing or reordering a
 * draw changes everything drawn after it.
 */
#include "Ambience.h"

#include <stdexcept>
#include <string>

#include "Instruments.h"
#include "Mastering.h"

namespace zem::soundgen {

namespace {

using namespace sounds;

// A periodic bed under construction: `loop` frames long, events may overhang into `tail`.
class Bed {
  public:
    Bed(double seconds, uint64_t seed) : seconds_(seconds), frames_(Frames(seconds)), rng_(seed) {
        events_.Resize(frames_);
        steady_.Resize(frames_);
    }

    // Handed out by reference: PeriodicNoise and AddNote draw from the same sequence as the
    // caller.
    Rng& rng() { return rng_; }
    double seconds() const { return seconds_; }
    size_t frames() const { return frames_; }

    // A frequency rounded to whole cycles per loop, so oscillators meet themselves at the seam.
    double Snap(double hz) const { return std::max(1.0, std::round(hz * seconds_)) / seconds_; }
    // A modulation of whole `cycles` per loop at frame i, -1..1.
    double Lfo(size_t i, int cycles, double phase) const {
        // At i = frames_ the phase has advanced by exactly `cycles`, so the value there equals the
        // one at frame 0. A fractional count would make a step at the seam.
        return SinCycles(double(cycles) * i / frames_ + phase);
    }

    // Independent samples have no seam of their own: the last is as unrelated to the first as to
    // its neighbour.
    Mono PeriodicNoise() {
        Mono n(frames_);
        for (float& v : n) v = static_cast<float>(rng_.Bipolar());
        return n;
    }

    // Filters a periodic signal with a time-varying filter whose settings depend on the
    // frame index only (and so repeat each loop); two passes settle its state.
    template <typename F>
    Mono FilterPeriodic(const Mono& in, F&& fn) {
        // The second pass overwrites the first, but starts with the filter state left at the end
        // of the loop. So out[0] follows from the last frame, as it will in playback. The callback
        // must therefore keep its filter outside the call and not reset it.
        Mono out(in.size());
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < in.size(); ++i) out[i] = fn(i, in[i]);
        }
        return out;
    }

    // Both inputs must hold at least frames_ samples. This layer is not folded, so it has to be
    // periodic already.
    void AddSteady(const Mono& l, const Mono& r, float gain) {
        for (size_t i = 0; i < frames_; ++i) {
            steady_.l[i] += l[i] * gain;
            steady_.r[i] += r[i] * gain;
        }
    }
    void AddEvent(const Stereo& x, double at, float gain) { MixInto(events_, x, Frames(at), gain); }
    // The note is rendered from time 0 and placed by AddEvent; keeping its start would delay it
    // twice. Each note draws a fresh seed, so equal notes need not sound identical.
    void AddNote(Voice v, const Note& n, float gain) {
        Stereo tmp;
        Note local = n;
        local.start = 0;
        RenderNote(v, local, tmp, rng_.Next());
        AddEvent(tmp, n.start, gain);
    }

    // Folds the events, adds room (periodic), tone and level.
    Stereo Finish(double roomSize, double damp, float wet, double lowShelf, double highShelf) {
        // Folding comes first, so that the tails wrapped to the start also pass through the room,
        // tone and level stages.
        FoldCircular(events_, frames_);
        Stereo out(frames_);
        MixInto(out, steady_, 0);
        MixInto(out, events_, 0);
        Reverb room(roomSize, damp, 1.0, 0.03);
        // A copy, so that the room reads the dry mix while its output goes into `out`.
        const Stereo dry = out;
        room.ApplyCircular(dry, out, wet, 3);
        // The shelves alter the level, so loudness is set after them.
        MasterTone(out, lowShelf, highShelf, true);
        MasterToLoudness(out, kAtmosphereLufs, kAtmosphereCeiling);
        // A periodic signal may begin at any frame; both channels turn together, which keeps the
        // stereo image.
        RotateToQuietestPoint({&out.l, &out.r});
        return out;
    }

  private:
    double seconds_;
    size_t frames_;
    Rng rng_;
    Stereo events_, steady_;
};

// Noise shaped by an envelope and a lowpass that opens with it: a wave, a gust.
Stereo Swell(Rng& rng, double seconds, double rise, double baseCut, double openCut, double q,
             bool band, double pan) {
    Stereo x(Frames(seconds));
    Svf fl, fr;
    float gl, gr;
    PanGains(pan, gl, gr);
    for (size_t i = 0; i < x.size(); ++i) {
        // Rises as a squared sine until `rise`, then decays with a time constant of 0.35 of what
        // is left. With 6 s and a rise of 2.4 s that is 1.26 s, so about 0.06 of the peak remains
        // at the end, which the window below fades out.
        double t = double(i) / kRate;
        double env = t < rise ? std::pow(std::sin(0.5 * kPi * t / rise), 2.0)
                              : std::exp(-(t - rise) / ((seconds - rise) * 0.35));
        env *= SmoothWindow(t, seconds, 0.05);
        // The filters are retuned every 16 frames, starting with frame 0, so they are set before
        // the first sample passes.
        if ((i & 15) == 0) {
            fl.Set(baseCut + openCut * env, q);
            fr.Set((baseCut + openCut * env) * 1.07, q);
        }
        // Each side has its own noise and a cutoff 7% apart, which makes the swell wide and not a
        // single point.
        auto a = fl.Process(static_cast<float>(rng.Bipolar()));
        auto b = fr.Process(static_cast<float>(rng.Bipolar()));
        x.l[i] = static_cast<float>((band ? a.band : a.low) * env * gl);
        x.r[i] = static_cast<float>((band ? b.band : b.low) * env * gr);
    }
    return x;
}

// A far-off bird: a couple of quick falling whistles.
Stereo DistantChirp(Rng& rng, double pan) {
    int syllables = rng.Int(2, 5);
    double f0 = rng.Range(2800, 4200);
    // A syllable lasts at most 0.07 s in its 0.1 s slot, so syllables never overlap and the last
    // one ends inside the buffer.
    Stereo x(Frames(0.1 * syllables + 0.1));
    float gl, gr;
    PanGains(pan, gl, gr);
    for (int s = 0; s < syllables; ++s) {
        double start = 0.1 * s, len = rng.Range(0.04, 0.07);
        double phase = 0;
        for (size_t i = 0; i < Frames(len); ++i) {
            double t = double(i) / kRate;
            // The pitch drops by 900 Hz over the syllable, say from 3000 to 2100. Phase is summed
            // frame by frame because multiplying a changing frequency by the time would bend the
            // sweep.
            phase += (f0 - 900 * t / len) / kRate;
            float v = static_cast<float>(SinCycles(phase) * SmoothWindow(t, len, len * 0.3));
            size_t at = Frames(start) + i;
            x.l[at] += v * gl;
            x.r[at] += v * gr;
        }
    }
    return x;
}

Stereo Island(const SoundInfo& info) {
    Bed bed(info.seconds, HashName("atmo_island"));
    Rng& rng = bed.rng();
    // Waves roll in one after another, each with its own length and side.
    const int waves = 5;
    for (int w = 0; w < waves; ++w) {
        double len = rng.Range(5.5, 7.5);
        // Waves are spread evenly and then shifted by up to a second, so the rhythm is not
        // mechanical. The last may cross the loop's end.
        double at = w * bed.seconds() / waves + rng.Range(0.0, 1.0);
        bed.AddEvent(Swell(rng, len, len * 0.4, 250, 1100, 0.7, false, rng.Range(-0.5, 0.5)), at,
                     1.0f);
        // The hiss starts at 0.3 of the wave's length and rises for another 0.3, so it peaks at
        // 0.6, after the body of the wave has peaked at 0.4.
        bed.AddEvent(Swell(rng, len * 0.6, len * 0.3, 2500, 3000, 0.8, true, rng.Range(-0.6, 0.6)),
                     at + len * 0.3, 0.12f);
    }
    // A light breeze under everything.
    Mono nl = bed.PeriodicNoise(), nr = bed.PeriodicNoise();
    Biquad bl = Biquad::BandPass(500, 0.5), br = Biquad::BandPass(520, 0.5);
    // The filters are captured by reference, so their state lives on in bl and br across both
    // passes. The level swings between 0.2 and 1.0 twice a loop.
    auto breeze = [&](Biquad& f) {
        return [&](size_t i, float v) {
            return static_cast<float>(f.Process(v) * (0.6 + 0.4 * bed.Lfo(i, 2, 0.1)));
        };
    };
    Mono l = bed.FilterPeriodic(nl, breeze(bl));
    Mono r = bed.FilterPeriodic(nr, breeze(br));
    bed.AddSteady(l, r, 0.15f);
    for (int b = 0; b < 6; ++b) {
        bed.AddEvent(DistantChirp(rng, rng.Range(-0.8, 0.8)), rng.Range(0.0, bed.seconds()), 0.05f);
    }
    return bed.Finish(0.6, 0.5, 0.8f, 0.0, -1.0);
}

Stereo Cave(const SoundInfo& info) {
    Bed bed(info.seconds, HashName("atmo_cave"));
    Rng& rng = bed.rng();
    // A low drone that breathes slowly.
    Mono drone(bed.frames());
    // Frequency and level of each partial: a root, its fifth and its octave.
    const double parts[3][2] = {{55.0, 0.5}, {82.5, 0.25}, {110.0, 0.15}};
    for (int k = 0; k < 3; ++k) {
        double f = bed.Snap(parts[k][0]);
        for (size_t i = 0; i < bed.frames(); ++i) {
            // The partials swell 1, 2 and 3 times a loop, each between 0.4 and 1.0, so their
            // balance keeps shifting.
            double am = 0.7 + 0.3 * bed.Lfo(i, k + 1, 0.2 * k);
            drone[i] += static_cast<float>(parts[k][1] * am * SinCycles(f * i / kRate));
        }
    }
    bed.AddSteady(drone, drone, 0.5f);
    Mono nl = bed.PeriodicNoise(), nr = bed.PeriodicNoise();
    Biquad ll = Biquad::LowPass(120, 0.7), lr = Biquad::LowPass(120, 0.7);
    Mono rl = bed.FilterPeriodic(nl, [&](size_t, float v) { return ll.Process(v); });
    Mono rr = bed.FilterPeriodic(nr, [&](size_t, float v) { return lr.Process(v); });
    bed.AddSteady(rl, rr, 0.9f);
    // Water drips in the dark, pitched on a pentatonic set.
    const int pent[5] = {0, 2, 4, 7, 9};
    for (int d = 0; d < 14; ++d) {
        Note n;
        n.start = rng.Range(0.0, bed.seconds());
        // The set has five entries, so the index relies on Int leaving out its upper bound. Index
        // 3 with one octave added gives 86 + 7 + 12 = 105.
        n.pitch = 86 + pent[rng.Int(0, 5)] + 12 * rng.Int(0, 2);
        n.velocity = rng.Range(0.3, 1.0);
        n.pan = rng.Range(-0.9, 0.9);
        bed.AddNote(Voice::Drip, n, 0.5f);
    }
    for (int b = 0; b < 2; ++b) {
        Note n;
        n.start = rng.Range(0.0, bed.seconds());
        n.pitch = 50 + 7 * b;
        n.length = 3;
        n.velocity = 0.25;
        n.pan = rng.Range(-0.5, 0.5);
        bed.AddNote(Voice::Bell, n, 0.3f);
    }
    return bed.Finish(0.9, 0.3, 1.6f, 1.0, -2.0);
}

Stereo Dust(const SoundInfo& info) {
    Bed bed(info.seconds, HashName("atmo_dust"));
    Rng& rng = bed.rng();
    // Desert wind: a band of noise whose centre and strength wander, repeating with the loop.
    for (int ch = 0; ch < 2; ++ch) {
        Mono n = bed.PeriodicNoise();
        Svf f;
        double p = 0.37 * ch;
        Mono w = bed.FilterPeriodic(n, [&](size_t i, float v) {
            if ((i & 15) == 0) {
                // m stays within 0..1, so the centre moves between 350 Hz and 350 * 2^1.6, about
                // 1061 Hz. It depends on the frame alone, as FilterPeriodic needs.
                double m = 0.5 + 0.5 * (0.6 * bed.Lfo(i, 1, p) + 0.4 * bed.Lfo(i, 3, p + 0.2));
                f.Set(350 * std::pow(2.0, 1.6 * m), 1.2);
            }
            double amp = 0.55 + 0.45 * (0.5 * bed.Lfo(i, 2, p + 0.5) + 0.5 * bed.Lfo(i, 5, p));
            return static_cast<float>(f.Process(v).band * amp);
        });
        // AddSteady takes both sides at once; the empty one lets each channel be filtered and
        // added by itself.
        Mono silent(bed.frames(), 0.0f);
        if (ch == 0)
            bed.AddSteady(w, silent, 0.6f);
        else
            bed.AddSteady(silent, w, 0.6f);
    }
    for (int g = 0; g < 4; ++g) {
        double len = rng.Range(3.0, 5.0);
        bed.AddEvent(Swell(rng, len, len * 0.45, 500, 1400, 1.5, true, rng.Range(-0.7, 0.7)),
                     g * bed.seconds() / 4 + rng.Range(0.0, 3.0), 0.35f);
    }
    Mono hl = bed.PeriodicNoise(), hr = bed.PeriodicNoise();
    Biquad fl = Biquad::HighPass(5000, 0.7), fr = Biquad::HighPass(5000, 0.7);
    Mono sl = bed.FilterPeriodic(hl, [&](size_t i, float v) {
        // The right side uses the same cycle half a turn later, so the hiss drifts across: where
        // one side is loudest the other is silent, and the two gains always sum to 1.
        return static_cast<float>(fl.Process(v) * (0.5 + 0.5 * bed.Lfo(i, 4, 0.0)));
    });
    Mono sr = bed.FilterPeriodic(hr, [&](size_t i, float v) {
        return static_cast<float>(fr.Process(v) * (0.5 + 0.5 * bed.Lfo(i, 4, 0.5)));
    });
    bed.AddSteady(sl, sr, 0.05f);
    Mono drone(bed.frames());
    for (double hz : {110.0, 164.8}) {
        // The frequency is also used as the modulation phase below, where only its fraction
        // counts: 0 for 110.0 and 0.8 for 164.8, so the two tones do not swell together.
        double f = bed.Snap(hz);
        for (size_t i = 0; i < bed.frames(); ++i)
            drone[i] += static_cast<float>(0.5 * (0.8 + 0.2 * bed.Lfo(i, 1, hz)) *
                                           SinCycles(f * i / kRate));
    }
    bed.AddSteady(drone, drone, 0.06f);
    return bed.Finish(0.5, 0.6, 0.5f, 0.0, -1.0);
}

Stereo Lava(const SoundInfo& info) {
    Bed bed(info.seconds, HashName("atmo_lava"));
    Rng& rng = bed.rng();
    Mono nl = bed.PeriodicNoise(), nr = bed.PeriodicNoise();
    Biquad ll = Biquad::LowPass(80, 0.7), lr = Biquad::LowPass(85, 0.7);
    auto rumble = [&](Biquad& f, double p) {
        // p is copied because the parameter is gone once rumble returns; f refers to the caller's
        // filter, which outlives the lambda.
        return [&, p](size_t i, float v) {
            return static_cast<float>(f.Process(v) * (0.75 + 0.25 * bed.Lfo(i, 3, p)));
        };
    };
    Mono rl = bed.FilterPeriodic(nl, rumble(ll, 0.0));
    Mono rr = bed.FilterPeriodic(nr, rumble(lr, 0.3));
    bed.AddSteady(rl, rr, 2.0f);
    Mono sub(bed.frames());
    double f = bed.Snap(40.0);
    for (size_t i = 0; i < bed.frames(); ++i)
        sub[i] = static_cast<float>((0.7 + 0.3 * bed.Lfo(i, 2, 0.1)) * SinCycles(f * i / kRate));
    bed.AddSteady(sub, sub, 0.12f);
    // Slow bubbles of molten rock.
    for (int b = 0; b < 18; ++b) {
        double len = rng.Range(0.1, 0.2), f0 = rng.Range(60, 90), f1 = f0 * rng.Range(2.0, 3.0);
        // The extra 0.1 s holds the pop that follows the bubble, five times its 0.02 s decay.
        Stereo x(Frames(len + 0.1));
        Biquad pop = Biquad::LowPass(600, 0.7);
        float gl, gr;
        PanGains(rng.Range(-0.8, 0.8), gl, gr);
        double phase = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            double t = double(i) / kRate;
            // The pitch climbs to two or three times its start over len and then holds. The pop's
            // envelope gets a negative time until then, so this relies on Perc being silent before
            // 0.
            phase += (f0 + (f1 - f0) * std::min(1.0, t / len)) / kRate;
            double v =
                SinCycles(phase) * SmoothWindow(t, len, 0.02) +
                0.5 * pop.Process(static_cast<float>(rng.Bipolar())) * Perc(t - len, 0.002, 0.02);
            x.l[i] = static_cast<float>(v * gl);
            x.r[i] = static_cast<float>(v * gr);
        }
        bed.AddEvent(x, rng.Range(0.0, bed.seconds()), rng.Range(0.15f, 0.35f));
    }
    // Crackling crust.
    for (int c = 0; c < 80; ++c) {
        double tau = rng.Range(0.002, 0.004);
        // Eight decay times, 16 to 32 ms, are enough for the grain to die away before the buffer
        // ends.
        Stereo x(Frames(tau * 8));
        Biquad band = Biquad::BandPass(rng.Range(2000, 4000), 4.0);
        float gl, gr;
        PanGains(rng.Range(-0.9, 0.9), gl, gr);
        for (size_t i = 0; i < x.size(); ++i) {
            double v = band.Process(static_cast<float>(rng.Bipolar())) *
                       Perc(double(i) / kRate, 0.0003, tau);
            x.l[i] = static_cast<float>(v * gl);
            x.r[i] = static_cast<float>(v * gr);
        }
        bed.AddEvent(x, rng.Range(0.0, bed.seconds()), rng.Range(0.05f, 0.2f));
    }
    Mono hl = bed.PeriodicNoise(), hr = bed.PeriodicNoise();
    Biquad hf = Biquad::HighPass(4000, 0.7), hg = Biquad::HighPass(4000, 0.7);
    Mono sl = bed.FilterPeriodic(hl, [&](size_t, float v) { return hf.Process(v); });
    Mono sr = bed.FilterPeriodic(hr, [&](size_t, float v) { return hg.Process(v); });
    bed.AddSteady(sl, sr, 0.02f);
    return bed.Finish(0.6, 0.75, 0.6f, 1.5, -3.0);
}

Stereo WhiteCube(const SoundInfo& info) {
    Bed bed(info.seconds, HashName("atmo_white_cube"));
    Rng& rng = bed.rng();
    // Slowly swelling tones of a lydian chord, each a beating pair.
    const double chord[6] = {329.6, 493.9, 740.0, 830.6, 932.3, 1244.5};
    Stereo tones(bed.frames());
    for (int k = 0; k < 6; ++k) {
        double f = bed.Snap(chord[k]);
        // Both tones are snapped, so their beat also fits the loop a whole number of times. In a
        // 30 s loop 329.6 and 329.8 Hz make 9888 and 9894 cycles, hence 6 beats.
        double g = bed.Snap(chord[k] + 0.2);
        int cycles = 1 + k % 3;
        double phase = rng.Uniform();
        float gl, gr;
        // Spreads the six tones evenly from -0.8 to 0.8, low ones on one side and high ones on the
        // other.
        PanGains(-0.8 + 0.32 * k, gl, gr);
        double level = 0.3 / (1.0 + 0.4 * k);
        for (size_t i = 0; i < bed.frames(); ++i) {
            double env = 0.5 + 0.5 * bed.Lfo(i, cycles, phase);
            double t = double(i) / kRate;
            // Squaring the envelope keeps a tone quiet for longer between swells: halfway up it
            // has a quarter of its level.
            double v = level * env * env * (SinCycles(f * t) + 0.7 * SinCycles(g * t));
            tones.l[i] += static_cast<float>(v * gl);
            tones.r[i] += static_cast<float>(v * gr);
        }
    }
    bed.AddSteady(tones.l, tones.r, 1.0f);
    Mono al = bed.PeriodicNoise(), ar = bed.PeriodicNoise();
    Biquad fl = Biquad::BandPass(3000, 0.5), fr = Biquad::BandPass(3200, 0.5);
    Mono sl = bed.FilterPeriodic(al, [&](size_t i, float v) {
        return static_cast<float>(fl.Process(v) * (0.6 + 0.4 * bed.Lfo(i, 2, 0.0)));
    });
    Mono sr = bed.FilterPeriodic(ar, [&](size_t i, float v) {
        return static_cast<float>(fr.Process(v) * (0.6 + 0.4 * bed.Lfo(i, 2, 0.4)));
    });
    bed.AddSteady(sl, sr, 0.06f);
    const int high[5] = {88, 95, 90, 92, 99};
    for (int c = 0; c < 5; ++c) {
        Note n;
        // One chime to each fifth of the loop, shifted by up to 3 s, which avoids both clusters
        // and a regular beat.
        n.start = c * bed.seconds() / 5 + rng.Range(0.0, 3.0);
        n.pitch = high[rng.Int(0, 5)];
        n.length = 1.0;
        n.velocity = rng.Range(0.2, 0.35);
        n.pan = rng.Range(-0.7, 0.7);
        bed.AddNote(Voice::Glass, n, 0.5f);
    }
    return bed.Finish(0.95, 0.25, 1.2f, 0.0, 0.0);
}

}  // namespace

// Must name the same beds as RenderAtmosphere: a name accepted here but not handled there ends in
// its exception.
bool IsAtmosphere(std::string_view name) {
    return name == kAtmoIsland || name == kAtmoCave || name == kAtmoDust || name == kAtmoLava ||
           name == kAtmoWhiteCube;
}

Stereo RenderAtmosphere(const SoundInfo& info) {
    if (info.name == kAtmoIsland) return Island(info);
    if (info.name == kAtmoCave) return Cave(info);
    if (info.name == kAtmoDust) return Dust(info);
    if (info.name == kAtmoLava) return Lava(info);
    if (info.name == kAtmoWhiteCube) return WhiteCube(info);
    throw std::runtime_error("no bed for " + std::string(info.name));
}

}  // namespace zem::soundgen
