/*
 * Turns a Plan into a Score, a list of timed, panned notes tagged with voice and stem. Run fits
 * the bar grid to the planned length, picks two chord progressions, writes a melody for each and
 * then walks the form section by section. SectionChords fills chords_ first, because the harmony,
 * bass, drum and melody methods read it; Harmony must also run before its arpeggio, which reuses
 * the chord voicing. Notes enter the score through Add. One random generator is shared throughout,
 * so changing the order or number of draws changes what follows.
 */
#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Melody.h"

namespace zem::soundgen {

namespace {

// Time of a grid position, with swing on the off-beats.
struct Grid {
    int stepsPerBar = 16;
    double stepSec = 0.125;
    double swing = 0;
    // On-beat steps stay fixed, off-beat eighths move by the full swing and odd sixteenths by half
    // of it. With 0.125 s steps and swing 0.2, bar 1 step 2 falls at 2.25 + 0.025 = 2.275 s.
    double Time(int bar, int step) const {
        double t = (bar * stepsPerBar + step) * stepSec;
        if (step % 4 == 2)
            t += swing * stepSec;
        else if (step % 2 == 1)
            t += swing * 0.5 * stepSec;
        return t;
    }
    double BarSec() const { return stepsPerBar * stepSec; }
};

// Chord voicing close to the previous one (smallest total movement).
std::vector<int> VoiceChord(const Key& key, int root, bool sevenths, int low,
                            const std::vector<int>& previous) {
    // These are scale degrees, not semitones; Key::Midi turns them into pitches later.
    std::vector<int> tones = {root, root + 2, root + 4};
    if (sevenths) tones.push_back(root + 6);
    std::vector<int> best;
    double bestCost = 1e9;
    for (size_t inv = 0; inv < tones.size(); ++inv) {
        std::vector<int> v;
        int floor = low;
        for (size_t k = 0; k < tones.size(); ++k) {
            // Each tone is folded to the first octave at or above floor, and floor then moves just
            // past it, so the voicing rises strictly. With low 55, the notes C, E, G become 60,
            // 64, 67, and the inversion from G becomes 55, 60, 64.
            int deg = tones[(inv + k) % tones.size()];
            int m = key.Midi(deg, root);
            while (m < floor) m += 12;
            while (m - 12 >= floor) m -= 12;
            v.push_back(m);
            floor = m + 1;
        }
        double cost = 0;
        if (previous.size() == v.size()) {
            for (size_t k = 0; k < v.size(); ++k) cost += std::abs(v[k] - previous[k]);
        } else {
            // Without a comparable previous chord the bottom note should sit near low + 4, with a
            // small charge per inversion. For low 55 the C, E, G example costs 1, 5.5 and 5, so
            // root position wins.
            cost = std::abs(v[0] - (low + 4)) + inv * 0.5;
        }
        if (v.back() > low + 19) cost += 6;  // keep the pad from climbing
        if (cost < bestCost) {
            bestCost = cost;
            best = v;
        }
    }
    return best;
}

// Moves by octaves until the note lies in low to low + 11: 70 with low 36 becomes 46.
int PlaceInRange(int midi, int low) {
    while (midi < low) midi += 12;
    while (midi >= low + 12) midi -= 12;
    return midi;
}

// Drum patterns: one character per step, '.' silent, digits are velocity tenths.
struct DrumLine {
    Voice voice;
    const char* pattern;
    double pitch = 60;
    double pan = 0;
    // The line is left out of A and B sections whose energy is lower. Run uses 0.75 for the first
    // A, 0.85 for later ones, 0.9 for B and 1.0 for a closing repeat of A, so 0.95 plays only in
    // that last case.
    double minEnergy = 0;
};

// The first line of each kit has a second role: Drums plays it as the single hit in the final bar.
// Patterns of 12 characters suit three-beat bars, those of 16 four-beat bars.
std::vector<DrumLine> KitLines(Kit kit) {
    switch (kit) {
        case Kit::Island:
            return {{Voice::Kick, "7.......5.......", 60, 0, 0},
                    {Voice::Snare, "....3.......3...", 60, -0.1, 0},
                    {Voice::Shaker, "3232423232324232", 60, 0.35, 0},
                    {Voice::Rim, "5..5..5...5.5...", 60, -0.3, 0.85},
                    {Voice::Kick, "..............4.", 60, 0, 0.95}};
        case Kit::Cave:
            return {{Voice::Kick, "6.........4.....", 60, 0, 0},
                    {Voice::Rim, "........3.......", 60, 0.3, 0},
                    {Voice::Shaker, "..2...2...2...2.", 60, -0.3, 0.8}};
        case Kit::Dust:
            return {{Voice::HandDrum, "7.....5.....", 50, -0.15, 0},
                    {Voice::HandDrum, "....5...5.3.", 70, 0.2, 0},
                    {Voice::Shaker, "3.2.3.2.3.2.", 60, 0.35, 0},
                    {Voice::Kick, "5...........", 60, 0, 0.85}};
        case Kit::Lava:
            return {{Voice::LowDrum, "8.........6.....", 60, 0, 0},
                    {Voice::Snare, "........4.......", 60, 0.1, 0},
                    {Voice::Hat, "..3...3...3...3.", 60, -0.25, 0},
                    {Voice::LowDrum, "..............5.", 60, 0, 0.9}};
        case Kit::White:
            return {{Voice::Triangle, "4...............", 60, 0.3, 0},
                    {Voice::Shaker, "........2.......", 60, -0.3, 0.85}};
        case Kit::Menu:
            return {{Voice::Kick, "6.......4.4.....", 60, 0, 0},
                    {Voice::Snare, "....4.......4...", 60, -0.1, 0},
                    {Voice::Hat, "2.2.3.2.2.2.3.2.", 60, 0.25, 0},
                    {Voice::Shaker, "..2...2...2...2.", 60, -0.3, 0.85}};
        case Kit::Intro:
            return {{Voice::LowDrum, "5...........", 60, 0, 0},
                    {Voice::Shaker, "2.1.2.1.2.1.", 60, 0.3, 0}};
    }
    return {};
}

struct FillLine {
    Voice voice;
    double pitch;
};

// The voice and base pitch for the four-step run that closes a section. White reaches the default
// too, but Drums does not play fills for it.
FillLine KitFill(Kit kit) {
    switch (kit) {
        case Kit::Island:
            return {Voice::HandDrum, 72};
        case Kit::Cave:
            return {Voice::Rim, 60};
        case Kit::Dust:
            return {Voice::HandDrum, 72};
        case Kit::Lava:
            return {Voice::LowDrum, 60};
        case Kit::Menu:
            return {Voice::Snare, 60};
        default:
            return {Voice::Triangle, 60};
    }
}

class Composer {
  public:
    // Keeps references to the plan and its style, so the plan must outlive this object.
    explicit Composer(const Plan& plan) : plan_(plan), style_(plan.style), rng_(plan.seed) {}

