// The generator's instruments: each renders one note (additive, FM or filtered-oscillator
// synthesis) into a stereo buffer. All of them share the game's soft sound: rounded attacks,
// few upper partials, no hard edges.
#pragma once

#include "Dsp.h"

namespace zem::soundgen {

enum class Voice {
    // Pitched, percussive
    Marimba,
    Pluck,
    Bell,
    Glass,
    EPiano,
    // Pitched, sustained
    Flute,
    WarmPad,
    DarkPad,
    AiryPad,
    Bass,
    DeepBass,
    SubBass,
    // Percussion (pitch ignored unless noted)
    Kick,
    LowDrum,
    HandDrum,  // pitch above 60 gives the high stroke
    Shaker,
    Hat,
    Rim,
    Snare,
    Triangle,
    Drip,  // pitch sets the drop's note
};

struct Note {
    double start = 0;     // seconds
    double length = 0.5;  // gate time in seconds
    double pitch = 60;    // MIDI note number (fractional allowed)
    double velocity = 0.8;
    double pan = 0;  // -1 .. 1
};

// Seconds a note of `voice` sounds after its gate closes (for buffer sizing).
double ReleaseTail(Voice voice);

// Adds the note into `out`, growing it if the note rings past the end. `seed` makes any noise
// in the note reproducible.
void RenderNote(Voice voice, const Note& note, Stereo& out, uint64_t seed);

}  // namespace zem::soundgen
