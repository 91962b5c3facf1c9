// Rendering through the real GL renderer, offscreen at the portrait reference size (1080x1920).
// On a machine without a GPU that is Mesa's software rasteriser (llvmpipe); the counters say
// which GL ran. Without any GL context the benchmarks skip with the reason.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchBoards.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIRenderer.h"
#include "level/LevelFile.h"
#include "scenes/BuildList.h"
#include "scenes/EngineShowcase.h"
#include "scenes/LevelBuilder.h"

using namespace zem;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

std::unique_ptr<Renderer> Setup(benchmark::State& state) {
    Engine::Reset();
    AudioEngine::Init(AudioEngine::Backend::Null);
    AudioEngine::SetRecording(false);
    Input::Install();
    Screen::Set(kWidth, kHeight, 440);
    std::string error;
    auto r = Renderer::CreateOffscreen(kWidth, kHeight, &error);
    if (!r) state.SkipWithError(("no GL context: " + error).c_str());
    return r;
}

void Report(benchmark::State& state, const Renderer& r) {
    const RenderStats& s = r.stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowDrawCalls"] = s.shadowDrawCalls;
    state.counters["batches"] = s.batches;
    state.counters["visibleRenderers"] = s.visibleRenderers;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    // The UI draws in the overlay pass, outside the renderer's own count.
    state.counters["uiDrawCalls"] = UIRenderer::lastDrawCalls();
    state.counters["totalDrawCalls"] = s.drawCalls + UIRenderer::lastDrawCalls();
    state.SetLabel(r.glDescription());
}

// A whole frame: the engine step (simulation, particles, UI layout) and its drawing, waited for
// with glFinish so the time is the rasteriser's too, not just the command submission.
void Frame() {
    Engine::Get().Step(1.0f / 60.0f);
    glFinish();
}

}  // namespace

// Frame time of the showcase scene (fields, character, trees, line, particles, shadows, fog,
// bloom and the UI panel).
static void BM_RenderShowcase(benchmark::State& state) {
    auto renderer = Setup(state);
    if (!renderer) return;
    scenes::InstallBuildList();
    scenes::RegisterEngineShowcase();
    Engine::Get().LoadSceneImmediate("EngineShowcase");
    for (int i = 0; i < 30; ++i) Frame();  // particles up, buffers uploaded
    for (auto _ : state) Frame();
    Report(state, *renderer);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.reset();
    Engine::Reset();
}
BENCHMARK(BM_RenderShowcase)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A real 15x15 level as the level builder makes it (rounded fields sharing one material,
// blocks, the final field, the character, the level's UI): the draw calls of one frame,
// shadow and post-processing passes included.
static void BM_DrawCalls15x15(benchmark::State& state) {
    auto renderer = Setup(state);
    if (!renderer) return;
    scenes::InstallBuildList();
    scenes::LevelError err;
    auto level = scenes::ParseLevel(bench::Board15WithBlocks(), "bench", err);
    if (!level) {
        state.SkipWithError(err.ToString().c_str());
        return;
    }
    Engine::Get().ReplaceScene("Level_09", 9, [&] { scenes::BuildLevel(*level); });
    for (int i = 0; i < 120; ++i) Engine::Get().Step(1.0f / 30.0f);  // the camera's fly-in is over
    glFinish();
    for (auto _ : state) Frame();
    Report(state, *renderer);
    renderer.reset();
    Engine::Reset();
}
BENCHMARK(BM_DrawCalls15x15)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A shipped level as players get it, drawn offscreen at the portrait window size (540x960)
// after its fly-in: plain fields (1), blocks (4), a large board (11), lasers and effects (25),
// destroyers (33).
static void BM_RenderLevel(benchmark::State& state) {
    Engine::Reset();
    AudioEngine::Init(AudioEngine::Backend::Null);
    AudioEngine::SetRecording(false);
    Input::Install();
    Screen::Set(540, 960, 440);
    std::string error;
    auto renderer = Renderer::CreateOffscreen(540, 960, &error);
    if (!renderer) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    scenes::InstallBuildList();
    scenes::RegisterLevelScenes();
    Engine::Get().LoadSceneImmediate(static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) Frame();  // the fly-in is over, shaders compiled
    for (auto _ : state) Frame();
    Report(state, *renderer);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.reset();
    Engine::Reset();
}
BENCHMARK(BM_RenderLevel)
    ->Arg(1)
    ->Arg(4)
    ->Arg(11)
    ->Arg(25)
    ->Arg(33)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
