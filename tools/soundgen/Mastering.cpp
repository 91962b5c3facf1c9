/*
 * Brings a finished mix to its final tone and loudness by filtering each channel, then repeating
 * gain and soft clipping.
 */
#include "Mastering.h"

#include <cmath>

#include "Analysis.h"

namespace zem::soundgen {

double Loudness(const Stereo& x) {
    return IntegratedLoudness({x.l, x.r}, kRate);
}

double MasterToLoudness(Stereo& x, double targetLufs, float ceiling) {
    double lufs = Loudness(x);
    // Clipping lowers the loudness just set, so a few rounds close the gap; silence at or below
    // -150 skips scaling altogether.
    for (int round = 0; round < 4 && lufs > -150.0; ++round) {
        Scale(x, DbToGain(targetLufs - lufs));
        const float knee = ceiling * 0.75f;
        for (size_t i = 0; i < x.size(); ++i) {
            x.l[i] = SoftClip(x.l[i], knee, ceiling);
            x.r[i] = SoftClip(x.r[i], knee, ceiling);
        }
        lufs = Loudness(x);
        if (std::fabs(targetLufs - lufs) < 0.05) break;
    }
    return lufs;
}

void MasterTone(Stereo& x, double lowShelfDb, double highShelfDb, bool loop) {
    for (Mono* ch : {&x.l, &x.r}) {
        // Filters are rebuilt per channel, so no left-channel state leaks into the right.
        Biquad hp = Biquad::HighPass(28.0, 0.7071);
        Biquad low = Biquad::LowShelf(140.0, lowShelfDb);
        Biquad high = Biquad::HighShelf(5500.0, highShelfDb);
        auto fn = [&](float v) { return high.Process(low.Process(hp.Process(v))); };
        if (loop) {
            ProcessCircular(*ch, 3, fn);
        } else {
            for (float& v : *ch) v = fn(v);
        }
    }
}

}  // namespace zem::soundgen
