// The peer workload (the engine comparison scene, docs/performance.md): one frame of it,
// headless (simulation, scripts, physics and rays) and drawn offscreen at the peer's 1280x720.
#include <benchmark/benchmark.h>

#include "BenchBoards.h"
#include "engine/core/Core.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "scenes/PeerWorkload.h"

using namespace zem;

static void BM_PeerWorkload(benchmark::State& state) {
    bench::SetupHeadlessLevel();
    const bool drawn = state.range(0) == 1;
    std::unique_ptr<Renderer> renderer;
    if (drawn) {
        std::string error;
        renderer = Renderer::CreateOffscreen(1280, 720, &error);
        if (!renderer) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return;
        }
    }
    // Never reaches its last frame here: the benchmark decides how long it runs.
    scenes::LoadPeerWorkload(1 << 30, false);
    Engine& e = Engine::Get();
    for (int i = 0; i < 60; ++i) e.Step(1.0f / 60.0f);
    for (auto _ : state) {
        e.Step(1.0f / 60.0f);
        if (drawn) glFinish();
    }
    const scenes::PeerCounters c = scenes::PeerWorkloadCounters();
    state.counters["turretHits"] = static_cast<double>(c.turretHits);
    state.counters["steps"] = static_cast<double>(c.steps);
    if (renderer) {
        state.counters["drawCalls"] = renderer->stats().drawCalls;
        state.counters["visibleRenderers"] = renderer->stats().visibleRenderers;
        state.SetLabel(renderer->glDescription());
    }
    renderer.reset();
    Engine::Reset();
}
BENCHMARK(BM_PeerWorkload)
    ->ArgName("drawn")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
