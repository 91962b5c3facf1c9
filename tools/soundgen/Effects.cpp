/*
 * Turns an effect's name into finished mono samples: the name picks a recipe from the two tables,
 * the recipe's function synthesises the raw sound, and the buffer is then cut or padded to its
 * exact frame count and finished as a one-shot or a loop. The length is settled before finishing,
 * so that the end fade or the loop seam falls on the real last frame. The tone and noise
 * generators here are shared by the recipe functions.
 */
#include "Effects.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "EffectKit.h"

namespace zem::soundgen {

namespace fx {

Mono Ping(double seconds, double hz, double tau, double brightness) {
    Osc o1, o2, o3, o4;
    return Synth(seconds, [&](double t) {
        double a = Perc(t, 0.002, tau);
        // Each higher partial has its own extra decay on top of the shared envelope, so the tone
        // starts bright and ends as a nearly pure sine.
        double v = o1.Sine(hz) + brightness * o2.Sine(2.0 * hz) * std::exp(-t / (tau * 0.5)) +
                   brightness * 0.35 * o3.Sine(3.0 * hz) * std::exp(-t / (tau * 0.3)) +
                   brightness * 0.15 * o4.Sine(4.1 * hz) * std::exp(-t / (tau * 0.2));
        return v * a;
    });
}

Mono Knock(double seconds, double hz, double tau, Rng& rng) {
    Osc body, over;
    Biquad tick = Biquad::BandPass(hz * 4.0, 1.5);
    return Synth(seconds, [&](double t) {
        // The pitch starts 30% high and settles with a 6 ms time constant: at 240 Hz it falls from
        // 312 towards 240.
        double f = hz * (1.0 + 0.3 * std::exp(-t / 0.006));
        double v = body.Sine(f) * Perc(t, 0.0008, tau) +
                   0.35 * over.Sine(f * 2.71) * Perc(t, 0.0008, tau * 0.35);
        double n = tick.Process(White(rng)) * Perc(t, 0.0005, 0.004) * 0.5;
        return v + n;
    });
}

Mono NoiseSweep(double seconds, double f0, double f1, double q, Rng& rng, double (*env)(double u)) {
    Svf f;
    int counter = 0;
    return Synth(seconds, [&](double t) {
        double u = t / seconds;
        // The centre moves by equal ratios, so a sweep from 300 to 2400 passes about 849 Hz
        // halfway; both ends must be above zero. Retuning every 16th sample avoids a pow on each
        // one.
        if ((counter++ & 15) == 0) f.Set(f0 * std::pow(f1 / f0, u), q);
        return f.Process(White(rng)).band * env(u);
    });
}

namespace {

void Tone(Mono& x, double lowCut, double highCut, bool loop) {
    Biquad hp = Biquad::HighPass(lowCut, 0.7071);
    OnePole lp(highCut);
    auto fn = [&](float v) { return lp.Low(hp.Process(v)); };
    if (loop) {
        ProcessCircular(x, 3, fn);
    } else {
        for (float& v : x) v = fn(v);
    }
}

void Normalise(Mono& x) {
    float p = Peak(x);
    // A silent buffer has no peak to divide by and is left as it is.
    if (p > 0) Scale(x, kEffectPeak / p);
}

}  // namespace

void Finish(Mono& x, double room, double roomSize) {
    Tone(x, 40.0, 12000.0, false);
    if (room > 0) {
        Reverb r(roomSize, 0.6, 1.0, 0.008);
        Stereo dry(x.size()), wet(x.size());
        dry.l = x;
        dry.r = x;
        r.Apply(dry, wet, 2.0f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += static_cast<float>(room * 0.5 * (wet.l[i] + wet.r[i]));
    }
    double len = double(x.size()) / kRate;
    FadeIn(x, 0.004);
    // A tenth of the length, held between 20 and 250 ms.
    FadeOut(x, std::clamp(len * 0.1, 0.02, 0.25));
    Normalise(x);
}

void FinishLoop(Mono& x, double room, double roomSize) {
    Tone(x, 40.0, 12000.0, true);
    if (room > 0) {
        Reverb r(roomSize, 0.6, 1.0, 0.008);
        Stereo dry(x.size()), wet(x.size());
        dry.l = x;
        dry.r = x;
        r.ApplyCircular(dry, wet, 2.0f, 4);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += static_cast<float>(room * 0.5 * (wet.l[i] + wet.r[i]));
    }
    Normalise(x);
    RotateToQuietestPoint({&x});
}

}  // namespace fx

namespace {

const fx::Recipe* FindRecipe(std::string_view name) {
    for (const auto* list : {&fx::PlayerAndUiRecipes(), &fx::WorldRecipes()}) {
        for (const fx::Recipe& r : *list)
            if (r.name == name) return &r;
    }
    return nullptr;
}

}  // namespace

bool HasEffect(std::string_view name) {
    return FindRecipe(name) != nullptr;
}

Mono RenderEffect(const sounds::SoundInfo& info) {
    const fx::Recipe* recipe = FindRecipe(info.name);
    if (!recipe) throw std::runtime_error("no recipe for effect " + std::string(info.name));
    // Seeding from the name gives an effect the same noise on each run, whatever was rendered
    // before it.
    Rng rng(HashName(std::string(info.name).c_str()) ^ 0xE7Full);
    Mono x = recipe->render(info.seconds, rng);
    x.resize(static_cast<size_t>(sounds::FrameCount(info)), 0.0f);
    if (info.loops)
        fx::FinishLoop(x, recipe->room, recipe->roomSize);
    else
        fx::Finish(x, recipe->room, recipe->roomSize);
    return x;
}

}  // namespace zem::soundgen
