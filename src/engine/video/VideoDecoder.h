// Demuxes and decodes one video file with FFmpeg: video frames converted to RGBA on request,
// audio tracks resampled to interleaved float and handed to a callback as they are demuxed.
// Private to the video module; the player drives it from game time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zem::video {

struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0.0;  // frames per second of the video stream
    long long frameCount = 0;
    double length = 0.0;  // frameCount / frameRate
    struct AudioTrack {
        int sampleRate = 0;
        int channels = 0;  // as delivered: 1 or 2
    };
    std::vector<AudioTrack> audioTracks;
};

class VideoDecoder {
  public:
    // Interleaved float samples of audio track `track` (index into VideoInfo::audioTracks).
    using AudioCallback = std::function<void(int track, const float* samples, int frames)>;

    // Opens `path`, finds its first video stream and counts its frames. Returns nullptr and
    // sets `error` (one human-readable reason) when the file cannot be played.
    static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string* error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const VideoInfo& info() const;

    // Which audio tracks are decoded; the others are skipped unread. All off by default.
    void SetAudioEnabled(int track, bool enabled);
    void SetAudioCallback(AudioCallback cb);

    // Decodes frames until the current one is the last whose time is <= `seconds`. Returns
    // true when the current frame changed. Before the first call no frame is current.
    bool AdvanceTo(double seconds);
    // Decodes audio of the enabled tracks up to `seconds` (or the end of the file).
    void PumpAudio(double seconds);

    // Index of the current frame (0-based), -1 before the first.
    long long currentFrame() const;
    // Presentation time of the current frame in seconds from the start, -1 before the first.
    double currentFrameTime() const;
    // True once every video frame has been decoded.
    bool videoEnded() const;

    // Converts the current frame to tightly packed RGBA, top row first. Resizes `out`.
    bool ConvertCurrent(std::vector<uint8_t>& out, int* width, int* height);

    // Back to the start: no frame current, audio from the beginning.
    bool Rewind();

    // A decode or read error happened since the last call (the player logs it once).
    bool TakeDamage(std::string* what);

  private:
    VideoDecoder();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zem::video
