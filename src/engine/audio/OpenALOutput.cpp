// OpenAL Soft output. Clips decoded into memory play from one shared AL buffer each; streamed
// files and code streams are decoded by their voice into a short queue of buffers that the
// frame pump refills (the main thread does all AL calls; OpenAL Soft mixes on its own thread).
//
// 2D voices go out untouched: stereo straight to the two channels, mono copied to both at full
// level (OpenAL would otherwise pan a mono source centre at a few dB down). Only voices that
// start with a spatial blend are panned by OpenAL.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipReader.h"
#include "engine/core/Log.h"

namespace zem {

namespace {

// Also the size of each streaming voice's buffer array, so generating, filling and deleting
// buffers all go by this number.
constexpr int kQueueLength = 4;
// Seconds per queued buffer: files favour surviving a long frame (0.74 s queued in all);
// code streams (video sound) favour low latency (0.1 s queued).
constexpr double kFileBufferSeconds = 0.185;
constexpr double kCodeBufferSeconds = 0.025;
// A finishing voice that has not stopped by then is cut (its clock ended long ago).
constexpr double kMaxDrainSeconds = 1.0;

int g_alErrorsLogged = 0;
// alGetError also clears the error it returns. Calls elsewhere that drop its result do so to keep
// an old error from being blamed on a later step. After eight log lines failures are still
// returned, just no longer logged.
bool CheckAL(const char* what) {
    ALenum e = alGetError();
    if (e == AL_NO_ERROR) return true;
    if (g_alErrorsLogged < 8) {
        ++g_alErrorsLogged;
        Log::Write(std::string("Audio: OpenAL error in ") + what + ": " +
                   (alGetString(e) ? alGetString(e) : "?"));
    }
    return false;
}

ALenum FormatOf(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

class OpenALOutput final : public AudioOutput {
  public:
    // Needs the context to be current already, since it makes AL calls. Takes over both handles,
    // which the destructor releases.
    OpenALOutput(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        const ALCchar* spec = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        deviceName_ = spec ? spec : "?";
        alDistanceModel(AL_NONE);  // distance attenuation is the engine's, OpenAL only pans
        directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
        alGetError();
    }

    // The order matters: Cut detaches buffers and puts the sources on the free list, the sources
    // are deleted next, then the cached buffers, which AL will not delete while a source holds
    // them. The context is made non-current before it is destroyed, and the device closes last.
    ~OpenALOutput() override {
        for (auto& [id, v] : voices_) Cut(v);
        for (auto& v : draining_) Cut(v);
        voices_.clear();
        draining_.clear();
        if (!freeSources_.empty())
            alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
        for (auto& cache : buffers_)
            for (auto& [clip, b] : cache) alDeleteBuffers(1, &b.id);
        alGetError();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);  // the wave writer completes its file here
    }

    std::string name() const override { return "OpenAL Soft (" + deviceName_ + ")"; }

    // Takes a source, sets it up, then either attaches a shared buffer or fills a private queue.
    // The voice enters voices_ only at the end, so an earlier failure must hand the source back
    // itself.
    bool Start(int id, const std::shared_ptr<AudioClip>& clip, double offset,
               const VoiceParams& p) override {
        if (!clip || (clip->samples() == 0 && !clip->isOpenEnded())) return false;
        ALuint src = AcquireSource();
        if (!src) return false;
        Voice v;
        v.source = src;
        v.clip = clip;
        v.loop = p.loop;
        // Decided once, here: Apply later updates the position but does not turn a direct voice
        // into a panned one. Without the extension a voice is neither direct nor widened.
        v.direct = directChannels_ && p.direction == Vector3{};
        v.widen = v.direct && clip->channels() == 1;
        if (directChannels_) alSourcei(src, AL_DIRECT_CHANNELS_SOFT, v.direct ? AL_TRUE : AL_FALSE);
        ApplyCommon(v, p);
        if (clip->loadType() == AudioClip::LoadType::DecompressOnLoad && !clip->isCodeStream()) {
            ALuint buffer = StaticBuffer(clip, v.widen);
            if (!buffer) {
                ReleaseSource(src);
                return false;
            }
            v.staticBuffer = true;
            alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
            if (offset > 0) alSourcef(src, AL_SEC_OFFSET, static_cast<float>(offset));
        } else {
            v.reader = clip->OpenReader();
            if (!v.reader) {
                ReleaseSource(src);
                return false;
            }
            double seconds = clip->isCodeStream() ? kCodeBufferSeconds : kFileBufferSeconds;
            // At 44100 Hz a file gets 8158 frames per buffer and a code stream 1102. The floor of
            // 256 keeps low sample rates from producing tiny buffers: 8000 Hz code would otherwise
            // get about 200.
            v.framesPerBuffer =
                std::max<size_t>(256, static_cast<size_t>(seconds * clip->frequency()));
            // The result is ignored: a reader that cannot seek, such as a code stream, simply goes
            // on from where it is.
            if (offset > 0) v.reader->Seek(static_cast<size_t>(offset * clip->frequency()));
            alGenBuffers(kQueueLength, v.buffers.data());
            if (!CheckAL("alGenBuffers")) {
                v.buffers.fill(0);
                ReleaseSource(src);
                return false;
            }
            // Tells Cut that there are buffer names to delete.
            v.hasBuffers = true;
            QueueAll(v);
        }
        v.paused = p.paused;
        // A voice started paused stays in AL_INITIAL, which is why Apply also plays sources in
        // that state when the pause ends.
        if (!p.paused) alSourcePlay(src);
        CheckAL("Start");
        voices_.emplace(id, std::move(v));
        return true;
    }

    void Apply(int id, const VoiceParams& p) override {
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        Voice& v = it->second;
        ApplyCommon(v, p);
        // AL loops only a static buffer. For a queue it would repeat the queued pieces, so streams
        // loop in Fill, which reads v.loop.
        if (v.staticBuffer && p.loop != v.loop)
            alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        v.loop = p.loop;
        // Acts on changes only, since playing a source that is already playing would restart it.
        if (p.paused != v.paused) {
            v.paused = p.paused;
            if (p.paused) {
                alSourcePause(v.source);
            } else {
                // A source that ran to its end before the pause must not start over; a starved
                // stream is restarted by the pump.
                ALint state = AL_STOPPED;
                alGetSourcei(v.source, AL_SOURCE_STATE, &state);
                if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(v.source);
            }
        }
    }

    void Seek(int id, double seconds) override {
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        Voice& v = it->second;
        if (v.staticBuffer) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            alSourcef(v.source, AL_SEC_OFFSET, static_cast<float>(seconds));
            // Back into a clip that had already run out: the offset applies as it restarts.
            if (state == AL_STOPPED && !v.paused) alSourcePlay(v.source);
            CheckAL("Seek");
            return;
        }
        // The reader moves first, so if it cannot seek, the queued sound plays on undisturbed.
        if (!v.reader->Seek(static_cast<size_t>(seconds * v.clip->frequency()))) return;
        // AL refuses to detach buffers from a playing or paused source, so it has to stop first.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);  // a stopped source gives back its whole queue
        // Without this Fill would refuse to decode after a seek back from the end.
        v.ended = false;
        QueueAll(v);
        // A paused stream is left stopped with a full queue. Once Apply clears the pause, Refill
        // finds it in that state and starts it.
        if (!v.paused) alSourcePlay(v.source);
        CheckAL("Seek");
    }