    Score Run() {
        int bars = 0;
        for (const Section& s : plan_.form) bars += s.bars;
        grid_.stepsPerBar = style_.beatsPerBar * 4;
        // A one-shot piece reserves ringOut seconds at the end for its last notes to fade, while a
        // loop fills its whole length with bars.
        double musicSeconds = plan_.loop ? plan_.seconds : plan_.seconds - plan_.ringOut;
        // The tempo follows from the length: 60 s over 30 bars of 16 steps gives 0.125 s per step,
        // and at four steps per beat 120 bpm. The form must hold at least one bar.
        grid_.stepSec = musicSeconds / (bars * grid_.stepsPerBar);
        grid_.swing = style_.swing;
        score_.bars = bars;
        score_.barSeconds = grid_.BarSec();
        score_.bpm = 60.0 / (grid_.stepSec * 4);

        progA_ = Pick(style_.progressionsA);
        progB_ = Pick(style_.progressionsB);
        // Each melody is written once and reused, so a returning section brings back the same
        // tune.
        melodyA_ = WriteSectionMelody(style_, rng_, grid_.stepsPerBar, progA_, -2, 9);
        melodyB_ = WriteSectionMelody(style_, rng_, grid_.stepsPerBar, progB_, 0, 11);

        int bar = 0, aCount = 0;
        for (size_t i = 0; i < plan_.form.size(); ++i) {
            const Section& s = plan_.form[i];
            // True for the section right before an outro, or for the last section of a one-shot
            // piece that has no outro.
            bool lastMusical = i + 1 < plan_.form.size() && plan_.form[i + 1].kind == 'O';
            if (!plan_.loop && i + 1 == plan_.form.size() && s.kind != 'O') lastMusical = true;
            SectionChords(s);
            double energy = s.kind == 'I' ? 0.3 : s.kind == 'O' ? 0.4 : s.kind == 'B' ? 0.9 : 0.75;
            if (s.kind == 'A' && aCount > 0) energy = lastMusical ? 1.0 : 0.85;
            for (int b = 0; b < s.bars; ++b) {
                // Loops have no final bar, since their last bar leads back into the first.
                bool finalBar = !plan_.loop && bar + b == bars - 1;
                Harmony(bar + b, chords_[b], energy, s.kind, finalBar);
                Bass(bar + b, b, s, energy, finalBar);
                Drums(bar + b, b, s, energy, finalBar);
            }
            if (s.kind == 'A' || s.kind == 'B') {
                // Short sections take the second half of the tune. SectionChords and Counter use
                // the same offset of four into the progression, so the three must change together
                // or melody and chords drift apart.
                const auto& base = s.kind == 'A' ? (s.bars < 8 ? Half(melodyA_) : melodyA_)
                                                 : (s.bars < 8 ? Half(melodyB_) : melodyB_);
                std::vector<MelNote> mel = base;
                // The first A stays plain; later ones get a varied copy, while melodyA_ itself is
                // left unchanged for the next return.
                if (s.kind == 'A' && aCount > 0) mel = Embellish(base, rng_, 0.35, style_, -2, 9);
                const auto& prog = s.kind == 'A' ? progA_ : progB_;
                Lead(bar, mel, s.kind == 'A' ? 1.0 : 0.95);
                // B sections get a close harmony line. A closing repeat of A is doubled an octave
                // lower instead.
                if (s.kind == 'B' || (s.kind == 'A' && lastMusical && aCount > 0))
                    Counter(bar, mel, prog, s.kind == 'B');
                if (s.kind == 'A') ++aCount;
                lastLead_ = mel.empty() ? 0 : mel.back().degree;
            }
            // Runs while chords_ still holds the outro's chords, which Ending reads.
            if (s.kind == 'O') Ending(bar, s);
            bar += s.bars;
        }
        return score_;
    }

