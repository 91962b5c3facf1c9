// The audio system: which output renders the voices, the per-frame update, and the record of
// what sounded.
//
//   AudioEngine::Init(AudioEngine::Backend::OpenAL);  // the real program; device opened lazily
//   AudioEngine::Init(AudioEngine::Backend::Null);    // headless runs and tests (the default)
//
// Every voice keeps its own clock, advanced by the engine's unscaled frame time, so isPlaying
// and time read the same whichever output runs, and headless runs are deterministic. With
// OpenAL, a device that cannot be opened is logged once and the null output takes over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zem {

// One entry of the record: a Play, PlayOneShot, Stop, Pause or UnPause that reached a voice.
struct SoundEvent {
    enum class Kind { Play, PlayOneShot, Stop, Pause, UnPause };
    Kind kind = Kind::Play;
    std::string object;         // name of the source's game object
    std::string clip;           // clip name ("" if none)
    std::string group;          // mixer group the source is routed to ("" if none)
    float volume = 0;           // nominal: source volume (times the one-shot's volume scale)
    float effectiveVolume = 0;  // what reaches the output: nominal x mixer x listener, 0 muted
    float pitch = 1;
    bool loop = false;
    float time = 0;  // game time (Time::time) when it happened
    int frame = 0;   // Time::frameCount
};
const char* ToString(SoundEvent::Kind kind);
// "12.500 Play step_01 on Player vol 0.80 (eff 0.40) pitch 0.60 [SFX]" for messages.
std::string Describe(const SoundEvent& e);

// A voice sounding now (or paused).
struct VoiceInfo {
    std::string object;
    std::string clip;
    bool oneShot = false;
    bool paused = false;
    bool loop = false;
    float time = 0;  // seconds into the clip
    float volume = 0;
    float effectiveVolume = 0;
    float pitch = 1;
};

class AudioEngine {
  public:
    enum class Backend { Null, OpenAL };
    struct Options {
        std::string device;  // OpenAL device name; "" for the system's default
    };

    // Stops every voice (unrecorded), closes an open device, selects the back end, clears the
    // record and turns recording on for Null (off for OpenAL), and sets the default mixer's
    // parameters and AudioListener::volume/pause back to their defaults.
    static void Init(Backend backend, Options options = {});
    // Stops every voice and closes the device; the null output serves until the next Init.
    static void Shutdown();
    static Backend backend();
    // "null", "OpenAL Soft (<device>)", or "" while an OpenAL device is still to be opened.
    static std::string outputName();
    // Opens the OpenAL device now instead of at the first sound (no effect for Null).
    // True if a device is open afterwards.
    static bool OpenDevice();

    // ---- record (headless tests and scripted runs assert what sounded)
    static const std::vector<SoundEvent>& Recorded();
    static void ClearRecorded();
    static void SetRecording(bool on);
    static bool recording();
    // The record keeps at most this many events; the oldest go first.
    static constexpr size_t kMaxRecorded = 1 << 16;

    static std::vector<VoiceInfo> Voices();

    // The frame update (an end-of-frame engine system, installed on first use): applies volume,
    // pitch, mixer and pause to every voice, advances the clocks, ends finished voices and
    // refills streams.
    static void Update();
};

}  // namespace zem
