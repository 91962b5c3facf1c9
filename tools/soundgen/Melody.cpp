/*
 * Composes a section's melody as scale degrees, with 0 as the tonic and 7 an octave above.
 * WriteSectionMelody chooses a rhythm string for each bar, MelodyWriter gives every onset the
 * degree with the lowest cost, and Embellish can later split long notes. The writer carries the
 * previous degree, leap and repeat count from one Write to the next, so phrases must be written in
 * playing order. All chance comes from the caller's Rng, so adding or moving a draw alters
 * everything after it.
 */
#include "Melody.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace zem::soundgen {

// Rounds down for negative a as well, given a positive b: FloorDiv(-1, 7) is -1, where plain
// division gives 0.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
// Folds degrees below the tonic into 0 to 6, so -1 becomes 6.
int Mod7(int d) {
    return ((d % 7) + 7) % 7;
}

// Chords are stacked thirds, so the tones lie 0, 2 and 4 degrees above the root, plus 6 with
// sevenths. Over root 4, degree 8 counts because it is 4 above.
bool IsChordTone(int degree, int root, bool sevenths) {
    int rel = Mod7(degree - root);
    return rel == 0 || rel == 2 || rel == 4 || (sevenths && rel == 6);
}

bool MelodyAllows(const Style& style, int degree) {
    // An empty list means no restriction. Otherwise its entries are compared with degrees folded
    // to 0 to 6.
    if (style.melodyDegrees.empty()) return true;
    int d = Mod7(degree);
    return std::find(style.melodyDegrees.begin(), style.melodyDegrees.end(), d) !=
           style.melodyDegrees.end();
}

namespace {

struct Onset {
    int step, len;
};

// 'x' starts a note, '-' holds it, '.' is a rest.
std::vector<Onset> ParseRhythm(const std::string& s) {
    std::vector<Onset> out;
    // A '-' lengthens a note only while one is open, so in "x-.-" the last sign is a rest and the
    // note keeps length 2.
    bool open = false;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        if (s[i] == 'x') {
            out.push_back({i, 1});
            open = true;
        } else if (s[i] == '-' && open) {
            out.back().len++;
        } else {
            open = false;
        }
    }
    return out;
}

struct RhythmLibrary {
    std::vector<std::string> sparse, medium, busy, closing, opening;
};

const RhythmLibrary& Rhythms(int stepsPerBar) {
    static const RhythmLibrary kFour = {
        {"x-------x-------", "x-----x-x-------", "x-------x---x---", "x-----------x---",
         "x---x-------x---"},
        {"x---x---x-x-x---", "x-x---x-x-------", "x---x-x-x---x---", "x-----x---x-x---",
         "x---x---x---x-x-", "x-x-x---x---x---", "..x-x---x-x-x---"},
        {"x-x-x-x-x---x-x-", "x-xxx---x-x-x---", "x---x-x-x-x-x-x-", "x-x-x-xxx---x---"},
        {"x---x-----------", "x-x-x-----------", "x---------------", "x-----x---------"},
        {"x---x---x-------", "x-x-x---x-------", "x-----x-x-------"},
    };
    static const RhythmLibrary kThree = {
        {"x-------x---", "x-----x-----", "x---------x-"},
        {"x---x---x---", "x---x-x-x---", "x-x-x---x---", "x-----x-x-x-"},
        {"x-x-x-x-x-x-", "x-xxx-x-x---", "x---x-x-x-x-"},
        {"x---x-------", "x-----------", "x-x-x-------"},
        {"x---x---x---", "x-x-x---x---"},
    };
    // Only 12 steps per bar select the three-beat patterns; any other value gets the 16-step ones.
    return stepsPerBar == 12 ? kThree : kFour;
}

class MelodyWriter {
  public:
    MelodyWriter(const Style& style, Rng& rng, int stepsPerBar, int lo, int hi)
        : style_(style), rng_(rng), stepsPerBar_(stepsPerBar), lo_(lo), hi_(hi) {}

    std::string PickRhythm() {
        const auto& lib = Rhythms(stepsPerBar_);
        double d = style_.density;
        // Density shifts the odds between the pools. At 0.5, busy gets 0.06 and sparse 0.19, which
        // leaves 0.75 for medium.
        double busy = std::max(0.0, d - 0.45) * 1.2;
        double sparse = std::max(0.0, 0.6 - d) * 0.9 + 0.1;
        double u = rng_.Uniform();
        const auto& pool = u < busy ? lib.busy : u < busy + sparse ? lib.sparse : lib.medium;
        return pool[rng_.Int(0, static_cast<int>(pool.size()))];
    }
    std::string PickEnding(bool closed) {
        const auto& lib = Rhythms(stepsPerBar_);
        const auto& pool = closed ? lib.closing : lib.opening;
        return pool[rng_.Int(0, static_cast<int>(pool.size()))];
    }

