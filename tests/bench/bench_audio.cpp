/*
 * Times the audio update with N looping sources, on the null backend and through OpenAL, then
 * one-shot playback and Ogg decoding. Sounds are synthesized by Tone, and whatever has to be a
 * file goes into one temporary folder shared by the whole run. RunUpdate holds the loop common to
 * both backends; its caller must have reset the engine and chosen the backend first. No engine
 * frames run here, so the update loops move the clock themselves.
 */
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

using namespace zem;

namespace {

// The folder is made on the first call and removed when the program exits; the process id keeps
// parallel runs apart. Removal takes an error code because a throw from the destructor would end
// the program.
std::filesystem::path BenchDir() {
    struct Dir {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("zem_bench_audio_" + std::to_string(::getpid()));
        Dir() { std::filesystem::create_directories(path); }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Dir dir;
    return dir.path;
}

// Samples are interleaved, and the integer division i / channels gives every channel of a frame
// the same value: in stereo, 6 and 7 both belong to frame 3. One second of stereo is 88200 floats.
std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds, int channels) {
    const int rate = 44100;
    std::vector<float> s(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.3f * std::sin(static_cast<float>(i / channels) * 0.0627f);
    return AudioClip::Create(name, s, channels, rate);
}

std::filesystem::path WriteOgg(const std::string& name, double seconds) {
    auto clip = Tone(name, seconds, 2);
    std::vector<float> data(clip->pcm().size());
    clip->GetData(data, 0);
    auto path = BenchDir() / (name + ".ogg");
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // The count is in frames, not floats: data.size() would be twice too many for stereo.
    sf_writef_float(f, data.data(), static_cast<sf_count_t>(clip->samples()));
    sf_close(f);
    return path;
}

// N looping 2D sources on the game's mixer groups; one frame of the audio update.
void RunUpdate(benchmark::State& state) {
    auto clip = Tone("loop", 0.5, 1);
    auto mixer = AudioMixer::Default();
    const char* groups[] = {"Music", "Atmo", "SFX"};
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->volume = 0.5f;
        // Groups are dealt in turn: 16 sources give Music 6, Atmo 5 and SFX 5.
        s->outputAudioMixerGroup = mixer->FindGroup(groups[i % 3]);
        s->Play();
    }
    for (auto _ : state) {
        Time::unscaledTime += 1.0f / 60;
        mixer->SetFloat("musicVol", -6.0f * std::sin(Time::unscaledTime));  // a fade
        AudioEngine::Update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

static void BM_AudioUpdateNull(benchmark::State& state) {
    Engine::Reset();
    AudioEngine::Init(AudioEngine::Backend::Null);
    RunUpdate(state);
    Engine::Reset();
}
BENCHMARK(BM_AudioUpdateNull)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// Through OpenAL Soft's wave-file driver: the cost of the AL calls per frame.
static void BM_AudioUpdateOpenAL(benchmark::State& state) {
    auto conf = BenchDir() / "alsoft.conf";
    // The temporary stream closes at the end of the statement, so the settings are complete on
    // disk before OpenDevice.
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << (BenchDir() / "out.wav")
                        << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    Engine::Reset();
    AudioEngine::Init(AudioEngine::Backend::OpenAL);
    if (!AudioEngine::OpenDevice()) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    RunUpdate(state);
    Engine::Reset();
    // BM_DecodeOgg1s chooses no backend itself, so the null one is put back here.
    AudioEngine::Init(AudioEngine::Backend::Null);
}
BENCHMARK(BM_AudioUpdateOpenAL)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// A step sound on a busy source: PlayOneShot, recorded, reaped when it ends.
static void BM_PlayOneShotNull(benchmark::State& state) {
    Engine::Reset();
    AudioEngine::Init(AudioEngine::Backend::Null);
    auto step = Tone("step", 0.1, 1);
    auto* s = GameObject::Create("ASPlayer")->AddComponent<AudioSource>();
    s->outputAudioMixerGroup = AudioMixer::Default()->FindGroup("SFX");
    for (auto _ : state) {
        // A 0.1 s step lasts six frames of 1/60 s and one starts per frame, so about six overlap.
        s->PlayOneShot(step, 0.8f);
        Time::unscaledTime += 1.0f / 60;
        AudioEngine::Update();
    }
    Engine::Reset();
}
BENCHMARK(BM_PlayOneShotNull)->Unit(benchmark::kMicrosecond);

// Decoding one second of stereo Ogg Vorbis into memory.
static void BM_DecodeOgg1s(benchmark::State& state) {
    auto path = WriteOgg("decode", 1.0);
    for (auto _ : state) {
        auto clip = AudioClip::Load(path, AudioClip::LoadType::DecompressOnLoad);
        benchmark::DoNotOptimize(clip);
    }
    // Each iteration decodes one second of sound, so iterations stand for seconds: 100 in half a
    // second read as 200. Another length passed to WriteOgg would need a factor here.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOgg1s)->Unit(benchmark::kMillisecond);
