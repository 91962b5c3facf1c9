// zem_soundgen: writes every audio asset of the game as Ogg Vorbis.
//
//   zem_soundgen <output dir> [--stamp <file>] [--only name,name...] [--jobs N] [--wav]
//
// Output depends only on the fixed seeds in the code, never on time or thread order.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Ambience.h"
#include "AudioFile.h"
#include "Effects.h"
#include "Music.h"
#include "audio/SoundNames.h"

namespace {

using namespace zem;
using namespace zem::soundgen;

constexpr double kVorbisQuality = 0.4;

// Set while the arguments are parsed, before any worker starts, so the threads can read it without
// a lock.
bool gWav = false;  // --wav: float WAV instead of Ogg, for inspection

// Returns an error text, empty on success, which Generate passes on. The channels are borrowed
// pointers, so the caller's buffers must live until this returns.
std::string Write(const std::string& dir, std::string_view name,
                  const std::vector<const std::vector<float>*>& channels) {
    if (gWav)
        return WriteWavFloat(dir + "/" + std::string(name) + ".wav", channels, sounds::kSampleRate);
    return WriteOggVorbis(dir + "/" + sounds::FileName(name), channels, sounds::kSampleRate,
                          kVorbisQuality);
}

// Renders one sound by its kind and writes it, one channel for effects and two for the rest. The
// length is checked against the sound list before writing, so a generator that disagrees with it
// yields an error and no file.
std::string Generate(const sounds::SoundInfo& info, const std::string& dir) {
    const size_t frames = static_cast<size_t>(sounds::FrameCount(info));
    if (info.kind == sounds::SoundKind::Effect) {
        Mono x = RenderEffect(info);
        if (x.size() != frames) return "wrong length";
        return Write(dir, info.name, {&x});
    }
    Stereo x = info.kind == sounds::SoundKind::Music ? RenderMusic(info) : RenderAtmosphere(info);
    if (x.size() != frames) return "wrong length";
    return Write(dir, info.name, {&x.l, &x.r});
}

// Every listed sound needs a recipe, once.
std::string CheckTable() {
    std::set<std::string_view> seen;
    for (const auto& info : sounds::kAllSounds) {
        // insert reports false in second when the name is already in the set, which is how a
        // repeat is found.
        if (!seen.insert(info.name).second) return "duplicate sound " + std::string(info.name);
        bool known = info.kind == sounds::SoundKind::Effect       ? HasEffect(info.name)
                     : info.kind == sounds::SoundKind::Atmosphere ? IsAtmosphere(info.name)
                                                                  : IsMusic(info.name);
        if (!known) return "no generator for " + std::string(info.name);
        // Must match what Generate writes: a mono buffer for effects, left and right for
        // everything else.
        int channels = info.kind == sounds::SoundKind::Effect ? 1 : 2;
        if (info.channels != channels) return "wrong channel count for " + std::string(info.name);
    }
    return {};
}

// Exit code 2 marks a bad command line, while failures during the run return 1.
int Usage() {
    std::fprintf(
        stderr,
        "usage: zem_soundgen <output dir> [--stamp <file>] [--only a,b,...] [--jobs N] [--wav]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string dir = argv[1], stamp;
    std::set<std::string> only;
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into
    // one thread. The upper limit of 6 is just the default; --jobs can exceed it.
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but comes last fails the i + 1 test and ends up at Usage().
        if (a == "--stamp" && i + 1 < argc) {
            stamp = argv[++i];
        } else if (a == "--only" && i + 1 < argc) {
            std::string list = argv[++i];
            // Splits at commas and skips empty pieces, so "a,,b" gives a and b. At the end q is
            // the list's size, which puts p one past it and stops the loop.
            for (size_t p = 0; p <= list.size();) {
                size_t q = list.find(',', p);
                if (q == std::string::npos) q = list.size();
                if (q > p) only.insert(list.substr(p, q - p));
                p = q + 1;
            }
        } else if (a == "--wav") {
            gWav = true;
        } else if (a == "--jobs" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so such input means one job.
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else {
            return Usage();
        }
    }
    if (std::string problem = CheckTable(); !problem.empty()) {
        std::fprintf(stderr, "zem_soundgen: %s\n", problem.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "zem_soundgen: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    std::vector<const sounds::SoundInfo*> work;
    for (const auto& info : sounds::kAllSounds) {
        if (only.empty() || only.count(std::string(info.name))) work.push_back(&info);
    }
    // Names are unique after CheckTable and the set holds no repeats, so fewer matches than
    // requested means a name was not found: three asked for and two matched stops the run.
    if (work.size() < (only.empty() ? sounds::kAllSounds.size() : only.size())) {
        std::fprintf(stderr, "zem_soundgen: unknown name in --only\n");
        return 1;
    }
    // Longest first, so that the threads finish together.
    std::stable_sort(work.begin(), work.end(),
                     [](const auto* a, const auto* b) { return a->seconds > b->seconds; });

    const auto started = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    auto worker = [&] {
        // fetch_add hands each index to exactly one thread, and a thread stops when its index is
        // past the end. Long and short jobs thus balance themselves without a queue.
        for (size_t i; (i = next.fetch_add(1)) < work.size();) {
            std::string error;
            // An exception that left the thread function would terminate the whole program, so it
            // becomes a failure entry and the worker goes on.
            try {
                error = Generate(*work[i], dir);
            } catch (const std::exception& e) {
                error = e.what();
            }
            if (!error.empty()) {
                std::lock_guard<std::mutex> lock(mutex);
                failures.push_back(std::string(work[i]->name) + ": " + error);
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts no more threads than there are sounds. All are joined before the failures are read,
    // so that needs no lock, and the locals captured by reference stay alive.
    for (unsigned t = 0; t < std::min<size_t>(jobs, work.size()); ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();

    for (const auto& f : failures) std::fprintf(stderr, "zem_soundgen: %s\n", f.c_str());
    if (!failures.empty()) return 1;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("zem_soundgen: wrote %zu files to %s in %.1f s\n", work.size(), dir.c_str(),
                seconds);
    // The stamp stands for a complete Ogg set, so partial and WAV runs leave it alone. Runs with
    // failures have already returned above.
    if (!stamp.empty() && only.empty() && !gWav) {
        std::ofstream(stamp) << "generated " << work.size() << " sounds\n";
    }
    return 0;
}
