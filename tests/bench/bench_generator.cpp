// The generated boards: one board drawn as its scene draws it, with the level solver's check
// of every draw (the growth alone leaves most boards without a start or without a way).
#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "modes/LevelGeneratorControl.h"
#include "scenes/SideModeScenes.h"

using namespace zem;

namespace {

void BM_GenerateBoard(benchmark::State& state) {
    uint64_t seed = 1;
    int draws = 0, checks = 0, boards = 0;
    for (auto _ : state) {
        Random::InitState(seed++);
        LevelGeneratorControl gen;
        gen.boardCheck = [&checks](const LevelGeneratorControl::Board& b) {
            ++checks;
            return scenes::GeneratedBoardSolvable(b);
        };
        benchmark::DoNotOptimize(gen.Generate());
        draws += gen.draws;
        ++boards;
    }
    state.counters["draws_per_board"] = static_cast<double>(draws) / boards;
    // Of the draws thrown away: those the growth left without a start, and those with a start
    // from which the goal cannot be reached.
    state.counters["startless_per_board"] = static_cast<double>(draws - checks) / boards;
    state.counters["unsolvable_per_board"] = static_cast<double>(checks - boards) / boards;
}
BENCHMARK(BM_GenerateBoard)->Unit(benchmark::kMillisecond);

}  // namespace
