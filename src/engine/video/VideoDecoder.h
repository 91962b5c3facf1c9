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
    // sets `error` (one human-readable reason) when the file cannot be played. The decoder
    // lives in a module of its own with FFmpeg, loaded on the first call (VideoModule.cpp):
    // a program that plays no video never maps FFmpeg and the hundred-odd libraries it pulls
    // in.
    static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string* error);
    // Loads the module (and FFmpeg) on a thread of its own, once, so that a later Open finds it
    // ready instead of loading it in the frame that opens the video.
    static void Preload();
    virtual ~VideoDecoder() = default;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    virtual const VideoInfo& info() const = 0;

    // Which audio tracks are decoded; the others are skipped unread. All off by default.
    virtual void SetAudioEnabled(int track, bool enabled) = 0;
    virtual void SetAudioCallback(AudioCallback cb) = 0;

    // Decodes frames until the current one is the last whose time is <= `seconds`. Returns
    // true when the current frame changed. Before the first call no frame is current.
    virtual bool AdvanceTo(double seconds) = 0;
    // Decodes audio of the enabled tracks up to `seconds` (or the end of the file).
    virtual void PumpAudio(double seconds) = 0;

    // Index of the current frame (0-based), -1 before the first.
    virtual long long currentFrame() const = 0;
    // Presentation time of the current frame in seconds from the start, -1 before the first.
    virtual double currentFrameTime() const = 0;
    // True once every video frame has been decoded.
    virtual bool videoEnded() const = 0;

    // Converts the current frame to tightly packed RGBA, top row first. Resizes `out`.
    virtual bool ConvertCurrent(std::vector<uint8_t>& out, int* width, int* height) = 0;

    // Back to the start: no frame current, audio from the beginning.
    virtual bool Rewind() = 0;

    // A decode or read error happened since the last call (the player logs it once).
    virtual bool TakeDamage(std::string* what) = 0;

  protected:
    VideoDecoder() = default;
};

// The module's one entry point (VideoDecoder.cpp): a decoder for `path`, or nullptr with
// `error` set. Open() finds it by this name.
extern "C" VideoDecoder* ZemVideoOpenDecoder(const char* path, std::string* error);

}  // namespace zem::video