    bool Allowed(int degree) const { return MelodyAllows(style_, degree); }

    // Writes bars [firstBar, firstBar + rhythms.size()) over chords (indexed by bar).
    // The phrase's last note lands on the tonic when `closed`, else on another chord tone.
    void Write(std::vector<MelNote>& out, const std::vector<int>& chords, int firstBar,
               const std::vector<std::string>& rhythms, bool closed, int phraseBars,
               int phraseStartBar) {
        std::vector<std::pair<int, Onset>> onsets;
        for (size_t b = 0; b < rhythms.size(); ++b) {
            for (const Onset& o : ParseRhythm(rhythms[b]))
                onsets.push_back({firstBar + static_cast<int>(b), o});
        }
        for (size_t i = 0; i < onsets.size(); ++i) {
            int bar = onsets[i].first;
            const Onset& o = onsets[i].second;
            int chord = chords[bar];
            bool last = i + 1 == onsets.size();
            // Position within the whole phrase, from 0 up to 1, even if this call writes only part
            // of it: bar 6 of a four-bar phrase starting at bar 4 gives 0.5.
            double pos = (bar - phraseStartBar + double(o.step) / stepsPerBar_) / phraseBars;
            int degree = last ? Ending(chord, closed)
                              : Choose(chord, o.step, pos, closed, i + 2 >= onsets.size());
            bool strong = o.step % StrongEvery() == 0;
            double vel = (strong ? 0.82 : o.step % 4 == 0 ? 0.72 : 0.62) + rng_.Range(-0.05, 0.05);
            if (last) vel = 0.74;
            out.push_back({bar, o.step, o.len, degree, vel});
            // The leap and the repeat count both need the old prev_, so it is replaced last.
            prevLeap_ = degree - prev_;
            repeats_ = degree == prev_ ? repeats_ + 1 : 0;
            prev_ = degree;
        }
    }

    // Needed when notes were added without Write; the old leap and repeat count would no longer
    // describe what was just heard.
    void SetPrevious(int degree) {
        prev_ = degree;
        prevLeap_ = 0;
        repeats_ = 0;
    }
    int Previous() const { return prev_; }

  private:
    int StrongEvery() const { return stepsPerBar_ == 12 ? 12 : 8; }

    int Nearest(int target, const std::function<bool(int)>& ok) const {
        int best = target, bestDist = 1000;
        for (int c = lo_; c <= hi_; ++c) {
            if (!ok(c)) continue;
            // Distance is counted from the previous note; target is only returned if no degree
            // passes. From 4, degree 3 scores 2 and degree 5 scores 3, so the lower one wins.
            int d = std::abs(c - prev_) * 2 + (c > prev_ ? 1 : 0);  // prefer falling on ties
            if (d < bestDist) {
                bestDist = d;
                best = c;
            }
        }
        (void)target;
        return best;
    }

    int Ending(int chord, bool closed) {
        if (closed) return Nearest(0, [&](int c) { return Mod7(c) == 0; });
        int pick = Nearest(
            0, [&](int c) { return Allowed(c) && IsChordTone(c, chord, false) && Mod7(c) != 0; });
        // The search above excludes tonics, so 0 means nothing fitted. If 0 is not in the chord
        // either, the nearest allowed degree is taken.
        if (pick == 0 && !IsChordTone(0, chord, false))
            pick = Nearest(0, [&](int c) { return Allowed(c); });
        return pick;
    }

    int Choose(int chord, int step, double pos, bool closed, bool penultimate) {
        // Cost by size of move in degrees: a single step is free, a repeat costs 0.9, and an
        // octave is cheaper than a seventh.
        static const double kLeap[] = {0.9, 0.0, 0.35, 1.0, 1.5, 2.2, 3.0, 2.4};
        // The line is drawn along an arch: for a range of 0 to 10 it aims at 3 at the start, 7.5
        // mid-phrase and 3 again at the end.
        double target = lo_ + (hi_ - lo_) * (0.3 + 0.45 * std::sin(kPi * pos));
        bool strong = step % StrongEvery() == 0;
        bool beat = step % 4 == 0;
        int best = prev_;
        double bestCost = 1e9;
        for (int c = lo_; c <= hi_; ++c) {
            if (!Allowed(c)) continue;
            int leap = std::abs(c - prev_);
            double cost = leap < 8 ? kLeap[leap] : 5.0;
            bool ct = IsChordTone(c, chord, style_.sevenths);
            if (strong)
                cost += ct ? -1.4 : 1.2;
            else if (beat)
                cost += ct ? -0.5 : 0.2;
            cost += 0.18 * std::abs(c - target);
            // After a leap of three degrees or more, going on in the same direction is penalised,
            // which favours turning back.
            if (std::abs(prevLeap_) >= 3 && (c - prev_) * prevLeap_ > 0) cost += 1.2;
            if (c == prev_ && repeats_ >= 1) cost += 1.5;
            if (penultimate && closed) {
                // Finds the closest tonic in any octave, so the last note can be reached by a
                // small move: 5 leans to 7, while 3 leans to 0.
                int tonic = FloorDiv(c + 3, 7) * 7;
                cost += 0.5 * std::abs(c - tonic);
            }
            // A random share for each candidate keeps the cheapest choice from being the same
            // every time.
            cost += rng_.Uniform() * 1.1;
            if (cost < bestCost) {
                bestCost = cost;
                best = c;
            }
        }
        return best;
    }