  private:
    template <typename T>
    const T& Pick(const std::vector<T>& pool) {
        // The pool must not be empty, and the index relies on Int excluding its upper bound.
        return pool[rng_.Int(0, static_cast<int>(pool.size()))];
    }

    // The second half of an eight-bar melody, for four-bar sections.
    std::vector<MelNote> Half(const std::vector<MelNote>& m) const {
        // Looking only at the last note relies on the melody being ordered by bar. A tune that
        // ends before bar 4 has no second half and is returned whole.
        if (m.empty() || m.back().bar < 4) return m;
        std::vector<MelNote> out;
        for (MelNote n : m) {
            if (n.bar >= 4) {
                n.bar -= 4;
                out.push_back(n);
            }
        }
        return out;
    }

    // Leaves one chord degree per bar in chords_. Progressions need eight entries: a four-bar
    // section uses entries 4 to 7, and one longer than eight bars wraps round.
    void SectionChords(const Section& s) {
        chords_.clear();
        const auto& full = s.kind == 'B' ? progB_ : progA_;
        if (s.kind == 'A' || s.kind == 'B') {
            int offset = s.bars < 8 ? 4 : 0;
            for (int b = 0; b < s.bars; ++b) chords_.push_back(full[(offset + b) % 8]);
        } else if (s.kind == 'I') {
            // The intro stays on the tonic and moves to the style's lead-in chord in its last bar.
            // A one-bar intro keeps the tonic.
            for (int b = 0; b < s.bars; ++b)
                chords_.push_back(b + 1 == s.bars && s.bars > 1 ? style_.leadIn : 0);
        } else {
            // The outro settles through degree 3 (the fourth) to the tonic: four bars give 0, 0,
            // 3, 0.
            for (int b = 0; b < s.bars; ++b)
                chords_.push_back(b + 1 == s.bars ? 0 : (b + 2 == s.bars ? 3 : 0));
        }
    }

