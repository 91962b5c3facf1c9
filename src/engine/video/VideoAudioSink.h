// Where a video player's sound goes: one sink per audio track. The player pushes decoded
// samples a little ahead of its clock; the sink queues and plays them at the volume it is given.
// The audio module provides the real one (a streaming source); tests and tools supply their own.
#pragma once

#include <functional>
#include <memory>

namespace zem {

class VideoPlayer;

class VideoAudioSink {
  public:
    virtual ~VideoAudioSink() = default;
    // Called once before any samples; false if this output cannot take the format (the track
    // then stays silent).
    virtual bool Open(int sampleRate, int channels) = 0;
    // Appends interleaved float samples (`frames` sample frames of `channels` values).
    virtual void Write(const float* samples, int frames) = 0;
    virtual void SetVolume(float volume) = 0;  // 0..1
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Silences at once and drops what is queued.
    virtual void Stop() = 0;
};

// Makes the sink for one track of `player`; may return nullptr for "no output".
using VideoAudioSinkFactory =
    std::function<std::unique_ptr<VideoAudioSink>(VideoPlayer& player, int track)>;

}  // namespace zem