    void Release(int id, bool finish) override {
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        // A loop would never play out, and a paused voice should not be heard again, so both are
        // cut even when `finish` is set.
        if (finish && !it->second.loop && !it->second.paused) {
            // The source and buffer names now belong to the draining copy. Erasing the old entry
            // frees nothing in AL, because Voice has no destructor that does.
            draining_.push_back(std::move(it->second));
        } else {
            Cut(it->second);
        }
        voices_.erase(it);
    }

    void Pump(double seconds) override {
        for (auto& [id, v] : voices_)
            if (v.reader) Refill(v);
        for (auto& v : draining_) {
            v.drained += seconds;
            // Refilled before the state is read, so a stream that merely starved is restarted here
            // rather than mistaken for finished.
            if (v.reader) Refill(v);
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // Anything that is no longer playing has sounded out; the time limit catches voices
            // that never get there.
            if (state != AL_PLAYING || v.drained > kMaxDrainSeconds) {
                Cut(v);
                v.source = 0;
            }
        }
        std::erase_if(draining_, [](const Voice& v) { return v.source == 0; });
        // About every two seconds at 60 frames per second; the scan need not run each frame.
        if (++pumps_ % 120 == 0) PurgeBuffers();
        CheckAL("Pump");
    }

  private:
    // Plain handles with no cleanup of their own: a voice must go through Cut before it is
    // dropped, unless it was moved elsewhere. A source of 0 marks one already cut.
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<AudioClip> clip;
        bool staticBuffer = false;
        bool direct = false;  // 2D: no panning
        bool widen = false;   // mono played as stereo
        bool loop = false;
        bool paused = false;
        // streaming
        std::unique_ptr<ClipReader> reader;
        // Holds all the names for the voice's whole life, queued or not, so Cut can delete them
        // together.
        std::array<ALuint, kQueueLength> buffers{};
        bool hasBuffers = false;
        size_t framesPerBuffer = 0;
        // Set when the reader has nothing more to give. Buffers already queued still play.
        bool ended = false;
        double drained = 0;
    };
    struct Buffer {
        // Weak, so the cache does not keep an unused clip in memory.
        std::weak_ptr<AudioClip> clip;
        ALuint id = 0;
        // Voices playing this buffer, including draining ones; StaticBuffer adds and Cut
        // subtracts.
        int users = 0;
    };