    void Add(Voice v, Stem stem, double start, double len, int midi, double vel, double pan) {
        Note n;
        // Up to 3 ms of timing and 6 % of velocity variation keep the parts from sounding
        // mechanical. The clamp stops a note on the very first step from starting before zero.
        n.start = std::max(0.0, start + rng_.Range(-0.003, 0.003));
        n.length = len;
        n.pitch = midi;
        n.velocity = std::clamp(vel * (1.0 + rng_.Range(-0.06, 0.06)), 0.05, 1.0);
        n.pan = pan;
        score_.events.push_back({v, stem, n});
    }

    void Harmony(int bar, int chord, double energy, char kind, bool finalBar) {
        // A chord that continues from the bar before within the same kind of section is held, not
        // struck again. The final bar is struck anew so that it can have its longer ring-out.
        bool same = chord == padChord_ && !padNotes_.empty() && kind == padKind_ && !finalBar;
        double barSec = grid_.BarSec();
        if (same) {
            // Each held bar lengthens the sounding notes: with 2 s bars, a chord lasting three
            // bars grows from 2.05 to 6.05 s.
            for (size_t idx : padNotes_) score_.events[idx].note.length += barSec;
        } else {
            voicing_ = VoiceChord(style_.key, chord, style_.sevenths, style_.padLow, voicing_);
            padNotes_.clear();
            double len = barSec + 0.05 + (finalBar ? plan_.ringOut * 0.45 : 0.0);
            for (size_t k = 0; k < voicing_.size(); ++k) {
                // The position is stored before Add appends the note. Indices stay valid when the
                // event vector reallocates, as pointers would not.
                padNotes_.push_back(score_.events.size());
                // Spreads the voices evenly about the centre: three notes sit at -0.3, 0 and 0.3.
                double pan = (k - (voicing_.size() - 1) * 0.5) * 0.3;
                Add(style_.pad, Stem::Harmony, grid_.Time(bar, 0), len, voicing_[k],
                    0.5 + 0.3 * energy, pan);
            }
        }
        padChord_ = chord;
        padKind_ = kind;
        // Called last and for held bars too, since the arpeggio keeps moving over a sustained pad
        // and needs the current voicing.
        Arpeggio(bar, energy, finalBar);
    }

