// A rendered frame of each world's busiest level at the portrait reference size (1080x1920),
// through the real GL renderer offscreen (Mesa's software rasteriser on a machine without a GPU).
// Without a GL context the benchmark skips with the reason.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BenchBoards.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "level/LevelFile.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"

using namespace zem;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

struct WorldRange {
    const char* name;
    int first, last;
};
// Build index ranges of the worlds.
constexpr WorldRange kWorlds[] = {
    {"island", 1, 15}, {"cave", 16, 30}, {"dust", 31, 45}, {"lava", 46, 60}, {"white", 61, 61},
};

// The shipped level of the range with the most cells; a world without shipped levels yet plays
// the 15x15 bench board as its first level.
std::optional<scenes::LevelData> BusiestLevel(const WorldRange& w, std::string& error) {
    std::optional<scenes::LevelData> best;
    for (int i = w.first; i <= w.last; ++i) {
        const std::string path = scenes::LevelFilePath(i);
        if (!std::filesystem::exists(path)) continue;
        scenes::LevelError err;
        auto level = scenes::LoadLevelFile(path, err);
        if (!level) {
            error = err.ToString();
            return std::nullopt;
        }
        if (!best || level->cells.size() > best->cells.size()) best = std::move(level);
    }
    if (best) return best;
    scenes::LevelError err;
    auto board = scenes::ParseLevel(bench::Board15WithBlocks(), "bench", err);
    if (!board) {
        error = err.ToString();
        return std::nullopt;
    }
    board->buildIndex = w.first;
    return board;
}

}  // namespace

// Arguments: the world (0 island … 4 white cube) and how it is drawn: 0 the plain board (no
// dressing: the frame before the worlds were dressed), 1 dressed, 2 dressed in performance mode
// ("P_MODE" 1 and the render scale the hub then sets, 0.7).
static void BM_WorldFrame(benchmark::State& state) {
    const WorldRange& world = kWorlds[state.range(0)];
    const int mode = static_cast<int>(state.range(1));
    Engine::Reset();
    AudioEngine::Init(AudioEngine::Backend::Null);
    AudioEngine::SetRecording(false);
    Input::Install();
    Screen::Set(kWidth, kHeight, 440);
    std::string error;
    auto renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
    if (!renderer) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    scenes::InstallBuildList();
    scenes::SetLevelDressing(mode != 0);
    PlayerPrefs::SetInt("P_MODE", mode == 2 ? 1 : 0);
    Renderer::SetRenderScale(mode == 2 ? 0.7f : 1.0f);
    auto level = BusiestLevel(world, error);
    if (!level) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int index = level->buildIndex.value_or(world.first);
    Engine::Get().ReplaceScene(scenes::LevelSceneName(index), index,
                               [&] { scenes::BuildLevel(*level); });
    for (int i = 0; i < 150; ++i) Engine::Get().Step(1.0f / 60.0f);  // fly-in over, effects up
    glFinish();
    // The process's processor time, the rasteriser's threads included: the frame's work, which
    // other load on the machine changes much less than the wall-clock time.
    auto cpuSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    const double cpu0 = cpuSeconds();
    for (auto _ : state) {
        Engine::Get().Step(1.0f / 60.0f);
        glFinish();
    }
    state.counters["processMsPerFrame"] =
        (cpuSeconds() - cpu0) * 1000.0 /
        static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const RenderStats& s = renderer->stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    static const char* const kModes[] = {"plain", "dressed", "performance"};
    state.SetLabel(std::string(world.name) + " level " + std::to_string(index) + " " +
                   kModes[mode]);
    renderer.reset();
    Engine::Reset();
    scenes::SetLevelDressing(true);
    PlayerPrefs::DeleteKey("P_MODE");
    Renderer::SetRenderScale(1.0f);
}
BENCHMARK(BM_WorldFrame)
    ->ArgNames({"world", "mode"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