    void ApplyCommon(const Voice& v, const VoiceParams& p) {
        alSourcef(v.source, AL_GAIN, p.gain);
        // A source's maximum gain is 1 by default, which would cap a mixer group above 0 dB. A
        // gain of 1.5 raises the limit to 1.5.
        alSourcef(v.source, AL_MAX_GAIN, std::max(1.0f, p.gain));
        // AL rejects a pitch of 0 or less.
        alSourcef(v.source, AL_PITCH, std::max(p.pitch, 0.001f));
        // OpenAL looks down -z; our listener space looks down +z.
        alSource3f(v.source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    }

    ALuint AcquireSource() {
        ALuint src = 0;
        if (!freeSources_.empty()) {
            src = freeSources_.back();
            freeSources_.pop_back();
        } else {
            alGenSources(1, &src);
            // Sources are a limited resource, so running out is expected. It is reported once per
            // output, and the 0 returned makes Start fail.
            if (alGetError() != AL_NO_ERROR) {
                if (!warnedSources_) {
                    warnedSources_ = true;
                    Log::Write("Audio: no more OpenAL sources; further voices are silent");
                }
                return 0;
            }
        }
        // Recycled sources carry their last voice's settings, so everything ApplyCommon does not
        // write is reset here.
        alSourcei(src, AL_BUFFER, 0);
        alSourcei(src, AL_LOOPING, AL_FALSE);
        if (directChannels_) alSourcei(src, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
        // Positions are relative to the listener because VoiceParams gives its direction in
        // listener space.
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
        alGetError();
        return src;
    }

    void ReleaseSource(ALuint src) {
        // Stopping comes first, since the buffers can be detached only from a source that is not
        // playing. The source is kept for the next AcquireSource instead of being deleted.
        alSourceStop(src);
        alSourcei(src, AL_BUFFER, 0);
        alGetError();
        freeSources_.push_back(src);
    }

    void Cut(Voice& v) {
        // Makes a second call on the same voice harmless.
        if (!v.source) return;
        // Has to precede the deletion below: AL will not delete buffers that are still queued on a
        // source.
        ReleaseSource(v.source);
        if (v.hasBuffers) {
            alDeleteBuffers(kQueueLength, v.buffers.data());
            alGetError();
            v.hasBuffers = false;
        }
        if (v.staticBuffer) {
            auto& cache = buffers_[v.widen ? 1 : 0];
            // The shared buffer stays cached at zero users, so playing the clip again needs no new
            // upload. v.clip still holds the clip, so its address is a valid key here.
            if (auto it = cache.find(v.clip.get()); it != cache.end()) --it->second.users;
        }
        v.source = 0;
    }

    // Returns the clip's buffer with one user already added for the calling voice, or 0 on failure
    // with nothing counted. Start cannot fail after a success here, so each count is matched by
    // one Cut.
    ALuint StaticBuffer(const std::shared_ptr<AudioClip>& clip, bool widen) {
        auto& cache = buffers_[widen ? 1 : 0];
        auto it = cache.find(clip.get());
        if (it != cache.end()) {
            // The key is a raw address, which a new clip may reuse after the old one is gone.
            // Comparing the locked pointer tells the two apart.
            if (it->second.clip.lock() == clip) {
                ++it->second.users;
                return it->second.id;
            }
            // A dead clip's buffer at the same address; nothing can still use it.
            alDeleteBuffers(1, &it->second.id);
            cache.erase(it);
        }
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (!CheckAL("alGenBuffers")) return 0;
        const auto& pcm = clip->pcm();
        if (widen) {
            // Widened clips are mono, so the sample count is also the frame count.
            Widen(pcm.data(), pcm.size());
            alBufferData(id, AL_FORMAT_STEREO16, wide_.data(),
                         static_cast<ALsizei>(wide_.size() * sizeof(int16_t)), clip->frequency());
        } else {
            alBufferData(id, FormatOf(clip->channels()), pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
        }
        if (!CheckAL("alBufferData")) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        cache[clip.get()] = Buffer{clip, id, 1};
        return id;
    }

    void PurgeBuffers() {
        for (auto& cache : buffers_)
            for (auto it = cache.begin(); it != cache.end();) {
                // Both conditions are needed: a live clip may be played again, and a buffer with
                // users is still attached to a source.
                if (it->second.users <= 0 && it->second.clip.expired()) {
                    alDeleteBuffers(1, &it->second.id);
                    it = cache.erase(it);
                } else {
                    ++it;
                }
            }
    }

    // Mono to both channels.
    void Widen(const int16_t* mono, size_t frames) {
        // wide_ is shared by all voices, so its contents must reach alBufferData before the next
        // call. Samples a, b become a, a, b, b.
        wide_.resize(frames * 2);
        for (size_t i = 0; i < frames; ++i) wide_[2 * i] = wide_[2 * i + 1] = mono[i];
    }

    // Decodes the next buffer's worth; false when there is nothing more to play.
    bool Fill(Voice& v, ALuint buffer) {
        if (v.ended) return false;
        const int ch = v.reader->channels();
        scratch_.resize(v.framesPerBuffer * ch);
        size_t got = 0;
        bool wrapped = false;
        // Reads may come up short, so it keeps asking until the buffer is full. With 8158 frames
        // wanted and 3000 left in a looping file, it takes 3000, gets 0, rewinds and reads the
        // other 5158 from the start.
        while (got < v.framesPerBuffer) {
            size_t n = v.reader->Read(scratch_.data() + got * ch, v.framesPerBuffer - got);
            if (n > 0) {
                got += n;
                wrapped = false;
                continue;
            }
            // Looping files continue from their start inside the same buffer: no seam.
            if (v.loop && !wrapped && v.reader->Seek(0)) {
                wrapped = true;
                continue;
            }
            v.ended = true;
            break;
        }
        // A partly filled last buffer is still played at its real length. The call after it
        // returns false through v.ended.
        if (got == 0) return false;
        if (v.widen) {
            Widen(scratch_.data(), got);
            alBufferData(buffer, AL_FORMAT_STEREO16, wide_.data(),
                         static_cast<ALsizei>(wide_.size() * sizeof(int16_t)),
                         v.reader->frequency());
            return CheckAL("alBufferData");
        }
        alBufferData(buffer, FormatOf(ch), scratch_.data(),
                     static_cast<ALsizei>(got * ch * sizeof(int16_t)), v.reader->frequency());
        return CheckAL("alBufferData");
    }

    void QueueAll(Voice& v) {
        // Expects all the voice's buffers to be off the queue. A short clip may fill only some;
        // the rest stay idle but remain in v.buffers for Cut to delete.
        for (ALuint b : v.buffers)
            if (Fill(v, b)) alSourceQueueBuffers(v.source, 1, &b);
    }

    // Takes back the buffers that have played, decodes into them and queues them at the end, then
    // restarts the source if it ran dry meanwhile.
    void Refill(Voice& v) {
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            // At the end of the clip the buffer is not queued again, so the queue shrinks to
            // nothing and the source stops by itself.
            if (Fill(v, b)) alSourceQueueBuffers(v.source, 1, &b);
        }
        // Read after refilling, so `queued` includes the new buffers. Stopped with an empty queue
        // means the clip is over and must stay silent.
        ALint state = AL_STOPPED, queued = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        // Starved by a long frame: carry on rather than fall silent.
        if (state == AL_STOPPED && queued > 0 && !v.paused) alSourcePlay(v.source);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::string deviceName_;
    std::unordered_map<int, Voice> voices_;
    std::vector<Voice> draining_;
    std::vector<ALuint> freeSources_;
    std::array<std::unordered_map<const AudioClip*, Buffer>, 2> buffers_;  // as is, widened
    std::vector<int16_t> scratch_;
    std::vector<int16_t> wide_;
    bool directChannels_ = false;
    long long pumps_ = 0;
    bool warnedSources_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenOpenALOutput(const std::string& device, std::string* error) {
    ALCdevice* dev = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (!dev) {
        if (error) *error = device.empty() ? "no default device" : "cannot open \"" + device + "\"";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    // The context has to be current before OpenALOutput is constructed. On failure whatever was
    // opened is released here, the context before its device.
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        if (error) *error = "cannot create a context";
        return nullptr;
    }
    // From here on the output owns the device and the context.
    return std::make_unique<OpenALOutput>(dev, ctx);
}

}  // namespace zem