    void Arpeggio(int bar, double energy, bool finalBar) {
        if (style_.arpStyle == ArpStyle::None) return;
        std::vector<int> tones;
        // The whole voicing moves by octaves until its lowest note lies in arpLow to arpLow + 11,
        // which preserves its shape.
        int shift = 0;
        while (voicing_[0] + shift < style_.arpLow) shift += 12;
        while (voicing_[0] + shift - 12 >= style_.arpLow) shift -= 12;
        for (int m : voicing_) tones.push_back(m + shift);
        // The bottom note an octave up gives a triad a fourth tone, so index 3 in the order tables
        // below is valid with or without sevenths.
        tones.push_back(voicing_[0] + shift + 12);
        int spb = grid_.stepsPerBar;
        double vel = 0.35 + 0.35 * energy;
        double step = grid_.stepSec;
        if (finalBar) {
            // Three rising notes, each held to the end of the bar: in 16 steps they start at 0, 2
            // and 4 and last 16, 14 and 12.
            for (int k = 0; k < 3; ++k)
                Add(style_.arp, Stem::Arp, grid_.Time(bar, k * 2), step * (spb - k * 2), tones[k],
                    vel * 0.8, -0.3 + 0.3 * k);
            return;
        }
        switch (style_.arpStyle) {
            case ArpStyle::Eighths: {
                static const int kFour[8] = {0, 1, 2, 3, 2, 1, 2, 1};
                static const int kThree[6] = {0, 1, 2, 3, 2, 1};
                for (int s = 0, i = 0; s < spb; s += 2, ++i) {
                    int t = spb == 12 ? kThree[i % 6] : kFour[i % 8];
                    double accent = s % 8 == 0 ? 1.0 : 0.8;
                    Add(style_.arp, Stem::Arp, grid_.Time(bar, s), step * 1.8, tones[t],
                        vel * accent, -0.35 + 0.25 * t);
                }
                break;
            }
            case ArpStyle::Quarters: {
                static const int kOrder[4] = {0, 2, 1, 3};
                for (int s = 0, i = 0; s < spb; s += 4, ++i) {
                    // About a quarter of the later beats are dropped for air, but the first always
                    // sounds.
                    if (i > 0 && rng_.Chance(0.25)) continue;
                    Add(style_.arp, Stem::Arp, grid_.Time(bar, s), step * 3.8, tones[kOrder[i % 4]],
                        vel * 0.85, rng_.Range(-0.5, 0.5));
                }
                break;
            }
            case ArpStyle::Broken: {
                // The onsets group as 3+3+2 steps in each half of a 16-step bar. A 12-step bar
                // stops before 14 and plays five notes.
                static const int kSteps[6] = {0, 3, 6, 8, 11, 14};
                static const int kOrder[6] = {0, 2, 1, 3, 2, 1};
                for (int i = 0; i < 6; ++i) {
                    if (kSteps[i] >= spb) break;
                    Add(style_.arp, Stem::Arp, grid_.Time(bar, kSteps[i]), step * 2.6,
                        tones[kOrder[i]], vel * (i % 3 == 0 ? 1.0 : 0.8), -0.3 + 0.2 * kOrder[i]);
                }
                break;
            }
            case ArpStyle::Sparse: {
                int count = rng_.Chance(0.5 + 0.4 * energy) ? 2 : 1;
                for (int i = 0; i < count; ++i) {
                    // The second note falls on step 6 of a 12-step bar, otherwise on step 8 or 12.
                    int s = i == 0 ? 0 : (spb == 12 ? 6 : 8 + 4 * rng_.Int(0, 2));
                    Add(style_.arp, Stem::Arp, grid_.Time(bar, s), step * 6,
                        tones[rng_.Int(1, static_cast<int>(tones.size()))] + 12, vel * 0.7,
                        rng_.Range(-0.6, 0.6));
                }
                break;
            }
            case ArpStyle::None:
                break;
        }
    }

    int BassRoot(int chord) const {
        return PlaceInRange(style_.key.Midi(chord, chord), style_.bassLow);
    }

