/*
 * Holds the table of tile lessons and turns an entry into a tutorial dialog. FindLesson picks the
 * entry by id; MakeLessonDialog looks up its title and text through WordsFor and passes the
 * results on as menu words. The English strings in the table are also the lookup keys, so
 * rewording one here means changing its key in the text table too.
 */
#include "scenes/LevelLessons.h"

#include <array>
#include <string>

#include "flow/MenuPieces.h"
#include "flow/TutorialPrefabs.h"
#include "level/LevelFile.h"
#include "localization/LocalizationStrings.h"

namespace zem::scenes {

namespace {

// In the order the worlds bring the tiles in.
constexpr LevelLesson kLessons[] = {
    {"crumble", "CRACKED FIELDS",
     "A cracked field carries you once: step off it and it breaks behind you."},
    {"switcher", "SWITCHERS",
     "A switcher swaps the field behind you with the field ahead. With only one of them there, "
     "it is lifted over to the other side."},
    {"trampoline", "TRAMPOLINES",
     "A trampoline throws you on over the next field, the way you came in."},
    {"skill", "SKILLS",
     "Collect the upgrade and the pale fields become ground, here and in every level, for good."},
    {"portal", "PORTALS", "In at one portal, out of its partner, and one field on the same way."},
    {"inverse", "TURNABOUT", "This portal's partner sends you back out the way you came."},
    {"slide", "ICE",
     "Ice carries you across the gap to the first field in line, and you roll one field on."},
    {"magnet", "MAGNETS",
     "A magnet pulls the first field in line up to you, with whatever stands on it."},
    {"mover", "MOVERS", "A mover rolls on into open water with you on board. It never comes back."},
    {"push", "PUSH FIELDS",
     "A push field shoves you on along its row and breaks behind you. Step onto it from above "
     "or below and it gives way."},
    {"terraformer", "HEAVY BLOCKS",
     "Walk into a heavy block to push it. The field it lands on becomes a trampoline; over "
     "water it sinks."},
    {"multi", "MULTI FIELDS",
     "A multi field turns over each time you leave it. Its other side may be another tile."},
    {"warp", "FIELDS FROM THE SKY",
     "Step on the marked field and the waiting fields come down to build the way on."},
    {"gate", "GATES",
     "The plate opens the gate on the far side from where you come into its reach."},
    {"barrier", "LASER BARRIERS",
     "A barrier burns you and takes back your step. It goes out when the wall at its end is "
     "gone."},
    {"turret", "TURRETS",
     "A turret turns a little with every step you take, and back with every undo. Walls give "
     "you shade."},
    {"destroyer", "DESTROYERS",
     "Step onto a destroyer and it shoots the first wall or rock in line, the way you moved."},
    {"bumper", "BUMPERS",
     "A bumper knocks out the field in front of it, with everything that stands on it."},
};

// The text table's words for one key, in the languages the dialog has slots for.
struct LessonWords {
    // Owns the strings that Words() points into, so a LessonWords must outlive the menu words
    // taken from it.
    std::array<std::string, 6> text;  // en, de, fr, no, zh-Hans, zh-Hant
    // The menu words have eight slots, with two between Norwegian and Chinese that stay null here;
    // text[4] therefore lands in the seventh slot, not the fifth.
    menu::Words Words() const {
        return {text[0].c_str(), text[1].c_str(), text[2].c_str(), text[3].c_str(),
                nullptr,         nullptr,         text[4].c_str(), text[5].c_str()};
    }
};

LessonWords WordsFor(const char* key) {
    using L = SystemLanguage;
    // Must follow the order of LessonWords::text entry for entry, as Words() picks by index. The
    // loop below runs to the size of text, so a language added there needs one here as well.
    const L order[] = {
        L::English,           L::German, L::French, L::Norwegian, L::ChineseSimplified,
        L::ChineseTraditional};
    LessonWords w;
    for (size_t i = 0; i < w.text.size(); ++i)
        w.text[i] = LocalizationStrings::Lesson(key, order[i]);
    return w;
}

}  // namespace

// Ids match whole and by case: "portal" is found, "Portal" gives nullptr. The result points into
// the constant table, so it stays valid for the whole run and nobody frees it. The level's
// tutorial list tests "swipe", "turn", "restart" and "undo" before it asks here, so a lesson with
// one of those ids would not be reached.
const LevelLesson* FindLesson(std::string_view id) {
    for (const LevelLesson& l : kLessons)
        if (id == l.id) return &l;
    return nullptr;
}

void MakeLessonDialog(const LevelLesson& lesson) {
    // Kept as locals so that the strings behind both sets of words live through the call below.
    const LessonWords title = WordsFor(lesson.title), text = WordsFor(lesson.text);
    MakeTutorialDialog(lesson.id, title.Words(), text.Words(), true);
}

}  // namespace zem::scenes
