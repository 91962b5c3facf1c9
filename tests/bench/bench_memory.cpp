// Memory a level holds, as glibc counts the heap in use (every allocator of the process) and
// as the kernel counts resident pages: before the level is loaded and after it has played 600
// frames. Headless the difference is our own structures alone (meshes, physics, sounds, UI);
// drawn offscreen at 1280x720 it adds what the GL driver keeps for the level (buffers,
// textures, shader variants) and the text's glyph pages. The whole program's peak while
// drawing, beside Godot's, is in scripts/perf.sh.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "BenchBoards.h"
#include "engine/core/Core.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "scenes/LevelBuilder.h"

using namespace zem;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

double HeapInUseMiB() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / kMiB;
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM"); 0 where there is none.
double StatusMiB(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            kib = std::atof(line + n + 1);
            break;
        }
    std::fclose(f);
    return kib / 1024.0;
}

// Level `state.range(0)`; drawn offscreen at 1280x720 when `state.range(1)` is 1.
void LevelMemory(benchmark::State& state) {
    bench::SetupHeadlessLevel();
    scenes::RegisterLevelScenes();
    std::unique_ptr<Renderer> renderer;
    if (state.range(1) == 1) {
        Screen::Set(1280, 720, 220);
        std::string error;
        renderer = Renderer::CreateOffscreen(1280, 720, &error);
        if (!renderer) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return;
        }
        renderer->RenderFrame();  // the renderer's targets
        glFinish();
    }
    Engine& e = Engine::Get();
    double before = 0, after = 0;
    for (auto _ : state) {
        before = HeapInUseMiB();
        e.LoadSceneImmediate(static_cast<int>(state.range(0)));
        for (int i = 0; i < 600; ++i) e.Step(1.0f / 60.0f);
        if (renderer) glFinish();
        after = HeapInUseMiB();
    }
    state.counters["levelHeapMiB"] = after - before;
    state.counters["heapMiB"] = after;
    state.counters["rssMiB"] = StatusMiB("VmRSS");
    renderer.reset();
    Engine::Reset();
}

}  // namespace

// Level 1 (the smallest board), 26 and 79 (among the largest peaks), headless and drawn.
BENCHMARK(LevelMemory)
    ->Name("BM_LevelMemory")
    ->ArgNames({"level", "drawn"})
    ->ArgsProduct({{1, 26, 79}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