    void Bass(int bar, int barInSection, const Section& s, double energy, bool finalBar) {
        // In the intro the bass waits for the last bar, except in the pedal style, which sounds
        // from the start.
        if (s.kind == 'I' && style_.bassStyle != BassStyle::Pedal && barInSection + 1 < s.bars)
            return;
        int chord = chords_[barInSection];
        int root = BassRoot(chord);
        // Placing these from the root upwards keeps the fifth and third above it, even where that
        // goes past the bassLow octave.
        int fifth = PlaceInRange(style_.key.Midi(chord + 4, chord), root);
        int third = PlaceInRange(style_.key.Midi(chord + 2, chord), root);
        int spb = grid_.stepsPerBar;
        double step = grid_.stepSec;
        double vel = 0.6 + 0.3 * energy;
        if (finalBar || s.kind == 'I') {
            double len = finalBar ? grid_.BarSec() + plan_.ringOut * 0.35 : grid_.BarSec() * 0.95;
            Add(style_.bass, Stem::Bass, grid_.Time(bar, 0), len, root, vel, 0);
            return;
        }
        // The last bar of a section does not look into the next one; it counts its own chord as
        // the next.
        int nextChord = barInSection + 1 < s.bars ? chords_[barInSection + 1] : chord;
        // tone selects the pitch: 0 root, 1 fifth, 2 root an octave up, 3 third, 4 a lead into the
        // next chord. The octave is used only up to bassLow + 19: with bassLow 36, root 43 may
        // rise to 55 but 45 stays put. step and len count grid steps.
        struct Hit {
            int step, tone, len;
            double vel;
        };
        std::vector<Hit> hits;
        switch (style_.bassStyle) {
            case BassStyle::Island:
                hits = {{0, 0, 5, 1.0}, {6, 0, 2, 0.7}, {8, 1, 5, 0.9}, {14, 4, 2, 0.7}};
                break;
            case BassStyle::Long:
                hits = {{0, 0, 11, 1.0}, {12, 1, 4, 0.75}};
                break;
            case BassStyle::Waltz:
                hits = {{0, 0, 4, 1.0}, {4, 1, 3, 0.75}, {8, 2, 3, 0.7}};
                break;
            case BassStyle::Pulse:
                hits = {{0, 0, 2, 1.0},  {2, 0, 2, 0.6},  {4, 0, 2, 0.7},  {6, 2, 1, 0.6},
                        {8, 0, 2, 0.95}, {10, 0, 2, 0.6}, {12, 1, 2, 0.7}, {14, 0, 2, 0.6}};
                break;
            case BassStyle::Pedal:
                hits = {{0, 0, spb, 1.0}};
                break;
            case BassStyle::Menu:
                hits = {{0, 0, 3, 1.0},
                        {4, 1, 2, 0.7},
                        {8, 0, 3, 0.9},
                        {11, 3, 1, 0.6},
                        {12, 1, 3, 0.8}};
                break;
        }
        for (const Hit& h : hits) {
            // Patterns written for 16 steps are cut in a 12-step bar: Long keeps only its first
            // note there.
            if (h.step >= spb) continue;
            int midi = root;
            if (h.tone == 1)
                midi = fifth;
            else if (h.tone == 2)
                midi = root + 12 <= style_.bassLow + 19 ? root + 12 : root;
            else if (h.tone == 3)
                midi = third;
            else if (h.tone == 4) {
                // An unchanged chord takes the fifth. Otherwise the scale degree below the next
                // root is placed within six semitones under to five over it, so with that root at
                // 43 a leading note lands on 42 and not an octave away.
                if (nextChord == chord)
                    midi = fifth;
                else
                    midi = PlaceInRange(style_.key.Midi(nextChord - 1, nextChord),
                                        BassRoot(nextChord) - 6);
            }
            Add(style_.bass, Stem::Bass, grid_.Time(bar, h.step), step * h.len * 0.92, midi,
                vel * h.vel, 0);
        }
    }

