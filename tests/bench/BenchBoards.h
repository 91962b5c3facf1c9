// What the level benchmarks share: a 15x15 level of plain fields with the start and the final
// field in opposite corners, a headless engine to build it in, and the solver's measure.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "level/LevelFile.h"
#include "level/LevelSolver.h"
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

// The star-limit solver's shortest way over the level `text`; its length is the "steps" counter.
inline void SolveLevel(benchmark::State& state, const std::string& text) {
    scenes::LevelError err;
    auto level = scenes::ParseLevel(text, "bench", err);
    if (!level) {
        state.SkipWithError(err.ToString().c_str());
        return;
    }
    int steps = -1;
    scenes::SolverSearchInfo info;
    for (auto _ : state) {
        auto shortest = scenes::ShortestWalkFrom(scenes::StartWorld(*level), info);
        steps = shortest ? shortest->steps : -1;
        benchmark::DoNotOptimize(shortest);
    }
    state.counters["worlds"] = static_cast<double>(info.worlds);
    state.counters["steps"] = steps;
}

}  // namespace zem::bench
