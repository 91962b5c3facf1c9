// Heap allocations of a steady frame: a level in play (the character idle on its field, the
// level's effects running), headless and drawn, counted by replacing operator new in this
// program. After the warm-up a frame should allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchBoards.h"
#include "engine/core/Core.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "scenes/LevelBuilder.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace zem;

namespace {

constexpr int kFrames = 1000;

// Level `state.range(0)` from the build list; drawn offscreen when `state.range(1)` is 1.
void SteadyFrameAllocations(benchmark::State& state) {
    bench::SetupHeadlessLevel();
    scenes::RegisterLevelScenes();
    std::unique_ptr<Renderer> renderer;
    if (state.range(1) == 1) {
        std::string error;
        renderer = Renderer::CreateOffscreen(540, 960, &error);
        if (!renderer) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return;
        }
    }
    Engine& e = Engine::Get();
    e.LoadSceneImmediate(static_cast<int>(state.range(0)));
    // The fly-in, the first particles, every buffer and pool filled.
    for (int i = 0; i < 600; ++i) e.Step(1.0f / 60.0f);
    long long total = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        for (int i = 0; i < kFrames; ++i) e.Step(1.0f / 60.0f);
        if (renderer) glFinish();
        total += g_allocations.load() - before;
    }
    state.counters["allocsPerFrame"] =
        static_cast<double>(total) / (static_cast<double>(state.iterations()) * kFrames);
    state.counters["allocs"] = static_cast<double>(total) / static_cast<double>(state.iterations());
    renderer.reset();
    Engine::Reset();
}

}  // namespace

// Levels 1 (plain fields), 4 (blocks) and 25 (lasers and effects), headless and drawn.
BENCHMARK(SteadyFrameAllocations)
    ->Name("BM_SteadyFrameAllocations")
    ->ArgNames({"level", "drawn"})
    ->ArgsProduct({{1, 4, 25}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
