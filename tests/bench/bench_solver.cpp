// The star-limit solver: a 15x15 board with a tile of every family on it, and every shipped
// level one after the other (what the level tool's table and the CI proof ask of it).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchBoards.h"
#include "level/LevelFile.h"
#include "level/LevelSolver.h"
#include "scenes/LevelBuilder.h"

using namespace zem;

namespace {

// Rows as the file reads them (row 0 is the far edge, z = 14 - row).
const char* EveryFamily(int r, int c) {
    struct Place {
        int r, c;
        const char* token;
    };
    static const Place places[] = {
        {1, 2, "X"},   {1, 6, "T"},   {1, 10, "SL"}, {3, 2, "BR"}, {3, 5, "BM"},  {3, 8, "M"},
        {3, 12, "R"},  {5, 2, "U"},   {5, 6, "D"},   {5, 8, "W"},  {5, 11, "FD"}, {7, 3, "K"},
        {7, 7, "Up"},  {7, 11, "Sk"}, {9, 2, "Wi"},  {9, 4, "Wf"}, {9, 6, "Iv"},  {9, 9, "Tp"},
        {11, 3, "Gt"}, {11, 6, "Gg"}, {11, 9, "Gf"}, {13, 2, "P1"}, {13, 7, "RL"}, {13, 10, "LB"},
        {13, 12, "P1"}, {2, 13, "."}, {6, 0, "."},  {10, 13, "."},
    };
    for (const Place& p : places)
        if (p.r == r && p.c == c) return p.token;
    return nullptr;
}

std::string EveryFamilyBoard15() {
    return bench::Board15(EveryFamily) +
           "at 2 9 carry=X,T\n"
           "at 7 7 skill=1\n"
           "at 11 7 skill=1\n"
           "at 2 5 groups=a\n"
           "at 4 5 group=a\n"
           "at 6 3 trigger=3,3\n"
           "at 7 1 step=90 range=3\n"
           "at 10 1 dir=-x range=3\n";
}

}  // namespace

static void BM_SolveEveryFamilyBoard(benchmark::State& state) {
    bench::SolveLevel(state, EveryFamilyBoard15());
}
BENCHMARK(BM_SolveEveryFamilyBoard)->Unit(benchmark::kMillisecond);

// Every shipped level, read once, solved one after the other per iteration.
static void BM_SolveAllLevels(benchmark::State& state) {
    std::vector<scenes::LevelData> levels;
    for (int i = 1; i <= 80; ++i) {
        const std::string path = scenes::LevelFilePath(i);
        if (!std::filesystem::exists(path)) continue;
        scenes::LevelError err;
        auto level = scenes::LoadLevelFile(path, err);
        if (!level) {
            state.SkipWithError(err.ToString().c_str());
            return;
        }
        levels.push_back(std::move(*level));
    }
    int unsolved = 0;
    for (auto _ : state) {
        unsolved = 0;
        for (const scenes::LevelData& level : levels)
            if (!scenes::ShortestSolution(level)) ++unsolved;
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["unsolved"] = unsolved;
}
BENCHMARK(BM_SolveAllLevels)->Unit(benchmark::kMillisecond);
