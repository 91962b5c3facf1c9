// Frames on a board crowded with terraformer blocks (each brings five trigger volumes and the
// level a water plane) and with multi fields turning, against the plain board of the same size;
// and the star-limit solver on boards full of magnets, movers and multi fields.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchBoards.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "level/LevelFile.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"

using namespace zem;

namespace {

// Plain fields; every fifth column of every third row holds `tile` (none when empty).
std::string TileBoard15(const char* tile) {
    return bench::Board15([tile](int r, int c) -> const char* {
        return *tile && r % 3 == 1 && c % 5 == 2 ? tile : nullptr;
    });
}

// One frame while the character walks up and down the first column (past nothing special).
void StepFrames(benchmark::State& state, const std::string& text) {
    bench::SetupHeadlessLevel();
    scenes::LevelError err;
    auto level = scenes::ParseLevel(text, "bench", err);
    if (!level) {
        state.SkipWithError(err.ToString().c_str());
        return;
    }
    Engine::Get().ReplaceScene("Level_09", 9, [&] { scenes::BuildLevel(*level); });
    auto* touch = GameObject::FindWithTag("Player")->GetComponent<TouchControl>();
    Engine& e = Engine::Get();
    for (int i = 0; i < 240 && !touch->touchEnabled; ++i) e.Step(1 / 60.f);
    int dir = 1;
    for (auto _ : state) {
        if (touch->touchEnabled) {
            touch->Move({0, static_cast<float>(dir)}, true);
            dir = -dir;
        }
        e.Step(1 / 60.f);
    }
    state.counters["objects"] = static_cast<double>(e.objectCount());
    Engine::Reset();
}

}  // namespace

static void BM_FramePlainBoard(benchmark::State& state) {
    StepFrames(state, TileBoard15(""));
}
BENCHMARK(BM_FramePlainBoard)->Unit(benchmark::kMicrosecond);

// 15 blocks: 75 trigger volumes, 15 trampoline templates, the water plane.
static void BM_FrameTerraformerBoard(benchmark::State& state) {
    StepFrames(state, TileBoard15("K"));
}
BENCHMARK(BM_FrameTerraformerBoard)->Unit(benchmark::kMicrosecond);

static void BM_FrameMultiBoard(benchmark::State& state) {
    StepFrames(state, TileBoard15("U"));
}
BENCHMARK(BM_FrameMultiBoard)->Unit(benchmark::kMicrosecond);

// The shortest way over a 15x15 board whose tiles change it as the character goes.
static void BM_SolveBoard(benchmark::State& state, const char* tile) {
    bench::SolveLevel(state, TileBoard15(tile));
}
BENCHMARK_CAPTURE(BM_SolveBoard, magnets, "M")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveBoard, movers, "R")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveBoard, multis, "U")->Unit(benchmark::kMillisecond);

static void BM_SolveTerraformerBoard(benchmark::State& state) {
    bench::SolveLevel(state, TileBoard15("K"));
}
BENCHMARK(BM_SolveTerraformerBoard)->Unit(benchmark::kMillisecond);
