// The destroyer family: what one shot's debris costs from the blast until the last splash on the
// water is gone, and the star-limit solver on a board full of destroyers and walls.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchBoards.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "level/LevelFile.h"
#include "scenery/ObjectPool.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"

using namespace zem;

namespace {

// On every third row a destroyer in every fifth column with a wall two fields to its right.
std::string DestroyerBoard15() {
    return bench::Board15([](int r, int c) -> const char* {
        if (r % 3 != 1) return nullptr;
        return c % 5 == 1 ? "D" : c % 5 == 3 ? "W" : nullptr;
    });
}

}  // namespace

// One iteration: a pooled debris emitter goes off on the board and the frames run on (3.5 s)
// until its pieces have landed in the water and their splashes are gone again.
static void BM_DestroyerDebrisLifetime(benchmark::State& state) {
    bench::SetupHeadlessLevel();
    scenes::LevelError err;
    auto level = scenes::ParseLevel("level 9\nstars 3 5\nboard\n W # #\n D # #\n S # F\nend\n",
                                    "bench", err);
    if (!level) {
        state.SkipWithError(err.ToString().c_str());
        return;
    }
    Engine::Get().ReplaceScene("Level_09", 9, [&] { scenes::BuildLevel(*level); });
    Engine& e = Engine::Get();
    for (int i = 0; i < 240; ++i) e.Step(1 / 60.f);
    size_t peak = 0;
    for (auto _ : state) {
        GameObject* fx = ObjectPool::SharedInstance->GetPooledObject("WallDestroyerEmitter");
        fx->transform().SetPosition({0, 1, 2});
        fx->SetActive(true);
        for (int f = 0; f < 210; ++f) {
            e.Step(1 / 60.f);
            peak = std::max(peak, e.objectCount());
        }
    }
    state.counters["peak_objects"] = static_cast<double>(peak);
    Engine::Reset();
}
BENCHMARK(BM_DestroyerDebrisLifetime)->Unit(benchmark::kMillisecond);

static void BM_SolveDestroyerBoard(benchmark::State& state) {
    bench::SolveLevel(state, DestroyerBoard15());
}
BENCHMARK(BM_SolveDestroyerBoard)->Unit(benchmark::kMillisecond);
