// The lessons of the levels that bring in a tile: a level file's "tutorial ID" line with one of
// these ids puts up its dialog 7 s after the start, once per id for good (record "ui_tu_ID").
// The words are the text table's (localization/LocalizationStrings.h).
#pragma once

#include <string_view>

namespace zem::scenes {

struct LevelLesson {
    const char* id;     // as the level file names it
    const char* title;  // English keys of the text table
    const char* text;
};

// The lesson with that id, or nullptr.
const LevelLesson* FindLesson(std::string_view id);

// Puts up the lesson's dialog in the device language (English where the table has no words).
void MakeLessonDialog(const LevelLesson& lesson);

}  // namespace zem::scenes
