// The world-map hub: building its scene headless, and one headless frame while the map is
// being dragged.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchBoards.h"
#include "engine/io/Paths.h"
#include "progress/Game.h"
#include "progress/Zem2LevelSelectInputController.h"
#include "scenes/HubScene.h"
#include "scenes/LevelBuilder.h"

using namespace zem;

namespace {

// A fresh data folder with a record halfway through the game: thirty levels open with stars.
void SetupHub() {
    bench::SetupHeadlessLevel();
    const auto dir = std::filesystem::temp_directory_path() / "zem-bench-hub";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Paths::SetDataDir(dir.string());
    Game::ResetForTests();
    Game* g = Game::Get();
    for (int i = 1; i <= 30; ++i) {
        g->SetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, i), true);
        g->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, i), 1 + i % 3);
    }
    g->SetIntegerForKey(Game::PROGRESS_OVERALL, 30);
    g->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 20);
    scenes::RegisterLevelScenes();
    scenes::RegisterHubScene();
    scenes::LevelsWithBuddy();  // read once per run, as the game does
}

}  // namespace

// Building the hub scene: four islands, 61 entries with their labels, the menus.
static void BM_HubLoad(benchmark::State& state) {
    SetupHub();
    for (auto _ : state) Engine::Get().LoadSceneImmediate("Zem2_LevelSelect");
    state.counters["objects"] = static_cast<double>(Engine::Get().objectCount());
    Engine::Reset();
    Game::ResetForTests();
}
BENCHMARK(BM_HubLoad)->Unit(benchmark::kMillisecond);

// One frame of the open hub while a finger drags the map back and forth.
static void BM_HubFrame(benchmark::State& state) {
    SetupHub();
    Engine& e = Engine::Get();
    e.LoadSceneImmediate("Zem2_LevelSelect");
    for (int i = 0; i < 90; ++i) e.Step(1 / 60.f);  // past the first page animation
    Input::FeedPointerDown({540, 800});
    e.Step(1 / 60.f);
    float x = 540;
    float dx = 6;
    for (auto _ : state) {
        x += dx;
        if (x > 700 || x < 380) dx = -dx;
        Input::FeedPointerMove({x, 800});
        e.Step(1 / 60.f);
    }
    auto* in = Zem2LevelSelectInputController::instance;
    state.counters["holderX"] = in && in->camHolder ? in->camHolder->position().x : 0;
    Input::FeedPointerUp({x, 800});
    e.Step(1 / 60.f);
    Engine::Reset();
    Game::ResetForTests();
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMicrosecond);
