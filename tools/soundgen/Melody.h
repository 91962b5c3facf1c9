// Melody writing for the composer: rhythms from a small library per metre, pitches chosen
// for smooth motion, chord tones on strong beats and an arch-shaped contour, phrases that end
// open or on the tonic.
#pragma once

#include <vector>

#include "Composer.h"

namespace zem::soundgen {

int FloorDiv(int a, int b);
int Mod7(int degree);
bool IsChordTone(int degree, int root, bool sevenths);
// Whether the style's melody scale holds `degree`.
bool MelodyAllows(const Style& style, int degree);

struct MelNote {
    int bar;  // bar within the section
    int step, len;
    int degree;
    double vel;
};

// A melody for a section over its chords (one per bar), within degrees lo..hi: one closed
// phrase for four bars, a period for eight (open antecedent, consequent that repeats its first
// half and closes on the tonic when the section ends on the tonic chord).
std::vector<MelNote> WriteSectionMelody(const Style& style, Rng& rng, int stepsPerBar,
                                        const std::vector<int>& chords, int lo, int hi);

// Repeats keep the tune but add passing notes on some long notes.
std::vector<MelNote> Embellish(const std::vector<MelNote>& in, Rng& rng, double chance,
                               const Style& style, int lo, int hi);

}  // namespace zem::soundgen
