/*
 * Defines the style, form and mix of every music track and turns them into finished stereo audio.
 * Tracks() pairs each track name with a Plan, which says what to compose, and a MixSettings, which
 * says how to balance it. RenderMusic looks a name up there and hands the pair to Render. Render
 * has Compose turn the plan into timed note events, renders them into one buffer per stem, mixes
 * those with a shared echo and reverb, and masters the result last. Looping tracks take a circular
 * path through folding and effects, while the others are cut to length and faded. The table is
 * read-only once built.
 */
#include "Music.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "Composer.h"
#include "Mastering.h"

namespace zem::soundgen {

namespace {

using namespace sounds;

// Reverb and echo are shares of the level after gain, so lowering a stem's gain lowers its wet
// part as well.
struct StemMix {
    float gain, reverb, echo;
};

// The plain numbers have defaults but stems has none, so a new mix must either fill the array or
// start from a copy of a mix that does.
struct MixSettings {
    // Indexed by Stem: Lead, Counter, Harmony, Arp, Bass, Drums.
    std::array<StemMix, kStemCount> stems;
    double roomSize = 0.6, roomDamp = 0.5, roomWidth = 1.0, predelay = 0.02;
    // Scales the reverb's return in Render. No mix below overrides it, so a change here shifts the
    // wet level of every track.
    double reverbWet = 2.4;
    // The echo delay is counted in beats so that it follows the composed tempo: 0.75 beats at 90
    // bpm is 0.75 * 60 / 90 = 0.5 s.
    double echoBeats = 0.75, echoFeedback = 0.3, echoTone = 4000, echoCross = 0.5;
    double lowShelfDb = 0, highShelfDb = 0;
    // Has an effect only on tracks that do not loop, since Render skips both fades for a loop.
    double fadeIn = 1.0;
};

// Everything Render needs for one track. The mix has no part in composing, so levels can be
// changed without altering the notes.
struct TrackSetup {
    Plan plan;
    MixSettings mix;
};

// --- World styles -----------------------------------------------------------------------------

Style IslandStyle(int tonic) {
    // The tonic is a parameter so that both island tracks can share this base and then vary a few
    // fields in Tracks().
    Style s;
    s.key = {tonic, kMajor, false};
    s.beatsPerBar = 4;
    s.swing = 0.15;
    s.density = 0.6;
    s.lead = Voice::Marimba;
    s.counter = Voice::Pluck;
    s.pad = Voice::WarmPad;
    s.arp = Voice::Pluck;
    s.bass = Voice::Bass;
    s.arpStyle = ArpStyle::Eighths;
    s.bassStyle = BassStyle::Island;
    s.kit = Kit::Island;
    s.padLow = 52;
    s.arpLow = 60;
    s.bassLow = 36;
    s.leadIn = 4;
    // Each row is eight chord roots, one per bar, as scale degrees counted from zero: 0, 4, 5, 3
    // are the chords on the first, fifth, sixth and fourth steps. A rows end on 0, which lets the
    // section's melody close on the tonic.
    s.progressionsA = {
        {0, 4, 5, 3, 0, 4, 3, 0}, {0, 5, 3, 4, 0, 5, 4, 0}, {0, 3, 4, 0, 5, 3, 4, 0}};
    // B rows end on 4 rather than 0, so the section stays open and leads into whatever follows it.
    s.progressionsB = {
        {3, 4, 2, 5, 3, 4, 1, 4}, {5, 3, 0, 4, 5, 3, 1, 4}, {3, 0, 4, 5, 3, 0, 1, 4}};
    return s;
}

MixSettings IslandMix() {
    MixSettings m;
    // The outer braces are for std::array, the next for the plain array inside it, the inner ones
    // for each StemMix. Rows go by position, so they must keep the order of Stem: the third row is
    // Harmony, with gain 0.45, reverb 0.35 and no echo.
    m.stems = {{{0.55f, 0.22f, 0.10f},
                {0.30f, 0.30f, 0.0f},
                {0.45f, 0.35f, 0.0f},
                {0.28f, 0.20f, 0.05f},
                {0.55f, 0.02f, 0.0f},
                {0.45f, 0.12f, 0.0f}}};
    m.roomSize = 0.5;
    m.roomDamp = 0.5;
    m.highShelfDb = 0.5;
    return m;
}

// Dorian makes the chord on degree 3 major, unlike in natural minor, and the A rows lean on the
// move between 0 and 3 to bring that out.
Style CaveStyle(int tonic) {
    Style s;
    s.key = {tonic, kDorian, false};
    s.beatsPerBar = 4;
    s.density = 0.35;
    s.lead = Voice::Bell;
    s.counter = Voice::Glass;
    s.pad = Voice::DarkPad;
    s.arp = Voice::Bell;
    s.bass = Voice::Bass;
    s.arpStyle = ArpStyle::Quarters;
    s.bassStyle = BassStyle::Long;
    s.kit = Kit::Cave;
    s.padLow = 50;
    s.arpLow = 62;
    s.bassLow = 33;
    s.sevenths = true;
    s.leadIn = 6;
    s.progressionsA = {
        {0, 3, 0, 3, 0, 6, 3, 0}, {0, 6, 3, 0, 0, 6, 4, 0}, {0, 3, 6, 0, 2, 3, 6, 0}};
    // These rows end on 6, one scale step below the tonic, so the A section that follows resolves
    // upwards to its opening 0.
    s.progressionsB = {
        {2, 3, 6, 0, 2, 3, 6, 6}, {3, 6, 2, 0, 3, 6, 4, 6}, {2, 6, 3, 0, 2, 6, 4, 6}};
    return s;
}

MixSettings CaveMix() {
    MixSettings m;
    // The echo sends are far higher than in the island mix, together with longer feedback and a
    // larger room. Harmony and bass stay out of the echo, which keeps the low and sustained parts
    // from piling up.
    m.stems = {{{0.42f, 0.35f, 0.35f},
                {0.30f, 0.40f, 0.25f},
                {0.50f, 0.40f, 0.0f},
                {0.22f, 0.35f, 0.30f},
                {0.55f, 0.05f, 0.0f},
                {0.40f, 0.30f, 0.10f}}};
    m.roomSize = 0.85;
    m.roomDamp = 0.35;
    m.predelay = 0.04;
    m.echoBeats = 0.75;
    m.echoFeedback = 0.45;
    m.echoTone = 3000;
    m.echoCross = 0.6;
    m.highShelfDb = -1.0;
    m.fadeIn = 1.5;
    return m;
}

Style DustStyle(int tonic) {
    Style s;
    s.key = {tonic, kAeolian, false};
    // Leaving out degrees 1 and 5 removes both semitone steps of the aeolian scale: 0 2 3 5 7 8 10
    // becomes 0 3 5 7 10. The chords still use degree 5 as a root.
    s.melodyDegrees = {0, 2, 3, 4, 6};  // minor pentatonic over the aeolian chords
    s.beatsPerBar = 3;
    s.swing = 0.05;
    s.density = 0.5;
    s.lead = Voice::Flute;
    s.counter = Voice::Pluck;
    s.pad = Voice::WarmPad;
    s.arp = Voice::Pluck;
    s.bass = Voice::Bass;
    s.arpStyle = ArpStyle::Eighths;
    s.bassStyle = BassStyle::Waltz;
    s.kit = Kit::Dust;
    s.padLow = 50;
    s.arpLow = 57;
    s.bassLow = 33;
    s.leadIn = 4;
    s.progressionsA = {
        {0, 6, 5, 6, 0, 6, 5, 0}, {0, 3, 6, 2, 0, 3, 4, 0}, {0, 5, 2, 6, 0, 5, 6, 0}};
    // The last chord is 4 or 6, not the tonic, so the B section remains open towards the next one.
    s.progressionsB = {
        {5, 6, 0, 0, 5, 6, 3, 4}, {2, 6, 3, 0, 5, 6, 3, 4}, {5, 2, 6, 0, 5, 2, 3, 6}};
    return s;
}

MixSettings DustMix() {
    MixSettings m;
    m.stems = {{{0.50f, 0.25f, 0.15f},
                {0.28f, 0.25f, 0.0f},
                {0.62f, 0.40f, 0.0f},
                {0.26f, 0.20f, 0.0f},
                {0.50f, 0.03f, 0.0f},
                {0.45f, 0.12f, 0.0f}}};
    m.roomSize = 0.6;
    m.roomDamp = 0.6;
    m.echoBeats = 1.0;
    m.echoFeedback = 0.25;
    m.lowShelfDb = 0.5;
    return m;
}

Style LavaStyle(int tonic) {
    Style s;
    s.key = {tonic, kAeolian, true};
    s.beatsPerBar = 4;
    s.density = 0.45;
    s.lead = Voice::EPiano;
    s.counter = Voice::Bell;
    s.pad = Voice::DarkPad;
    s.arp = Voice::Pluck;
    s.bass = Voice::DeepBass;
    s.arpStyle = ArpStyle::Quarters;
    s.bassStyle = BassStyle::Pulse;
    s.kit = Kit::Lava;
    s.padLow = 48;
    s.arpLow = 55;
    s.bassLow = 31;
    s.leadIn = 4;
    s.progressionsA = {
        {0, 5, 2, 6, 0, 5, 4, 0}, {0, 3, 5, 4, 0, 3, 4, 0}, {0, 6, 5, 4, 0, 6, 4, 0}};
    // Every row finishes on 4, and two of them hold it for the last two bars, which builds tension
    // before the return to 0.
    s.progressionsB = {
        {5, 3, 0, 4, 5, 3, 4, 4}, {3, 5, 2, 4, 3, 5, 6, 4}, {5, 6, 2, 5, 3, 6, 4, 4}};
    return s;
}

MixSettings LavaMix() {
    MixSettings m;
    m.stems = {{{0.55f, 0.25f, 0.12f},
                {0.25f, 0.35f, 0.10f},
                {0.50f, 0.30f, 0.0f},
                {0.22f, 0.25f, 0.0f},
                {0.55f, 0.02f, 0.0f},
                {0.55f, 0.15f, 0.0f}}};
    m.roomSize = 0.7;
    m.roomDamp = 0.7;
    // Half a beat, so the repeats fall on the off-beats: 0.25 s at 120 bpm.
    m.echoBeats = 0.5;
    m.echoFeedback = 0.3;
    m.echoTone = 2500;
    // Raising the lows while cutting the highs tilts the whole master darker. This is applied to
    // the finished mix, echo and reverb included.
    m.lowShelfDb = 1.5;
    m.highShelfDb = -2.5;
    return m;
}

// Takes the metre as well as the tonic because the two tracks differ in it: one has four beats to
// the bar, the other three.
Style WhiteStyle(int tonic, int beatsPerBar) {
    Style s;
    s.key = {tonic, kLydian, false};
    s.beatsPerBar = beatsPerBar;
    s.density = 0.25;
    s.lead = Voice::Glass;
    s.counter = Voice::Glass;
    s.pad = Voice::AiryPad;
    s.arp = Voice::Glass;
    s.bass = Voice::SubBass;
    s.arpStyle = ArpStyle::Sparse;
    s.bassStyle = BassStyle::Pedal;
    s.kit = Kit::White;
    s.padLow = 55;
    s.arpLow = 72;
    s.bassLow = 38;
    s.sevenths = true;
    s.leadIn = 1;
    // In Lydian the chord on degree 1 is major, the sound that sets the mode apart from plain
    // major, so it appears in each of these rows.
    s.progressionsA = {
        {0, 1, 5, 0, 0, 1, 4, 0}, {0, 1, 0, 5, 0, 1, 2, 0}, {0, 2, 1, 0, 5, 1, 4, 0}};
    s.progressionsB = {
        {5, 2, 1, 0, 5, 2, 1, 1}, {2, 5, 1, 4, 2, 5, 1, 1}, {5, 1, 2, 4, 5, 1, 4, 1}};
    return s;
}

MixSettings WhiteMix() {
    MixSettings m;
    m.stems = {{{0.45f, 0.45f, 0.30f},
                {0.25f, 0.50f, 0.30f},
                {0.55f, 0.45f, 0.0f},
                {0.22f, 0.50f, 0.35f},
                {0.45f, 0.05f, 0.0f},
                {0.35f, 0.40f, 0.0f}}};
    m.roomSize = 0.92;
    m.roomDamp = 0.3;
    m.predelay = 0.05;
    m.echoBeats = 1.5;
    m.echoFeedback = 0.5;
    m.echoTone = 5000;
    m.echoCross = 0.7;
    m.highShelfDb = 1.0;
    m.fadeIn = 2.5;
    return m;
}

Style MenuStyle() {
    Style s;
    s.key = {65, kMajor, false};
    // Without degrees 3 and 6 the major scale has no semitone steps left: 0 2 4 5 7 9 11 becomes 0
    // 2 4 7 9.
    s.melodyDegrees = {0, 1, 2, 4, 5};  // major pentatonic
    s.beatsPerBar = 4;
    s.swing = 0.12;
    s.density = 0.5;
    s.lead = Voice::EPiano;
    s.counter = Voice::Flute;
    s.pad = Voice::WarmPad;
    s.arp = Voice::Pluck;
    s.bass = Voice::Bass;
    s.arpStyle = ArpStyle::Broken;
    s.bassStyle = BassStyle::Menu;
    s.kit = Kit::Menu;
    s.padLow = 53;
    s.arpLow = 60;
    s.bassLow = 34;
    s.sevenths = true;
    s.leadIn = 4;
    s.progressionsA = {{0, 5, 3, 4, 0, 5, 4, 0}, {0, 2, 3, 4, 0, 2, 4, 0}};
    s.progressionsB = {{3, 4, 2, 5, 3, 4, 1, 4}, {3, 0, 1, 4, 3, 0, 1, 4}};
    return s;
}

Style IntroStyle() {
    Style s;
    s.key = {77, kMajor, false};
    s.beatsPerBar = 3;
    s.density = 0.4;
    s.lead = Voice::Bell;
    s.counter = Voice::Glass;
    s.pad = Voice::WarmPad;
    s.arp = Voice::Glass;
    s.bass = Voice::SubBass;
    s.arpStyle = ArpStyle::Sparse;
    s.bassStyle = BassStyle::Pedal;
    s.kit = Kit::Intro;
    s.padLow = 53;
    s.arpLow = 72;
    s.bassLow = 36;
    s.leadIn = 4;
    s.progressionsA = {{0, 3, 4, 0, 0, 5, 4, 0}, {0, 5, 3, 0, 0, 3, 4, 0}};
    s.progressionsB = {{3, 4, 5, 4, 3, 4, 1, 4}};
    return s;
}

// Starts from the island mix, so the counter, harmony, bass and drum rows, the damping and the
// high shelf follow any edit made there.
MixSettings MenuMix() {
    MixSettings m = IslandMix();
    m.stems[static_cast<int>(Stem::Lead)] = {0.55f, 0.28f, 0.12f};
    m.stems[static_cast<int>(Stem::Arp)] = {0.25f, 0.25f, 0.0f};
    m.roomSize = 0.6;
    m.echoBeats = 0.75;
    return m;
}

// Starts from the white mix and keeps its echo, predelay and remaining stem rows, so changes to
// WhiteMix are heard in the intro too.
MixSettings IntroMix() {
    MixSettings m = WhiteMix();
    m.roomSize = 0.85;
    m.fadeIn = 1.5;
    m.stems[static_cast<int>(Stem::Harmony)] = {0.6f, 0.4f, 0.0f};
    return m;
}

// Sections are written as a letter and a length in bars, in playing order. The menu's {'A', 8},
// {'B', 8} makes 16 bars.
std::vector<Section> Form(std::initializer_list<Section> s) {
    return s;
}

// A function-local static is built once, on the first call, and C++ makes that safe when several
// threads arrive together. The keys are string views that do not own their text, so names must
// outlive the table, as the kMusic constants do.
const std::map<std::string_view, TrackSetup>& Tracks() {
    static const auto tracks = [] {
        std::map<std::string_view, TrackSetup> t;
        auto add = [&](std::string_view name, Style style, std::vector<Section> form,
                       MixSettings mix, double ringOut = 4.5) {
            // Length and looping come from the sound list, so a track must be listed there before
            // it can be added here.
            const SoundInfo* info = FindSound(name);
            if (!info) throw std::runtime_error("unknown track");
            Plan p;
            p.style = std::move(style);
            p.form = std::move(form);
            p.seconds = info->seconds;
            p.loop = info->loops;
            // A loop has no ending to fade, so any ring-out passed in is dropped. Otherwise the
            // value sets the fade-out in Render.
            p.ringOut = info->loops ? 0.0 : ringOut;
            // Deriving the seed from the name gives every track its own repeatable result.
            // Renaming a track therefore changes how it comes out. The std::string copy supplies
            // the terminating zero that a string_view does not promise.
            p.seed = HashName(std::string(name).c_str()) ^ 0x5A3Dull;
            t[name] = {std::move(p), mix};
        };
        add(kMusicIntro, IntroStyle(), Form({{'I', 1}, {'A', 4}, {'O', 1}}), IntroMix(), 3.0);
        // No 'I' or 'O' section, because this one repeats: the B rows end on 4 and lead straight
        // back to the opening 0 of A.
        add(kMusicMenu, MenuStyle(), Form({{'A', 8}, {'B', 8}}), MenuMix());

        // The second track of a world copies the base style and changes a few fields, which leaves
        // the first track untouched.
        Style island2 = IslandStyle(69);
        island2.counter = Voice::Flute;
        island2.arp = Voice::Marimba;
        island2.arpLow = 57;
        island2.swing = 0.1;
        island2.density = 0.7;
        add(kMusicIsland1, IslandStyle(67),
            Form({{'I', 2}, {'A', 8}, {'B', 8}, {'A', 8}, {'B', 8}, {'O', 2}}), IslandMix());
        add(kMusicIsland2, island2,
            Form({{'I', 2}, {'A', 8}, {'A', 8}, {'B', 8}, {'A', 8}, {'O', 2}}), IslandMix());

        Style cave2 = CaveStyle(69);
        cave2.arp = Voice::Glass;
        cave2.density = 0.45;
        add(kMusicCave1, CaveStyle(74), Form({{'I', 2}, {'A', 8}, {'B', 8}, {'A', 8}, {'O', 4}}),
            CaveMix());
        add(kMusicCave2, cave2, Form({{'I', 4}, {'A', 8}, {'B', 8}, {'A', 8}, {'O', 2}}),
            CaveMix());

        Style dust2 = DustStyle(64);
        dust2.density = 0.6;
        add(kMusicDust1, DustStyle(69),
            Form({{'I', 4}, {'A', 8}, {'B', 8}, {'A', 8}, {'B', 8}, {'A', 8}, {'O', 2}}),
            DustMix());
        add(kMusicDust2, dust2, Form({{'I', 4}, {'A', 8}, {'B', 8}, {'A', 8}, {'B', 8}, {'O', 2}}),
            DustMix());

        Style lava2 = LavaStyle(65);
        lava2.counter = Voice::Flute;
        add(kMusicLava1, LavaStyle(60), Form({{'I', 2}, {'A', 8}, {'B', 8}, {'A', 8}, {'O', 2}}),
            LavaMix());
        add(kMusicLava2, lava2, Form({{'I', 2}, {'A', 8}, {'B', 8}, {'A', 8}, {'O', 2}}),
            LavaMix());

        add(kMusicWhiteCube1, WhiteStyle(76, 4),
            Form({{'I', 2}, {'A', 8}, {'B', 8}, {'A', 8}, {'O', 2}}), WhiteMix(), 6.0);
        add(kMusicWhiteCube2, WhiteStyle(71, 3),
            Form({{'I', 2}, {'A', 8}, {'B', 8}, {'A', 8}, {'B', 8}, {'O', 2}}), WhiteMix(), 6.0);
        return t;
    }();
    return tracks;
}

// ZEM_SOUNDGEN_DEBUG=1 prints tempo and per-stem levels.
Stereo Render(const TrackSetup& setup, std::string_view name) {
    const Plan& plan = setup.plan;
    const MixSettings& mix = setup.mix;
    // Composing comes first because the tempo and bar length are known only from the score, and
    // the echo delay below depends on them.
    Score score = Compose(plan);
    const size_t frames = Frames(plan.seconds);

    std::array<Stereo, kStemCount> stems;
    for (Stereo& s : stems) s.Resize(frames);
    // Each note gets its own seed from its position in the list: event 0 uses seed, event 1 seed +
    // 40503. Inserting or reordering events therefore changes the seeds of the ones after them.
    uint64_t seed = plan.seed * 31 + 7;
    for (size_t i = 0; i < score.events.size(); ++i) {
        const Event& e = score.events[i];
        RenderNote(e.voice, e.note, stems[static_cast<int>(e.stem)], seed + i * 0x9E37ull);
    }
    // Notes may ring past the last frame. A loop folds that tail round to its start, while other
    // tracks cut it off. Either way each stem must end up exactly frames long, as the mixing below
    // indexes all of them up to that count.
    for (Stereo& s : stems) {
        if (plan.loop)
            FoldCircular(s, frames);
        else
            s.Resize(frames);
    }

    Stereo out(frames), reverbSend(frames), echoSend(frames);
    for (int k = 0; k < kStemCount; ++k) {
        const StemMix& m = mix.stems[k];
        for (size_t i = 0; i < frames; ++i) {
            // With the island lead's 0.55, 0.22 and 0.10, a sample of 0.5 adds 0.275 to the dry
            // mix, 0.0605 to the reverb send and 0.0275 to the echo send.
            float l = stems[k].l[i] * m.gain, r = stems[k].r[i] * m.gain;
            out.l[i] += l;
            out.r[i] += r;
            reverbSend.l[i] += l * m.reverb;
            reverbSend.r[i] += r * m.reverb;
            echoSend.l[i] += l * m.echo;
            echoSend.r[i] += r * m.echo;
        }
    }
    // The echo goes into its own buffer because it is used twice: directly in the mix, and more
    // quietly in the reverb send so that the repeats sit in the same room. Both must happen before
    // the reverb runs.
    Stereo echoed(frames);
    Echo echo(mix.echoBeats * 60.0 / score.bpm, mix.echoFeedback, mix.echoTone, mix.echoCross);
    if (plan.loop)
        echo.ApplyCircular(echoSend, echoed, 1.0f);
    else
        echo.Apply(echoSend, echoed, 1.0f);
    MixInto(out, echoed, 0, 0.6f);
    MixInto(reverbSend, echoed, 0, 0.3f);

    Reverb room(mix.roomSize, mix.roomDamp, mix.roomWidth, mix.predelay);
    if (plan.loop)
        room.ApplyCircular(reverbSend, out, static_cast<float>(mix.reverbWet));
    else
        room.Apply(reverbSend, out, static_cast<float>(mix.reverbWet));

    if (std::getenv("ZEM_SOUNDGEN_DEBUG")) {
        static const char* kStem[] = {"lead", "counter", "harmony", "arp", "bass", "drums"};
        std::string line =
            "bpm " + std::to_string(score.bpm) + " bars " + std::to_string(score.bars);
        for (int k = 0; k < kStemCount; ++k) {
            double e = 0;
            // Measures the left channel only, before echo and reverb. The stem's gain is applied
            // afterwards, and the cast drops the fraction, so -23.7 dB prints as -23.
            for (size_t i = 0; i < frames; ++i) e += stems[k].l[i] * stems[k].l[i];
            line += std::string(" ") + kStem[k] + " " +
                    std::to_string(
                        static_cast<int>(GainToDb(std::sqrt(e / frames) * mix.stems[k].gain)));
        }
        std::fprintf(stderr, "%s: %s\n", std::string(name).c_str(), line.c_str());
        // The value "notes" also lists the lead and bass notes; other values print just the
        // summary line.
        if (std::string(std::getenv("ZEM_SOUNDGEN_DEBUG")) == "notes") {
            static const char* kPc[12] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                          "F#", "G",  "Ab", "A",  "Bb", "B"};
            for (const Event& e : score.events) {
                if (e.stem != Stem::Lead && e.stem != Stem::Bass) continue;
                // Converts a MIDI note number to a name and octave: 60 gives index 0 and 60 / 12 -
                // 1 = 4, so C4. Positions are in bars from zero, so a start at 3 s with 2 s bars
                // prints 1.50.
                int m = static_cast<int>(e.note.pitch);
                std::fprintf(stderr, "  %s bar %5.2f %s%d len %.2f vel %.2f\n",
                             e.stem == Stem::Lead ? "lead" : "bass",
                             e.note.start / score.barSeconds, kPc[m % 12], m / 12 - 1,
                             e.note.length / score.barSeconds, e.note.velocity);
            }
        }
    }
    MasterTone(out, mix.lowShelfDb, mix.highShelfDb, plan.loop);
    // Fades would leave a dip at the seam on every repeat, so loops go without.
    if (!plan.loop) {
        FadeIn(out, mix.fadeIn);
        FadeOut(out, plan.ringOut);
    }
    // Has to stay last: the shelves and fades change the level, and a step after this one could
    // move the track off its loudness target or above the ceiling.
    MasterToLoudness(out, kMusicLufs, kMusicCeiling);
    return out;
}

}  // namespace

bool IsMusic(std::string_view name) {
    return Tracks().count(name) > 0;
}

Stereo RenderMusic(const SoundInfo& info) {
    // The passed info serves only for its name. Length and looping were taken from the sound list
    // when the table was built.
    auto it = Tracks().find(info.name);
    if (it == Tracks().end()) throw std::runtime_error("no composition for this track");
    return Render(it->second, info.name);
}

}  // namespace zem::soundgen