    void Drums(int bar, int barInSection, const Section& s, double energy, bool finalBar) {
        int spb = grid_.stepsPerBar;
        auto lines = KitLines(style_.kit);
        if (finalBar) {
            const DrumLine& first = lines.front();
            Add(first.voice, Stem::Drums, grid_.Time(bar, 0), 0.5, static_cast<int>(first.pitch),
                0.5, first.pan);
            return;
        }
        if (s.kind == 'I') {
            // A hint of the groove just before the tune comes in.
            if (barInSection + 1 < s.bars || style_.kit == Kit::White) return;
            // Only shakers and hats play here, whatever their minEnergy; that limit is tested
            // further down for A and B sections.
            for (const DrumLine& d : lines) {
                if (d.voice != Voice::Shaker && d.voice != Voice::Hat) continue;
                HitLine(bar, d, spb, 0.6);
            }
            return;
        }
        if (s.kind == 'O') {
            for (const DrumLine& d : lines)
                if (d.voice == Voice::Shaker || d.voice == Voice::Triangle)
                    HitLine(bar, d, spb, 0.6);
            return;
        }
        // The White kit plays every other bar, counted from the start of the piece and not of the
        // section.
        if (style_.kit == Kit::White && bar % 2 == 1) return;
        // In a section's last bar the regular lines stop four steps early to leave the final beat
        // to the fill.
        bool fill = barInSection + 1 == s.bars && style_.kit != Kit::White;
        for (const DrumLine& d : lines) {
            // The small tolerance lets an energy equal to the limit count as reaching it, despite
            // rounding.
            if (energy + 1e-9 < d.minEnergy) continue;
            HitLine(bar, d, fill ? spb - 4 : spb, 0.55 + 0.5 * energy);
        }
        if (fill) {
            FillLine f = KitFill(style_.kit);
            // Velocity climbs from 0.3 to 0.66 over the four steps, and the first two hits are an
            // octave lower. Lava keeps only hits 0 and 2.
            for (int k = 0; k < 4; ++k) {
                if (style_.kit == Kit::Lava && k % 2 == 1) continue;
                Add(f.voice, Stem::Drums, grid_.Time(bar, spb - 4 + k), 0.3,
                    static_cast<int>(f.pitch) - (k < 2 ? 12 : 0), 0.3 + 0.12 * k, 0.2 - 0.1 * k);
            }
        }
        // Cave drips fall between the beats, pitched on the chord.
        if (style_.kit == Kit::Cave) {
            for (int k = 0; k < 2; ++k) {
                // Picks the root, third or fifth of the bar's chord, which is then placed in 84 to
                // 95. The step is free, so a drip may also meet a beat.
                int degree = chords_[barInSection] + 2 * rng_.Int(0, 3);
                int midi = PlaceInRange(style_.key.Midi(degree, chords_[barInSection]), 84);
                Add(Voice::Drip, Stem::Drums, grid_.Time(bar, rng_.Int(0, spb)), 0.1, midi,
                    0.35 + 0.2 * rng_.Uniform(), rng_.Range(-0.8, 0.8));
            }
        }
    }

    void HitLine(int bar, const DrumLine& d, int untilStep, double gain) {
        // Stops at untilStep or the end of the pattern, whichever comes first, so a short pattern
        // leaves the rest of the bar silent.
        for (int st = 0; st < untilStep && d.pattern[st]; ++st) {
            char c = d.pattern[st];
            if (c < '1' || c > '9') continue;
            // A '7' at gain 0.6 gives velocity 0.42, before the variation Add applies.
            double vel = (c - '0') / 10.0 * gain;
            Add(d.voice, Stem::Drums, grid_.Time(bar, st), 0.2, static_cast<int>(d.pitch), vel,
                d.pan);
        }
    }

    void Lead(int bar, const std::vector<MelNote>& mel, double gain) {
        for (const MelNote& n : mel) {
            double start = grid_.Time(bar + n.bar, n.step);
            // Notes stop at 92 % of their length, so repeated pitches are heard as separate.
            double len = n.len * grid_.stepSec * 0.92;
            // n.bar counts from the start of the section and indexes chords_, so a melody must not
            // be longer than its section.
            Add(style_.lead, Stem::Lead, start, len, style_.key.Midi(n.degree, chords_[n.bar]),
                n.vel * gain, 0.05);
        }
    }

