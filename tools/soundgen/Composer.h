// Procedural composition: a key and mode, a form of sections (intro, A, B, outro) with chord
// progressions per section, a melody built from periods of two four-bar phrases (the first
// ending open, the second on the tonic), a counter voice, pads, arpeggios, bass lines and soft
// percussion. The result is a list of notes per instrument; Music.cpp renders and mixes it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Instruments.h"

namespace zem::soundgen {

inline constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
inline constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};
inline constexpr std::array<int, 7> kAeolian = {0, 2, 3, 5, 7, 8, 10};
inline constexpr std::array<int, 7> kLydian = {0, 2, 4, 6, 7, 9, 11};

struct Key {
    int tonic = 60;  // MIDI note of scale degree 0 in the melody's home octave
    std::array<int, 7> steps = kMajor;
    bool majorDominant = false;  // raise the seventh over chords on degree 4 (harmonic minor)
    // MIDI note of scale degree `degree` (any integer, 7 = octave) over the chord on `chordRoot`.
    int Midi(int degree, int chordRoot = 0) const;
};

enum class Stem { Lead, Counter, Harmony, Arp, Bass, Drums, Count };
inline constexpr int kStemCount = static_cast<int>(Stem::Count);

enum class Kit { Island, Cave, Dust, Lava, White, Menu, Intro };
enum class ArpStyle { None, Eighths, Quarters, Broken, Sparse };
enum class BassStyle { Island, Long, Waltz, Pulse, Pedal, Menu };

struct Style {
    Key key;
    std::vector<int> melodyDegrees;  // allowed degrees (0..6); empty allows all seven
    int beatsPerBar = 4;
    double swing = 0.0;    // delay of off-beat eighths, as a share of a sixteenth
    double density = 0.5;  // 0 sparse .. 1 busy melody rhythms
    Voice lead = Voice::Marimba, counter = Voice::Pluck, pad = Voice::WarmPad, arp = Voice::Pluck,
          bass = Voice::Bass;
    ArpStyle arpStyle = ArpStyle::Eighths;
    BassStyle bassStyle = BassStyle::Island;
    Kit kit = Kit::Island;
    int padLow = 52, arpLow = 60, bassLow = 36;
    bool sevenths = false;
    int leadIn = 4;  // chord degree that leads back into a section (the dominant)
    std::vector<std::vector<int>> progressionsA, progressionsB;  // 8 chord roots each
};

struct Section {
    char kind;  // 'I' intro, 'A', 'B', 'O' outro
    int bars;
};

struct Plan {
    Style style;
    std::vector<Section> form;
    double seconds = 60;
    double ringOut = 4.5;  // seconds after the last bar starts its final chord
    bool loop = false;
    uint64_t seed = 1;
};

struct Event {
    Voice voice;
    Stem stem;
    Note note;
};

struct Score {
    std::vector<Event> events;
    double barSeconds = 2;
    double bpm = 120;
    int bars = 0;
};

Score Compose(const Plan& plan);

}  // namespace zem::soundgen
