// Cloud key-value changes reaching a running game: another installation's file of N keys read,
// merged into the record and the record written once (to the disk, as the game does), and the
// once-a-second look at the folder when nothing has changed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/Core.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "platform/CloudFolderStore.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "services/NativeCallsDelegate.h"

using namespace zem;

namespace {

std::string CloudBenchDir() {
    auto dir =
        std::filesystem::temp_directory_path() / ("zem_bench_cloud_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_CloudIncomingBatch(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string root = CloudBenchDir();
    Paths::SetDataDir(root + "/data");
    NativeCloudStorage::ResetForTests();
    NativeCloudStorage::SetCloudDir(root + "/cloud");
    {
        // The other installation's file, written once as its store writes it.
        CloudFolderStore other(root + "/cloud", "otherinstall");
        other.Put("pro_ove", "2");
        std::string text = "zem-kv 1\n";
        for (int i = 0; i < keys; ++i)
            text +=
                std::to_string(1000 + i) + "\tS\t" + Game::Key(Game::STARS_FOR_LEVEL, i) + "\t3\n";
        Files::WriteAllText(other.OwnFilePath(), text);
    }
    Engine::Reset();
    Engine::Get().NewScene("Bench");
    auto* receiver = GameObject::Create("NativeCallsDelegate")->AddComponent<NativeCallsDelegate>();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Game::ResetForTests();
        // A fresh installation each round, so every key is news to it.
        CloudFolderStore self(root + "/cloud", "self" + std::to_string(round++));
        state.ResumeTiming();
        receiver->KeyValueChangesFromICloud(self.TakeChanges());
    }
    state.counters["keys"] = keys;
    Engine::Reset();
    Game::ResetForTests();
    NativeCloudStorage::ResetForTests();
    Paths::SetDataDir("");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_CloudIncomingBatch)->Arg(1000)->Arg(5000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Four other installations' files, none changed since the last look.
void BM_CloudPollIdle(benchmark::State& state) {
    const std::string root = CloudBenchDir();
    for (int i = 0; i < 4; ++i) {
        CloudFolderStore other(root, "install" + std::to_string(i));
        for (int k = 0; k < 300; ++k) other.Put("k" + std::to_string(k), "1");
    }
    CloudFolderStore self(root, "self");
    self.OthersChanged();
    for (auto _ : state) benchmark::DoNotOptimize(self.OthersChanged());
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_CloudPollIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
