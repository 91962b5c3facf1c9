/*
 * Plays a video on the engine's frame clock. One system, registered when the first player is
 * enabled, ticks the enabled players; each tick advances the clock, shows the frame due, decodes
 * sound some way ahead and updates the target texture. Play prepares the decoder and opens the
 * sinks before the first tick, as this decides which tracks get decoded. Pictures are tracked by a
 * version number, so conversion to RGBA waits until somebody asks for the pixels. Listeners are
 * called last, since they may change the player.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"
#include "engine/video/AudioSourceSink.h"
#include "engine/video/VideoDecoder.h"

namespace zem {

namespace {

// How far ahead of the picture sound is decoded and queued, so a streaming output never
// runs dry between two frames (a frame is at most maximumDeltaTime long).
constexpr double kAudioLead = 0.5;

struct Registry {
    // Raw pointers, so a player must leave this list before it is gone; OnDisable, OnDestroy and
    // the destructor each see to that.
    std::vector<VideoPlayer*> players;  // enabled players, in the order they were enabled
    int systemId = 0;
    int framesWithPlayers = 0;
};

Registry& R() {
    static Registry r;
    return r;
}

void TickAll() {
    // The decoder module (about 50 ms of loading FFmpeg) loads in the background once a frame
    // with a player that asks for it has been drawn: the start's first frame does not wait
    // behind it, and the frame that opens a video does not load it.
    const bool wanted = std::any_of(R().players.begin(), R().players.end(),
                                    [](const VideoPlayer* p) { return p->preloadDecoder; });
    // The counter goes to 1 on the first frame with such a player and to 2 on the second, which
    // starts the load. It then stays at 2, so this happens once per run.
    if (wanted && R().framesWithPlayers < 2 && ++R().framesWithPlayers == 2)
        video::VideoDecoder::Preload();
    // A listener may create, disable or destroy players while we go through them.
    std::vector<Handle<VideoPlayer>> live(R().players.begin(), R().players.end());
    const float dt = Time::deltaTime;
    for (auto& h : live) {
        VideoPlayer* p = h.get();
        // A listener of an earlier player may have disabled this one during the pass. Players
        // enabled meanwhile are not in the copy and get their first tick next frame.
        if (p && std::find(R().players.begin(), R().players.end(), p) != R().players.end())
            p->Tick(dt);
    }
}

void EnsureSystem() {
    // Systems outlive Engine::Reset, so one registration serves every test and scene.
    if (!R().systemId) R().systemId = Engine::Get().AddSystem(FramePhase::Animation, TickAll, 100);
}

VideoAudioSinkFactory& DefaultFactory() {
    static VideoAudioSinkFactory f = [](VideoPlayer& player, int track) {
        return MakeAudioSourceSink(player.gameObject(), track);
    };
    return f;
}

std::vector<std::string>& AssetDirs() {
    static std::vector<std::string> dirs = {Paths::GeneratedAssetsDir(), Paths::AssetsDir()};
    return dirs;
}

// NaN is handled first because std::clamp would let it through: its comparisons with NaN are
// false. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
float CleanVolume(float v) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

VideoPlayer::VideoPlayer() = default;

// The decoder, the sinks and the playback state are not copied, so the copy starts out stopped and
// opens the file for itself.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      url(other.url),
      playOnAwake(other.playOnAwake),
      isLooping(other.isLooping),
      audioOutputMode(other.audioOutputMode),
      targetTexture(other.targetTexture),
      volumes_(other.volumes_),
      sinkFactory_(other.sinkFactory_) {}

VideoPlayer::~VideoPlayer() {
    std::erase(R().players, this);
}

// ------------------------------------------------------------------ files

void VideoPlayer::SetAssetDirectories(std::vector<std::string> dirs) {
    AssetDirs() = std::move(dirs);
}

std::string VideoPlayer::ResolvePath(const std::string& url) {
    std::string u = url;
    if (u.rfind("file://", 0) == 0) u = u.substr(7);
    if (u.empty() || std::filesystem::path(u).is_absolute()) return u;
    std::error_code ec;
    for (const std::string& dir : AssetDirs()) {
        std::string p = dir + "/video/" + u;
        if (std::filesystem::exists(p, ec)) return p;
    }
    // Nothing was found: a path in the first directory is returned so that the error message can
    // name a place.
    return AssetDirs().empty() ? u : AssetDirs().front() + "/video/" + u;
}

// ------------------------------------------------------------------ control

bool VideoPlayer::Prepare() {
    // Resolved on each call, so a changed url is noticed and replaces the open file.
    std::string path = ResolvePath(url);
    if (decoder_ && path == openedPath_) return true;
    if (decoder_) {
        Stop();
        CloseDecoder();
    }
    if (path.empty()) {
        Fail("", "no file set");
        return false;
    }
    std::string error;
    auto d = video::VideoDecoder::Open(path, &error);
    if (!d) {
        Fail(path, error);
        return false;
    }
    decoder_ = std::move(d);
    openedPath_ = path;
    // The file opens now, so a later failure of the same path is logged again.
    failedPath_.reset();
    damageLogged_ = false;
    // The decoder belongs to this player, which keeps the captured pointer valid. Samples for a
    // track without a sink are dropped.
    decoder_->SetAudioCallback([this](int track, const float* samples, int frames) {
        if (track < static_cast<int>(sinks_.size()) && sinks_[track])
            sinks_[track]->Write(samples, frames);
    });
    return true;
}

void VideoPlayer::Play() {
    if (playing_) return;
    // Resuming keeps the open file, the time and the queued sound, and does not raise started
    // again.
    if (paused_ && decoder_) {
        paused_ = false;
        playing_ = true;
        for (auto& s : sinks_)
            if (s) s->Play();
        return;
    }
    if (!Prepare()) return;
    // A decoder that has already shown a frame or reached the end must go back; a newly opened one
    // is at the start already.
    if (ended_ || decoder_->currentFrame() >= 0) decoder_->Rewind();
    ended_ = paused_ = false;
    time_ = 0.0;
    playing_ = true;
    // Makes the first Tick show time 0 instead of skipping ahead by the length of that frame.
    firstTick_ = true;
    // Must come before the first Tick, because it enables the tracks that PumpAudio decodes.
    OpenSinks();
    for (auto& s : sinks_)
        if (s) s->Play();
    started.Invoke(this);
}

void VideoPlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    for (auto& s : sinks_)
        if (s) s->Pause();
}

void VideoPlayer::Stop() {
    // Worked out before the flags are cleared. Stopping a player that has not moved then costs no
    // rewind and leaves the frame version alone.
    const bool moved = playing_ || paused_ || ended_ || (decoder_ && decoder_->currentFrame() >= 0);
    playing_ = paused_ = ended_ = firstTick_ = false;
    time_ = 0.0;
    for (auto& s : sinks_)
        if (s) s->Stop();
    if (!moved) return;
    if (decoder_) decoder_->Rewind();
    rgba_.clear();
    rgbaWidth_ = rgbaHeight_ = 0;
    // The new version tells SyncTarget that the picture changed, and setting both numbers equal
    // marks the empty buffer as current, so frameRGBA does not try to convert.
    convertedVersion_ = ++frameVersion_;
}

void VideoPlayer::CloseDecoder() {
    sinks_.clear();
    decoder_.reset();
    openedPath_.clear();
    rgba_.clear();
    rgbaWidth_ = rgbaHeight_ = 0;
    convertedVersion_ = ++frameVersion_;
}

void VideoPlayer::Fail(const std::string& path, const std::string& reason) {
    // One line per file; a later attempt on the same file retries without repeating it.
    if (failedPath_ != path) {
        Log::Write("VideoPlayer: cannot play \"" + (path.empty() ? url : path) + "\": " + reason);
        failedPath_ = path;
    }
    // Raised for each failed attempt, also when the log line is left out.
    errorReceived.Invoke(this, reason);
}

// ------------------------------------------------------------------ state

double VideoPlayer::length() const {
    // Like the other properties of the file, this is zero until Prepare or Play has opened it.
    return decoder_ ? decoder_->info().length : 0.0;
}
long long VideoPlayer::frameCount() const {
    return decoder_ ? decoder_->info().frameCount : 0;
}
double VideoPlayer::frameRate() const {
    return decoder_ ? decoder_->info().frameRate : 0.0;
}
int VideoPlayer::width() const {
    return decoder_ ? decoder_->info().width : 0;
}
int VideoPlayer::height() const {
    return decoder_ ? decoder_->info().height : 0;
}
long long VideoPlayer::frame() const {
    // Also -1 while a file is open but no frame has been shown yet.
    return decoder_ ? decoder_->currentFrame() : -1;
}
int VideoPlayer::audioTrackCount() const {
    return decoder_ ? static_cast<int>(decoder_->info().audioTracks.size()) : 0;
}

// ------------------------------------------------------------------ sound

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
    if (track < 0 || track >= kMaxAudioTracks) return;
    // Kept even when the track has no sink yet; OpenSinks applies it later.
    volumes_[track] = CleanVolume(volume);
    if (track < static_cast<int>(sinks_.size()) && sinks_[track])
        sinks_[track]->SetVolume(volumes_[track]);
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
    if (track < 0 || track >= kMaxAudioTracks) return 0.0f;
    return volumes_[track];
}

void VideoPlayer::SetAudioSinkFactory(VideoAudioSinkFactory factory) {
    sinkFactory_ = std::move(factory);
    sinks_.clear();  // the next Play() opens outputs from the new factory
}

void VideoPlayer::SetDefaultAudioSinkFactory(VideoAudioSinkFactory factory) {
    // Reaches players without a factory of their own the next time they open a sink; sinks already
    // open stay as they are.
    DefaultFactory() = std::move(factory);
}

// Sinks from an earlier Play are reused, and only empty places are filled from the factory. When
// the output mode is not Direct, existing sinks are dropped and the tracks are switched off.
void VideoPlayer::OpenSinks() {
    const auto& tracks = decoder_->info().audioTracks;
    const int n = std::min(static_cast<int>(tracks.size()), kMaxAudioTracks);
    const bool direct = audioOutputMode == VideoAudioOutputMode::Direct;
    const VideoAudioSinkFactory& factory = sinkFactory_ ? sinkFactory_ : DefaultFactory();
    if (!direct) sinks_.clear();
    sinks_.resize(direct ? n : 0);
    for (int i = 0; i < n; ++i) {
        if (direct && !sinks_[i] && factory) {
            sinks_[i] = factory(*this, i);
            if (sinks_[i] && !sinks_[i]->Open(tracks[i].sampleRate, tracks[i].channels))
                sinks_[i].reset();
        }
        const bool on = direct && sinks_[i] != nullptr;
        if (on) sinks_[i]->SetVolume(volumes_[i]);
        // Tracks nobody hears are not decoded at all.
        decoder_->SetAudioEnabled(i, on);
    }
}

// ------------------------------------------------------------------ picture

const std::vector<uint8_t>& VideoPlayer::frameRGBA() {
    // Converts at most once per frame version. A failed conversion also counts as done and leaves
    // the buffer empty until the next frame arrives.
    if (convertedVersion_ != frameVersion_) {
        if (!decoder_ || !decoder_->ConvertCurrent(rgba_, &rgbaWidth_, &rgbaHeight_)) rgba_.clear();
        convertedVersion_ = frameVersion_;
    }
    return rgba_;
}

void VideoPlayer::ShowFrameAt(double seconds) {
    if (decoder_->AdvanceTo(seconds)) ++frameVersion_;
}

void VideoPlayer::SyncTarget() {
    if (!targetTexture || targetVersion_ == frameVersion_) return;
    // Set before the pixels are fetched, so a frame that gives none is not tried again on the next
    // tick.
    targetVersion_ = frameVersion_;
    const std::vector<uint8_t>& px = frameRGBA();
    if (px.empty()) return;  // nothing shown: the texture keeps its last picture
    if (targetTexture->width() != rgbaWidth_ || targetTexture->height() != rgbaHeight_)
        targetTexture->Resize(rgbaWidth_, rgbaHeight_, px.data());
    else
        targetTexture->SetPixels(px.data());
}

// ------------------------------------------------------------------ playback

void VideoPlayer::OnEnable() {
    // Registered before Play, so a listener of started that disables the player can take it off
    // the list again.
    R().players.push_back(this);
    EnsureSystem();
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
    std::erase(R().players, this);
}

void VideoPlayer::OnDestroy() {
    std::erase(R().players, this);
    CloseDecoder();
}

void VideoPlayer::ReportDamage() {
    std::string what;
    // TakeDamage comes first in the condition so that the decoder's note is cleared even when a
    // problem in this file was logged before.
    if (decoder_->TakeDamage(&what) && !damageLogged_) {
        damageLogged_ = true;
        Log::Write("VideoPlayer: damaged data in \"" + openedPath_ + "\": " + what);
    }
}

void VideoPlayer::Tick(float deltaTime) {
    if (!playing_ || !decoder_) return;
    if (firstTick_)
        firstTick_ = false;
    else
        time_ += deltaTime;
    const double len = decoder_->info().length;
    if (time_ < len) {
        // Video goes first: decoding it empties the packet queue, which leaves PumpAudio room to
        // read ahead.
        ShowFrameAt(time_);
        decoder_->PumpAudio(time_ + kAudioLead);
        SyncTarget();
        ReportDamage();
        return;
    }
    // The end: the last frame has had its time. Listeners run last, as they may stop, restart
    // or destroy this player.
    ShowFrameAt(len);
    decoder_->PumpAudio(len);
    ReportDamage();
    if (isLooping) {
        // The overshoot carries into the next round so that loops keep time: a length of 2.0 and a
        // clock of 2.016 continue at 0.016.
        time_ -= len;
        // A pause longer than the whole clip would leave the clock past the end again, as with
        // 0.35 on a clip of 0.1, so it starts over at 0.
        if (time_ >= len) time_ = 0.0;
        decoder_->Rewind();
        ShowFrameAt(time_);
        decoder_->PumpAudio(time_ + kAudioLead);
    } else {
        time_ = len;
        playing_ = false;
        // Tells the next Play to rewind, while the last picture stays on show until then.
        ended_ = true;
    }
    SyncTarget();
    loopPointReached.Invoke(this);
}

}  // namespace zem
