/*
 * Plays a video's sound track through an AudioSource on a child object of the owner. Open creates
 * a shared sample queue, a streaming clip that pulls from it and the source that plays the clip;
 * Write feeds the queue from the other end. Play, Pause and Stop drive the source, and the
 * destructor stops it and destroys the child object.
 */
#include "engine/video/AudioSourceSink.h"

#include <algorithm>
#include <deque>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace zem {

namespace {

// Samples waiting for the output. The player keeps about half a second queued; the cap only
// matters when the output stops pulling (game time running while the sound is held).
struct SampleQueue {
    // Interleaved floats in whole frames, oldest at the front.
    std::deque<float> samples;
    size_t cap = 0;
};

class AudioSourceSink final : public VideoAudioSink {
  public:
    AudioSourceSink(GameObject* owner, int track) : owner_(owner), track_(track) {}
    ~AudioSourceSink() override {
        if (AudioSource* s = source_.get()) s->Stop();
        if (GameObject* go = object_.get()) Destroy(go);
    }

    bool Open(int sampleRate, int channels) override {
        if (!owner_ || sampleRate <= 0 || channels < 1 || channels > 2) return false;
        queue_ = std::make_shared<SampleQueue>();
        // Four seconds of sound: 48000 Hz stereo gives 384000 samples. Being a multiple of the
        // channel count, it lets Write trim whole frames.
        queue_->cap = size_t(sampleRate) * channels * 4;
        channels_ = channels;
        // The callback captures the queue itself rather than the sink, so the samples stay valid
        // for as long as the clip can call it.
        std::shared_ptr<SampleQueue> q = queue_;
        const int ch = channels;
        auto clip = AudioClip::CreateStream("video track " + std::to_string(track_), channels,
                                            sampleRate, [q, ch](float* out, size_t frames) {
                                                // Hands out whole frames only and may return fewer
                                                // than asked: 700 stereo samples against 512
                                                // requested frames give 350.
                                                size_t n = std::min(frames, q->samples.size() / ch);
                                                std::copy_n(q->samples.begin(), n * ch, out);
                                                q->samples.erase(q->samples.begin(),
                                                                 q->samples.begin() + n * ch);
                                                return n;
                                            });
        if (!clip) return false;
        GameObject* go = GameObject::Create("Video Sound " + std::to_string(track_));
        go->transform().SetParent(&owner_->transform(), false);
        object_ = go;
        AudioSource* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->spatialBlend = 0.0f;
        s->clip = std::move(clip);
        source_ = s;
        return true;
    }

    void Write(const float* samples, int frames) override {
        if (!queue_ || frames <= 0) return;
        auto& q = queue_->samples;
        q.insert(q.end(), samples, samples + size_t(frames) * channels_);
        // Drops the oldest samples, so the newest ones survive.
        if (q.size() > queue_->cap) q.erase(q.begin(), q.begin() + (q.size() - queue_->cap));
    }

    void SetVolume(float volume) override {
        // Kept because it may be set before Open creates the source; Play applies it.
        volume_ = volume;
        if (AudioSource* s = source_.get()) s->volume = volume;
    }

    void Play() override {
        AudioSource* s = source_.get();
        if (!s) return;
        s->volume = volume_;
        if (paused_)
            s->UnPause();
        else if (!s->isPlaying())
            s->Play();
        paused_ = false;
    }

    void Pause() override {
        if (AudioSource* s = source_.get()) s->Pause();
        paused_ = true;
    }

    void Stop() override {
        if (AudioSource* s = source_.get()) s->Stop();
        // Leftover samples would otherwise be heard at the next Play.
        if (queue_) queue_->samples.clear();
        paused_ = false;
    }

  private:
    Handle<GameObject> owner_;
    Handle<GameObject> object_;
    Handle<AudioSource> source_;
    int track_;
    int channels_ = 0;
    float volume_ = 1.0f;
    bool paused_ = false;
    std::shared_ptr<SampleQueue> queue_;
};

}  // namespace

std::unique_ptr<VideoAudioSink> MakeAudioSourceSink(GameObject* owner, int track) {
    return std::make_unique<AudioSourceSink>(owner, track);
}

}  // namespace zem