    void Counter(int bar, const std::vector<MelNote>& mel, const std::vector<int>& prog,
                 bool third) {
        int offset = chords_.size() < 8 ? 4 : 0;
        for (const MelNote& n : mel) {
            // Notes shorter than four steps get no second voice, so the counter line moves more
            // slowly than the lead.
            if (n.len < 4) continue;
            int chord = prog[(offset + n.bar) % 8];
            int degree = n.degree - 7;
            if (third) {
                degree = n.degree - 2;
                // Tries a third, a sixth and an octave below the tune and takes the first that
                // fits the chord; if none does, the third stays. Degree 7 over chord 0 tries 5,
                // then settles on 2 if only 0, 2 and 4 count as chord tones.
                for (int d : {n.degree - 2, n.degree - 5, n.degree - 7}) {
                    if (IsChordTone(d, chord, style_.sevenths)) {
                        degree = d;
                        break;
                    }
                }
            }
            Add(style_.counter, Stem::Counter, grid_.Time(bar + n.bar, n.step),
                n.len * grid_.stepSec * 0.9, style_.key.Midi(degree, chord), n.vel * 0.55, -0.35);
        }
    }

    // The outro lets the tune come home: a last tonic note over the final chord.
    void Ending(int bar, const Section& s) {
        int last = bar + s.bars - 1;
        // Rounds the last melody degree to the nearer tonic: 3 goes to 0, while 4 and 9 go to 7.
        int tonic = static_cast<int>(std::lround(lastLead_ / 7.0)) * 7;
        tonic = std::clamp(tonic, 0, 7);
        // A one-bar outro has no room for the echo, which would sound over the closing note.
        if (s.bars >= 2) {
            // Echo the start of the A tune softly in the first outro bar.
            int chord = chords_[0];
            for (const MelNote& n : melodyA_) {
                if (n.bar != 0) continue;
                int degree = n.degree;
                // The tune was written over other chords, so a note that clashes here moves one
                // degree down if that fits the chord, otherwise one up.
                if (!IsChordTone(degree, chord, style_.sevenths)) {
                    degree += IsChordTone(degree - 1, chord, style_.sevenths) ? -1 : 1;
                }
                Add(style_.lead, Stem::Lead, grid_.Time(bar, n.step), n.len * grid_.stepSec * 0.92,
                    style_.key.Midi(degree, chord), n.vel * 0.6, 0.05);
            }
        }
        // A one-shot piece lets the last note reach into the ring-out, whereas in a loop it ends
        // with its bar.
        double len = plan_.loop ? grid_.BarSec() : grid_.BarSec() + plan_.ringOut * 0.4;
        Add(style_.lead, Stem::Lead, grid_.Time(last, 0), len, style_.key.Midi(tonic, 0), 0.7,
            0.05);
    }

    const Plan& plan_;
    const Style& style_;
    Rng rng_;
    Grid grid_;
    Score score_;
    // chords_ covers only the current section, indexed by bar within it; the two progressions stay
    // fixed after Run picks them.
    std::vector<int> progA_, progB_, chords_;
    std::vector<MelNote> melodyA_, melodyB_;
    // The latest pad voicing, used both as the reference for the next chord and as the arpeggio's
    // source.
    std::vector<int> voicing_;
    std::vector<size_t> padNotes_;
    // No real chord has this degree, so the first bar always strikes a new one.
    int padChord_ = -100;
    char padKind_ = 0;
    int lastLead_ = 0;
};

}  // namespace

int Key::Midi(int degree, int chordRoot) const {
    // Floor division keeps degrees below the tonic correct: -1 becomes octave -1, index 6, the
    // seventh just under the tonic, and 9 becomes octave 1, index 2.
    int oct = FloorDiv(degree, 7);
    int idx = Mod7(degree);
    int midi = tonic + 12 * oct + steps[idx];
    // Raises the seventh degree a semitone over the chord on the fifth. With natural minor steps,
    // 10 becomes 11, the leading note. This is why callers pass the chord root along with the
    // degree.
    if (majorDominant && Mod7(chordRoot) == 4 && idx == 6) midi += 1;
    return midi;
}

// The composer exists only during this call, so the plan it refers to need not live any longer.
Score Compose(const Plan& plan) {
    return Composer(plan).Run();
}

}  // namespace zem::soundgen
