#include <benchmark/benchmark.h>

#include <string>

#include "BenchBoards.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "level/LevelFile.h"
#include "progress/Game.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"

using namespace zem;

// Reading a 15x15 level file and building its scene headless.
static void BM_LoadLevel15x15(benchmark::State& state) {
    bench::SetupHeadlessLevel();
    const std::string text = bench::Board15WithBlocks();
    for (auto _ : state) {
        scenes::LevelError err;
        auto level = scenes::ParseLevel(text, "bench", err);
        if (!level) {
            state.SkipWithError(err.ToString().c_str());
            break;
        }
        Engine::Get().ReplaceScene("Level_09", 9, [&] { scenes::BuildLevel(*level); });
    }
    state.counters["objects"] = static_cast<double>(Engine::Get().objectCount());
    Engine::Reset();
}
BENCHMARK(BM_LoadLevel15x15)->Unit(benchmark::kMillisecond);

// One headless frame while the character rolls from field to field on that board.
static void BM_StepFrame(benchmark::State& state) {
    bench::SetupHeadlessLevel();
    scenes::LevelError err;
    auto level = scenes::ParseLevel(bench::Board15WithBlocks(), "bench", err);
    Engine::Get().ReplaceScene("Level_09", 9, [&] { scenes::BuildLevel(*level); });
    GameObject* player = GameObject::FindWithTag("Player");
    auto* touch = player->GetComponent<TouchControl>();
    Engine& e = Engine::Get();
    for (int i = 0; i < 240 && !touch->touchEnabled; ++i) e.Step(1 / 60.f);
    int dir = 1;
    for (auto _ : state) {
        // Keep the character stepping back and forth along x so every frame is mid-step.
        if (touch->touchEnabled) {
            touch->Move({static_cast<float>(dir), 0}, true);
            dir = -dir;
        }
        e.Step(1 / 60.f);
    }
    state.counters["moves"] = touch->movesDone;
    Engine::Reset();
}
BENCHMARK(BM_StepFrame)->Unit(benchmark::kMicrosecond);
