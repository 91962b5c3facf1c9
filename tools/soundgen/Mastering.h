// Final level stage shared by music and ambience: loudness normalisation with a soft ceiling.
#pragma once

#include "Dsp.h"

namespace zem::soundgen {

double Loudness(const Stereo& x);

// Scales `x` to `targetLufs` (integrated, K-weighted, gated) and keeps every sample under
// `ceiling` with a memoryless soft clip, so a periodic signal stays seamless. Returns the
// loudness reached.
double MasterToLoudness(Stereo& x, double targetLufs, float ceiling);

// Master tone and sub-sonic clean-up: a 28 Hz high-pass and two shelves. `loop` processes the
// signal as periodic so that the filters leave no seam.
void MasterTone(Stereo& x, double lowShelfDb, double highShelfDb, bool loop);

}  // namespace zem::soundgen