    const Style& style_;
    Rng& rng_;
    int stepsPerBar_;
    int lo_, hi_;
    int prev_ = 2, prevLeap_ = 0, repeats_ = 0;
};

}  // namespace

std::vector<MelNote> WriteSectionMelody(const Style& style, Rng& rng, int stepsPerBar,
                                        const std::vector<int>& chords, int lo, int hi) {
    MelodyWriter w(style, rng, stepsPerBar, lo, hi);
    w.SetPrevious((lo + hi) / 2);
    std::vector<MelNote> out;
    int bars = static_cast<int>(chords.size());
    // Reads the last chord, so the list must not be empty. Only a section ending on chord 0 gets a
    // closing tonic.
    bool closedEnd = chords.back() == 0;
    if (bars < 8) {
        std::vector<std::string> r;
        for (int b = 0; b < bars - 1; ++b) r.push_back(w.PickRhythm());
        r.push_back(w.PickEnding(closedEnd));
        w.Write(out, chords, 0, r, closedEnd, bars, 0);
        return out;
    }
    std::string a = w.PickRhythm(), b = w.PickRhythm();
    std::string c = rng.Chance(0.6) ? a : w.PickRhythm();
    w.Write(out, chords, 0, {a, b, c, w.PickEnding(false)}, false, 4, 0);
    // Consequent: the antecedent's first two bars again, fitted to the chords under them.
    std::vector<MelNote> first;
    for (const MelNote& n : out)
        if (n.bar < 2) first.push_back(n);
    int last = out.back().degree;
    for (MelNote n : first) {
        n.bar += 4;
        if (n.step % (stepsPerBar == 12 ? 12 : 8) == 0 &&
            !IsChordTone(n.degree, chords[n.bar], style.sevenths)) {
            // Strong notes that clash with the new chord move by the smallest shift that fits,
            // upwards first. Over root 4, degree 0 becomes 1; if no shift fits, the note stays.
            for (int d : {1, -1, 2, -2}) {
                if (IsChordTone(n.degree + d, chords[n.bar], style.sevenths) &&
                    w.Allowed(n.degree + d) && n.degree + d >= lo && n.degree + d <= hi) {
                    n.degree += d;
                    break;
                }
            }
        }
        out.push_back(n);
        last = n.degree;
    }
    // The copied bars bypassed Write, so the writer is told where the line now stands.
    w.SetPrevious(last);
    std::string e = rng.Chance(0.5) ? c : w.PickRhythm();
    w.Write(out, chords, 6, {e, w.PickEnding(closedEnd)}, closedEnd, 4, 4);
    return out;
}

std::vector<MelNote> Embellish(const std::vector<MelNote>& in, Rng& rng, double chance,
                               const Style& style, int lo, int hi) {
    std::vector<MelNote> out;
    for (size_t i = 0; i < in.size(); ++i) {
        MelNote n = in[i];
        // The last note of each four-bar group stays whole, which preserves the phrase ending.
        bool lastOfPhrase = i + 1 == in.size() || in[i + 1].bar / 4 != n.bar / 4;
        if (!lastOfPhrase && n.len >= 4 && rng.Chance(chance)) {
            int next = in[i + 1].degree;
            // The added note leans towards the next one, or goes one degree up if both are equal.
            int d = next > n.degree ? n.degree + 1 : next < n.degree ? n.degree - 1 : n.degree + 1;
            if (MelodyAllows(style, d) && d >= lo && d <= hi) {
                MelNote extra = n;
                n.len -= 2;
                // Uses the shortened length, so the pair fills the old span: a note at step 0 with
                // length 4 becomes steps 0 and 2, each of length 2.
                extra.step = n.step + n.len;
                extra.len = 2;
                extra.degree = d;
                extra.vel = n.vel * 0.85;
                out.push_back(n);
                out.push_back(extra);
                continue;
            }
        }
        out.push_back(n);
    }
    return out;
}

}  // namespace zem::soundgen
