// Plays a video file on an object: decodes in step with game time (so headless runs reach the
// end after exactly `length` seconds of game time), exposes the current frame as RGBA and
// sends the sound of each audio track to an audio sink at its direct-output volume.
//
// Playback advances once per frame in the engine's animation phase, after Update and the
// sequences, so a Play() made anywhere in a frame shows frame 0 at time 0 in that same frame,
// and time grows by Time::deltaTime from the next frame on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/video/VideoAudioSink.h"

namespace zem {

class Texture2D;

namespace video {
class VideoDecoder;
}

enum class VideoAudioOutputMode {
    None,    // sound is not decoded
    Direct,  // each track goes to its own sink at its direct-output volume
};

class VideoPlayer : public Component {
    ZEM_COMPONENT(VideoPlayer)

  public:
    VideoPlayer();
    // Copies the settings (url, flags, volumes, output); not the playback state or listeners.
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    // ---- settings
    // A file name inside the assets' video folder ("intro.webm"), or an absolute path.
    std::string url;
    bool playOnAwake = true;
    // While enabled, loads the decoder module in the background ahead of the first Prepare()
    // (about 50 ms). Off for a player that will likely never play: a loaded module keeps FFmpeg
    // mapped (some 24 MiB) for the rest of the run.
    bool preloadDecoder = true;
    bool isLooping = false;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
    // Receives every new frame (resized to the video when its size differs), so an image that
    // shows this texture shows the video.
    std::shared_ptr<Texture2D> targetTexture;

    // ---- control
    // Opens the file and reads its length; Play() does this itself. False (after logging
    // one line and raising errorReceived) when the file cannot be played.
    bool Prepare();
    // Starts from the beginning, or resumes after Pause(). Playing again after the end starts
    // over.
    void Play();
    void Pause();
    // Stops and goes back to the start: time 0, no frame, queued sound dropped.
    void Stop();

    // ---- state
    bool isPrepared() const { return decoder_ != nullptr; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    double time() const { return time_; }
    // The following read 0 until the file has been prepared.
    double length() const;
    long long frameCount() const;
    double frameRate() const;
    int width() const;
    int height() const;
    // Index of the frame shown, -1 when none is.
    long long frame() const;
    int audioTrackCount() const;

    // ---- sound
    static constexpr int kMaxAudioTracks = 64;
    // Track 0 is the first audio stream of the file. Volumes are clamped to 0..1 (NaN reads
    // as 0) and kept for tracks not yet opened; tracks outside 0..kMaxAudioTracks-1 are ignored
    // and read 0.
    void SetDirectAudioVolume(int track, float volume);
    float GetDirectAudioVolume(int track) const;
    // Where this player's sound goes; unset, the default factory (the audio module's
    // streaming output) is used.
    void SetAudioSinkFactory(VideoAudioSinkFactory factory);
    static void SetDefaultAudioSinkFactory(VideoAudioSinkFactory factory);

    // ---- picture
    // The current frame as tightly packed RGBA, top row first (converted on first use after
    // each new frame). Empty while no frame is shown.
    const std::vector<uint8_t>& frameRGBA();
    int frameWidth() const { return rgbaWidth_; }  // of the last converted frame
    int frameHeight() const { return rgbaHeight_; }
    // Grows by one whenever another frame becomes current; consumers re-read on change.
    uint64_t frameVersion() const { return frameVersion_; }

    // ---- events
    // Raised once each time playback reaches the end (every pass when looping). A file that
    // failed to open never raises it: listen to errorReceived for that.
    Event<VideoPlayer*> loopPointReached;
    Event<VideoPlayer*, const std::string&> errorReceived;
    Event<VideoPlayer*> started;

    // ---- files
    // Folders searched (in order) for "video/<url>"; by default the generated assets and then
    // the source assets (Paths::GeneratedAssetsDir(), Paths::AssetsDir()).
    static void SetAssetDirectories(std::vector<std::string> dirs);
    static std::string ResolvePath(const std::string& url);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool receivesUpdates() const override { return false; }

    // One playback step; the engine system calls it for every enabled player each frame.
    void Tick(float deltaTime);

  private:
    void Fail(const std::string& path, const std::string& reason);
    void OpenSinks();
    void ShowFrameAt(double seconds);
    void SyncTarget();
    void ReportDamage();
    void CloseDecoder();

    std::unique_ptr<video::VideoDecoder> decoder_;
    std::string openedPath_;
    std::optional<std::string> failedPath_;  // logged once; retried quietly
    std::vector<std::unique_ptr<VideoAudioSink>> sinks_;
    std::vector<float> volumes_ = std::vector<float>(kMaxAudioTracks, 1.0f);
    VideoAudioSinkFactory sinkFactory_;
    std::vector<uint8_t> rgba_;
    uint64_t frameVersion_ = 0;
    uint64_t convertedVersion_ = 0;
    uint64_t targetVersion_ = 0;
    int rgbaWidth_ = 0;
    int rgbaHeight_ = 0;
    double time_ = 0.0;
    bool playing_ = false;
    bool paused_ = false;
    bool firstTick_ = false;  // the frame of Play() shows frame 0 without advancing
    bool damageLogged_ = false;
    bool ended_ = false;  // reached the end without looping; Play() starts over
};

}  // namespace zem
