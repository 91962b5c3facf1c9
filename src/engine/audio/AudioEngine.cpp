/*
 * Keeps the list of playing voices, each with its own clock in clip seconds, and mirrors them by
 * id to one output that makes the sound. StartVoice adds a voice, and the end-of-frame Update
 * advances the clocks, drops voices that are done, sends the rest their current parameters and
 * then pumps the output. Whether a voice is alive is decided by its clock, not by the output, so a
 * missing device changes nothing for callers. All state sits in one EngineState, whose output
 * stays null until a first voice, OpenDevice or Shutdown makes one.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace zem {

using audio_detail::Voice;

namespace {

// Float frame times leave a voice a hair short of its end; this much counts as the end.
constexpr double kEndTolerance = 1e-5;

struct EngineState {
    AudioEngine::Backend backend = AudioEngine::Backend::Null;
    AudioEngine::Options options;
    std::unique_ptr<AudioOutput> output;  // made at the first voice
    // Stays set after a failed attempt, so the device is not tried again at each sound.
    bool openTried = false;
    bool deviceOpen = false;
    std::vector<Voice> voices;
    // Starts at 1 because id 0 means "no voice".
    int nextId = 1;
    std::vector<SoundEvent> recorded;
    bool recording = true;
    int systemId = 0;
    float lastUpdate = 0.0f;
};

// Never destroyed: sources may be destroyed during static destruction.
EngineState& E() {
    static EngineState* s = new EngineState();
    return *s;
}

// Registers Update once; a nonzero systemId marks it as done. lastUpdate is set to the present so
// the first Update does not count the time before installation as elapsed.
void EnsureInstalled() {
    EngineState& e = E();
    if (e.systemId) return;
    e.systemId = Engine::Get().AddSystem(
        FramePhase::EndFrame, [] { AudioEngine::Update(); }, 100);
    e.lastUpdate = Time::unscaledTime;
}

// Makes the output on demand. When the device fails to open, the null output fills e.output and
// stays there until Init or Shutdown replaces it.
AudioOutput& Output() {
    EngineState& e = E();
    if (!e.output && e.backend == AudioEngine::Backend::OpenAL && !e.openTried) {
        e.openTried = true;
        std::string error;
        e.output = OpenOpenALOutput(e.options.device, &error);
        if (e.output) {
            e.deviceOpen = true;
            Log::Write("Audio: " + e.output->name());
        } else {
            Log::Write("Audio: no sound device (" + error + "); the game runs without sound");
        }
    }
    if (!e.output) e.output = MakeNullOutput();
    return *e.output;
}

// The self-comparison is false only for NaN, which plays at normal pitch. Otherwise -2 becomes 0
// and 5 becomes 3.
float SourcePitch(const AudioSource& s) {
    return s.pitch == s.pitch ? std::clamp(s.pitch, 0.0f, 3.0f) : 1.0f;
}

bool Loops(const Voice& v) {
    return !v.oneShot && v.owner->loop;
}

// A pitch of 0 stops the clock just as a pause does.
bool Running(const Voice& v) {
    return !v.paused && !AudioListener::pause && SourcePitch(*v.owner) > 0.0f;
}

// Brings the voice's clock up to `now`.
void Advance(Voice& v, float now) {
    // Half a second at pitch 2 moves the clock 1.0 s into the clip. The present pitch is applied
    // to the whole interval since the mark.
    if (now > v.mark && Running(v)) v.position += (now - v.mark) * SourcePitch(*v.owner);
    // Moves even while the voice is held, or the paused time would be added in one jump on
    // resuming.
    v.mark = now;
    double len = v.clip->lengthSeconds();
    if (Loops(v) && len > 0.0 && v.position >= len) v.position = std::fmod(v.position, len);
}

// Direction in the listener's own space, without distance, since the result is normalized. Fully
// 2D sources, and scenes without a listener, get the default vector.
Vector3 ListenerDirection(const AudioSource& s) {
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    AudioListener* l = AudioListener::current();
    if (blend <= 0.0f || !l || !s.gameObject()) return {};
    Vector3 local = l->transform().InverseTransformPoint(s.transform().position()).normalized();
    // Blend between straight ahead (2D) and the true direction.
    return Vector3::Lerp(Vector3::forward(), local, blend).normalized();
}

// A source at pitch 0 is sent as paused with pitch 0.001, so the output is never handed a zero
// pitch.
VoiceParams ParamsOf(const Voice& v) {
    VoiceParams p;
    const AudioSource& s = *v.owner;
    p.gain = s.EffectiveGain(v.oneShot ? v.volumeScale : 1.0f);
    p.pitch = std::max(SourcePitch(s), 0.001f);
    p.loop = Loops(v);
    p.paused = !Running(v);
    p.direction = ListenerDirection(s);
    p.played = v.position;
    return p;
}

std::vector<Voice>::iterator Find(int id) {
    auto& vs = E().voices;
    return std::find_if(vs.begin(), vs.end(), [id](const Voice& v) { return v.id == id; });
}

// The second argument of Release is true only in Update, for a voice whose clock reached the end;
// here, as in StopVoice, the voice is cut short.
void ReleaseAll() {
    EngineState& e = E();
    if (e.output)
        for (const Voice& v : e.voices) e.output->Release(v.id, false);
    e.voices.clear();
}

}  // namespace

// ---------------------------------------------------------------- voices

namespace audio_detail {

// Returns the new voice's id, or 0 without a clip. The owner is kept as a raw pointer, so
// ForgetOwner must run before the source goes away.
int StartVoice(AudioSource& owner, const std::shared_ptr<AudioClip>& clip, bool oneShot,
               float volumeScale, double offsetSeconds) {
    if (!clip) return 0;
    EnsureInstalled();
    EngineState& e = E();
    Voice v;
    v.id = e.nextId++;
    v.owner = &owner;
    v.clip = clip;
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    v.position = offsetSeconds;
    v.mark = Time::unscaledTime;
    // The clock runs even if the output cannot sound this voice.
    Output().Start(v.id, clip, offsetSeconds, ParamsOf(v));
    e.voices.push_back(std::move(v));
    return e.voices.back().id;
}

// The pointer leads into the voices vector, so it must not be kept across a call that starts or
// removes a voice.
Voice* FindVoice(int id) {
    if (id == 0) return nullptr;
    auto it = Find(id);
    return it == E().voices.end() ? nullptr : &*it;
}

std::vector<Voice*> VoicesOf(const AudioSource* owner) {
    std::vector<Voice*> out;
    for (Voice& v : E().voices)
        if (v.owner == owner) out.push_back(&v);
    return out;
}

// Reads the clock without moving it. At position 3.5 of a 4 s clip, 1 s after the mark at pitch 1,
// a looping voice reads 0.5 and any other 4.0. With length 0 there is nothing to wrap or clamp to.
double VoiceTime(const Voice& v) {
    double pos = v.position;
    if (Running(v) && Time::unscaledTime > v.mark)
        pos += (Time::unscaledTime - v.mark) * SourcePitch(*v.owner);
    double len = v.clip->lengthSeconds();
    if (len <= 0.0) return pos;
    return Loops(v) ? std::fmod(pos, len) : std::min(pos, len);
}

// Open-ended streams must be tested first: their length is 0, so the last line would end them at
// once. A 2 s clip counts as finished from 1.99999 s.
bool VoiceAlive(const Voice& v) {
    if (v.clip->isOpenEnded()) return true;
    double len = v.clip->lengthSeconds();
    if (Loops(v) && len > 0.0) return true;
    double pos = v.position;
    if (Running(v) && Time::unscaledTime > v.mark)
        pos += (Time::unscaledTime - v.mark) * SourcePitch(*v.owner);
    return pos < len - kEndTolerance;
}

void PauseVoice(Voice& v, bool paused) {
    // Settles the clock under the old state first; flipping the flag earlier would lose the time
    // played since the mark, or count paused time as played.
    Advance(v, Time::unscaledTime);
    v.paused = paused;
    if (E().output) E().output->Apply(v.id, ParamsOf(v));
}

void SeekVoice(Voice& v, double seconds) {
    // Moves the mark to the present, so time from before the seek is not added to the new
    // position.
    Advance(v, Time::unscaledTime);
    v.position = seconds;
    if (E().output) E().output->Seek(v.id, seconds);
}

void StopVoice(int id) {
    auto it = Find(id);
    if (it == E().voices.end()) return;
    if (E().output) E().output->Release(id, false);
    E().voices.erase(it);
}

void ForgetOwner(const AudioSource* owner) {
    EngineState& e = E();
    // The predicate runs once per voice, so each removed voice is released exactly once.
    std::erase_if(e.voices, [&](const Voice& v) {
        if (v.owner != owner) return false;
        if (e.output) e.output->Release(v.id, false);
        return true;
    });
}

void Record(SoundEvent::Kind kind, const AudioSource& source, const AudioClip* clip,
            float volumeScale) {
    EngineState& e = E();
    if (!e.recording) return;
    SoundEvent ev;
    ev.kind = kind;
    ev.object = source.gameObject() ? source.gameObject()->name : "";
    ev.clip = clip ? clip->name() : "";
    ev.group = source.outputAudioMixerGroup ? source.outputAudioMixerGroup->name() : "";
    ev.volume = std::clamp(source.volume, 0.0f, 1.0f) * volumeScale;
    ev.effectiveVolume = source.EffectiveGain(volumeScale);
    ev.pitch = source.pitch;
    ev.loop = kind != SoundEvent::Kind::PlayOneShot && source.loop;
    ev.time = Time::time;
    ev.frame = Time::frameCount;
    e.recorded.push_back(std::move(ev));
    // Drops the oldest quarter in one go, 65537 events becoming 49153, so the costly shift happens
    // once in 16384 events rather than at each one.
    if (e.recorded.size() > AudioEngine::kMaxRecorded)
        e.recorded.erase(e.recorded.begin(), e.recorded.begin() + AudioEngine::kMaxRecorded / 4);
}

}  // namespace audio_detail

// ---------------------------------------------------------------- engine

void AudioEngine::Init(Backend backend, Options options) {
    EngineState& e = E();
    // Must come before the reset, while the old output can still take the releases.
    ReleaseAll();
    e.output.reset();
    e.openTried = false;
    e.deviceOpen = false;
    e.backend = backend;
    e.options = std::move(options);
    e.recorded.clear();
    e.recording = backend == Backend::Null;
    AudioMixer::Default()->ResetParameters();
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
    EnsureInstalled();
    // Needed besides EnsureInstalled, which returns early once the system is registered.
    e.lastUpdate = Time::unscaledTime;
}

// The back end choice is left as it was, so backend() still answers OpenAL after an OpenAL run.
void AudioEngine::Shutdown() {
    EngineState& e = E();
    ReleaseAll();
    e.output.reset();  // closes the device
    e.deviceOpen = false;
    e.openTried = true;  // no reopening until the next Init
    e.output = MakeNullOutput();
}

AudioEngine::Backend AudioEngine::backend() {
    return E().backend;
}

std::string AudioEngine::outputName() {
    EngineState& e = E();
    if (e.output) return e.output->name();
    return e.backend == Backend::Null ? "null" : "";
}

bool AudioEngine::OpenDevice() {
    if (E().backend != Backend::OpenAL) return false;
    // Called for its side effect. After a failed attempt or a Shutdown it returns the null output
    // and the answer is false.
    Output();
    return E().deviceOpen;
}

const std::vector<SoundEvent>& AudioEngine::Recorded() {
    return E().recorded;
}
void AudioEngine::ClearRecorded() {
    E().recorded.clear();
}
void AudioEngine::SetRecording(bool on) {
    E().recording = on;
}
bool AudioEngine::recording() {
    return E().recording;
}

std::vector<VoiceInfo> AudioEngine::Voices() {
    std::vector<VoiceInfo> out;
    for (const Voice& v : E().voices) {
        // A voice that ended since the last Update is still in the list, so it is skipped here.
        if (!VoiceAlive(v)) continue;
        const AudioSource& s = *v.owner;
        VoiceInfo info;
        info.object = s.gameObject() ? s.gameObject()->name : "";
        info.clip = v.clip->name();
        info.oneShot = v.oneShot;
        // Only the voice's own flag; AudioListener::pause does not show here.
        info.paused = v.paused;
        info.loop = Loops(v);
        info.time = static_cast<float>(audio_detail::VoiceTime(v));
        info.volume = std::clamp(s.volume, 0.0f, 1.0f) * (v.oneShot ? v.volumeScale : 1.0f);
        info.effectiveVolume = s.EffectiveGain(v.oneShot ? v.volumeScale : 1.0f);
        info.pitch = s.pitch;
        out.push_back(std::move(info));
    }
    return out;
}

void AudioEngine::Update() {
    EngineState& e = E();
    float now = Time::unscaledTime;
    double elapsed = now > e.lastUpdate ? now - e.lastUpdate : 0.0;  // time restarts on Reset
    e.lastUpdate = now;
    for (size_t i = 0; i < e.voices.size();) {
        Voice& v = e.voices[i];
        AudioSource& owner = *v.owner;
        if (!v.oneShot && owner.clip != v.clip) {
            // A new clip on the source ends the old one (one-shots carry on).
            audio_detail::Record(SoundEvent::Kind::Stop, owner, v.clip.get(), 1.0f);
            if (e.output) e.output->Release(v.id, false);
            e.voices.erase(e.voices.begin() + static_cast<long>(i));
            continue;
        }
        Advance(v, now);
        if (!VoiceAlive(v)) {
            if (e.output) e.output->Release(v.id, true);
            // The next voice slides into slot i, so i is not advanced.
            e.voices.erase(e.voices.begin() + static_cast<long>(i));
            continue;
        }
        if (e.output) e.output->Apply(v.id, ParamsOf(v));
        ++i;
    }
    // Runs after the loop, so the output works only with voices that are still in the list.
    if (e.output) e.output->Pump(elapsed);
}

const char* ToString(SoundEvent::Kind kind) {
    switch (kind) {
        case SoundEvent::Kind::Play:
            return "Play";
        case SoundEvent::Kind::PlayOneShot:
            return "PlayOneShot";
        case SoundEvent::Kind::Stop:
            return "Stop";
        case SoundEvent::Kind::Pause:
            return "Pause";
        case SoundEvent::Kind::UnPause:
            return "UnPause";
    }
    return "?";
}

std::string Describe(const SoundEvent& e) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " vol %.2f (eff %.2f) pitch %.2f", e.volume, e.effectiveVolume,
                  e.pitch);
    char t[32];
    std::snprintf(t, sizeof t, "%.3f ", e.time);
    return t + std::string(ToString(e.kind)) + " " + (e.clip.empty() ? "-" : e.clip) + " on " +
           e.object + buf + (e.loop ? " loop" : "") + (e.group.empty() ? "" : " [" + e.group + "]");
}

}  // namespace zem
