// Encodes RGBA frames and float audio into a video file with FFmpeg (WebM with VP8 and Vorbis
// by default). Used by the intro generator and by tests that need small videos; output is
// byte-for-byte repeatable for the same input. The file appears under its name only once
// Finish() succeeds (written beside it first and then renamed), so a failed run never leaves a
// half-written video behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zem {

struct VideoWriterSettings {
    std::string path;  // the container follows the extension: .webm, .mkv, .mp4
    int width = 0;     // even numbers (4:2:0 chroma)
    int height = 0;
    int frameRate = 30;
    std::string videoCodec = "libvpx";  // an FFmpeg encoder name
    int videoBitrate = 2'000'000;
    int keyframeInterval = 60;  // frames; keyframes are where seeking lands
    int audioSampleRate = 0;    // 0: no audio stream
    int audioChannels = 2;
    std::string audioCodec = "libvorbis";
    int audioBitrate = 0;  // 0: the encoder's quality setting (Vorbis: quality 6)
};

class VideoWriter {
  public:
    // Nullptr with `error` set when the container or an encoder cannot be set up.
    static std::unique_ptr<VideoWriter> Create(const VideoWriterSettings& settings,
                                               std::string* error);
    // Without a successful Finish() the partial output is deleted.
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The next frame: `height` rows of `width` RGBA pixels, `stride` bytes apart, top row first
    // unless `bottomUp` (as OpenGL reads pixels back).
    bool WriteFrame(const uint8_t* rgba, int stride, bool bottomUp = false);
    // Interleaved samples in -1..1, `frames` sample frames of audioChannels values.
    bool WriteAudio(const float* samples, long frames);
    // Drains the encoders, writes the index and moves the file into place.
    bool Finish();

    long long framesWritten() const;
    long long audioFramesWritten() const;
    const std::string& error() const;

  private:
    VideoWriter();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zem
