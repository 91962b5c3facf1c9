// Saving and loading a well-played record: 500 keys over the three maps, serialised and
// written atomically (temporary file, rename), then read back and parsed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "progress/Game.h"
#include "progress/PersistanceControl.h"

using namespace zem;

namespace {

// 300 ints, 150 bools, 50 strings: the shape of a record after many levels.
Game Record500() {
    Game g;
    g.startPlaytimeCurrentLevel = 1234.5f;
    for (int i = 0; i < 300; ++i) g.SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, i), i % 4);
    for (int i = 0; i < 150; ++i)
        g.SetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, i), i % 3 != 0);
    for (int i = 0; i < 50; ++i)
        g.SetStringForKey(Game::Key(Game::TUTORIAL, i), "seen on level " + std::to_string(i));
    return g;
}

std::string BenchDir() {
    auto dir = std::filesystem::temp_directory_path() / "zem_bench_save";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// `sync` false measures our own work (serialise, write, rename); true adds the disk's flushes.
void SaveFlush(benchmark::State& state, bool sync) {
    Game g = Record500();
    const std::string path = BenchDir() + "/savegame.gd";
    const bool wasSync = Files::syncToDisk();
    Files::SetSyncToDisk(sync);
    std::string error;
    for (auto _ : state) {
        if (!PersistanceControl::WriteFile(path, g, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    Files::SetSyncToDisk(wasSync);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_SaveFlush500(benchmark::State& state) {
    SaveFlush(state, false);
}
BENCHMARK(BM_SaveFlush500)->Unit(benchmark::kMicrosecond);

void BM_SaveFlush500_DiskSync(benchmark::State& state) {
    SaveFlush(state, true);
}
BENCHMARK(BM_SaveFlush500_DiskSync)->Unit(benchmark::kMicrosecond);

void BM_SaveLoad500(benchmark::State& state) {
    Game g = Record500();
    const std::string path = BenchDir() + "/savegame_load.gd";
    std::string error;
    if (!PersistanceControl::WriteFile(path, g, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t keys = 0;
    for (auto _ : state) {
        auto loaded = PersistanceControl::ReadFile(path, error);
        if (!loaded) {
            state.SkipWithError(error.c_str());
            break;
        }
        keys = loaded->UserDataInt->size() + loaded->UserDataBool->size() +
               loaded->UserDataString->size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_SaveLoad500)->Unit(benchmark::kMicrosecond);

}  // namespace
