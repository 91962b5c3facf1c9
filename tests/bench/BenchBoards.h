// What the level benchmarks share: a 15x15 level of plain fields with the start and the final
// field in opposite corners, and a headless engine to build it in.
#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "scenes/BuildList.h"

namespace zem::bench {

// `place(row, column)` gives the token of every cell but the two corners; nullptr is a plain
// field. Rows are as the file reads them (row 0 is the far edge).
template <typename Place>
std::string Board15(Place place) {
    std::string s = "level 9\nstars 28 34\nboard\n";
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 15; ++c) {
            const char* t = "#";
            if (r == 0 && c == 14)
                t = "F";
            else if (r == 14 && c == 0)
                t = "S";
            else if (const char* p = place(r, c))
                t = p;
            s += t;
            s += ' ';
        }
        s += '\n';
    }
    return s + "end\n";
}

// The board the level and render benchmarks measure: a few blocks among plain fields.
inline std::string Board15WithBlocks() {
    return Board15([](int r, int c) { return r % 4 == 2 && c % 5 == 3 ? "B" : nullptr; });
}

// A fresh headless engine with silent, unrecorded sound and the game's build list.
inline void SetupHeadlessLevel() {
    Engine::Reset();
    AudioEngine::Init(AudioEngine::Backend::Null);
    AudioEngine::SetRecording(false);
    Input::Install();
    Screen::Set(1080, 1920, 440);
    scenes::InstallBuildList();
}

}  // namespace zem::bench
