/*
 * Plays a media file through FFmpeg one step at a time, driven by the caller's clock. A single
 * demuxer feeds both kinds of stream: video packets wait in a queue until a picture is needed,
 * while packets of enabled audio tracks are decoded on the spot and passed to the callback. Sound
 * can therefore arrive during AdvanceTo as well as PumpAudio. The video side holds two frames, the
 * one being shown and the next one, whose time decides when it takes over. Rewind clears this
 * shared progress and seeks back, or reopens the file when seeking fails.
 */
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "engine/video/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace zem::video {

namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Receive errors in a row after which a stream counts as ended, so that a decoder that keeps
// failing cannot hold the player in a loop.
constexpr int kMaxErrorsInARow = 64;
// Demuxed but not yet decoded video packets kept while audio is read ahead.
constexpr size_t kMaxQueuedVideoPackets = 512;

// Holds raw FFmpeg pointers and has no destructor, so moving it into the vector just copies them.
// FreeTrack must run before an entry is dropped.
struct AudioTrackState {
    // Index of the stream in the container, which differs from the track's position in the audio
    // vector that callers use as track number.
    int stream = -1;
    // Null when no decoder exists or it failed to open; the track still keeps its place so that
    // track numbers match VideoInfo::audioTracks.
    AVCodecContext* ctx = nullptr;
    SwrContext* swr = nullptr;
    int outChannels = 0;
    int outRate = 0;
    bool enabled = false;
    // Set once the decoder has been drained or the format proved unconvertible. DecodeAudio then
    // ignores the track until ResetState clears the flag.
    bool flushed = false;
    long long samplesOut = 0;
    std::vector<float> buffer;
    // The position comes from the samples delivered, not from timestamps: 24000 samples at 48000
    // per second give 0.5 seconds. A rate of zero gives 0.
    double decodedUntil() const { return outRate > 0 ? double(samplesOut) / outRate : 0.0; }
};

void FreeTrack(AudioTrackState& t) {
    swr_free(&t.swr);
    avcodec_free_context(&t.ctx);
}

}  // namespace

// Everything FfmpegDecoder works on: the FFmpeg objects it owns, the packets waiting for the video
// decoder and the progress through the file. Methods here read and decode; the decisions about
// time are made in FfmpegDecoder.
struct DecoderState {
    std::string path;
    AVFormatContext* fmt = nullptr;
    int videoStream = -1;
    AVCodecContext* vctx = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;
    // The frame decoded ahead of the current one. It stays here until the clock reaches
    // pendingTime.
    AVFrame* pending = nullptr;
    AVFrame* audioFrame = nullptr;
    bool hasCurrent = false;
    bool hasPending = false;
    double currentTime = -1.0;
    double pendingTime = 0.0;
    // Counts frames that became current, including those passed over within one AdvanceTo, so it
    // is a position in the stream and not a number of pictures shown.
    long long currentIndex = -1;
    long long decoded = 0;
    // Owns its packets; whoever removes one must free it.
    std::deque<AVPacket*> videoQueue;
    bool demuxEnded = false;
    bool videoFlushSent = false;
    bool videoEnded = false;
    double startSeconds = 0.0;
    std::vector<AudioTrackState> audio;
    VideoDecoder::AudioCallback audioCallback;
    VideoInfo info;
    std::string damage;
    std::vector<uint8_t> scratch;  // padded RGBA rows

    ~DecoderState() { Close(); }

    // False after an allocation failed or a reopen did not succeed. The public methods that touch
    // FFmpeg objects check this first.
    bool usable() const { return fmt && vctx && packet && current && pending && audioFrame; }

    // Keeps the first problem until TakeDamage collects it, since later errors are often
    // consequences of the first.
    void NoteDamage(const std::string& what) {
        if (damage.empty()) damage = what;
    }

    void ClearQueue() {
        for (AVPacket* p : videoQueue) av_packet_free(&p);
        videoQueue.clear();
    }

    // Leaves pointers null and containers empty, so it can run again: Rewind calls it before
    // reopening and the destructor calls it once more. The path, the info and the callback survive
    // for the reopen.
    void Close() {
        ClearQueue();
        for (auto& t : audio) FreeTrack(t);
        audio.clear();
        sws_freeContext(sws);
        // sws_freeContext takes the pointer by value, unlike the other free functions here, so it
        // has to be cleared by hand.
        sws = nullptr;
        avcodec_free_context(&vctx);
        avformat_close_input(&fmt);
        av_packet_free(&packet);
        av_frame_free(&current);
        av_frame_free(&pending);
        av_frame_free(&audioFrame);
    }

    // Opens the container and the decoders; `countFrames` also scans the video packets once.
    bool OpenFile(std::string* error, bool countFrames) {
        // On failure FFmpeg frees the context and leaves fmt null. For the later failures in this
        // method, whatever was opened stays in the members until Close.
        int rc = avformat_open_input(&fmt, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            *error = AvError(rc);
            return false;
        }
        rc = avformat_find_stream_info(fmt, nullptr);
        if (rc < 0) {
            *error = "unreadable stream information (" + AvError(rc) + ")";
            return false;
        }
        // Takes the first video stream with a known size. Attached pictures, such as cover art in
        // a music file, are also listed as video streams and are passed over.
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            const AVStream* s = fmt->streams[i];
            if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                !(s->disposition & AV_DISPOSITION_ATTACHED_PIC) && s->codecpar->width > 0 &&
                s->codecpar->height > 0) {
                videoStream = static_cast<int>(i);
                break;
            }
        }
        if (videoStream < 0) {
            *error = "no video stream";
            return false;
        }
        AVStream* vs = fmt->streams[videoStream];
        const AVCodec* codec = avcodec_find_decoder(vs->codecpar->codec_id);
        if (!codec) {
            *error = std::string("no decoder for ") + avcodec_get_name(vs->codecpar->codec_id);
            return false;
        }
        vctx = avcodec_alloc_context3(codec);
        if (!vctx || avcodec_parameters_to_context(vctx, vs->codecpar) < 0) {
            *error = "cannot set up the video decoder";
            return false;
        }
        // One thread: frames come out in a fixed order with no thread start-up per file, and
        // the sizes we play decode well within a frame.
        vctx->thread_count = 1;
        rc = avcodec_open2(vctx, codec, nullptr);
        if (rc < 0) {
            *error = "cannot open the video decoder (" + AvError(rc) + ")";
            return false;
        }
        // Some streams do not begin at timestamp zero. FrameSeconds subtracts this offset so that
        // the player's clock can start at 0.
        startSeconds =
            vs->start_time != AV_NOPTS_VALUE ? double(vs->start_time) * av_q2d(vs->time_base) : 0;

        // On a reopen, Rewind has left placeholder entries in audio that carry just the enabled
        // flags. They are read out before the vector is rebuilt; on the first open there are none.
        std::vector<bool> wasEnabled;
        for (auto& t : audio) wasEnabled.push_back(t.enabled);
        audio.clear();
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            AVStream* s = fmt->streams[i];
            if (s->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
                // Subtitles, data and further video streams are dropped by the demuxer, so their
                // packets do not reach ReadPacket.
                s->discard = static_cast<int>(i) == videoStream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
                continue;
            }
            AudioTrackState t;
            t.stream = static_cast<int>(i);
            t.outRate = s->codecpar->sample_rate;
            // More than two channels are mixed down to stereo and a count of 0 is treated as mono:
            // 6 becomes 2, 0 becomes 1.
            t.outChannels = std::clamp(s->codecpar->ch_layout.nb_channels, 1, 2);
            if (const AVCodec* ac = avcodec_find_decoder(s->codecpar->codec_id)) {
                t.ctx = avcodec_alloc_context3(ac);
                if (t.ctx && (avcodec_parameters_to_context(t.ctx, s->codecpar) < 0 ||
                              avcodec_open2(t.ctx, ac, nullptr) < 0))
                    avcodec_free_context(&t.ctx);
            }
            // The size of audio is the number of the track about to be added, so flags are matched
            // by track order.
            if (audio.size() < wasEnabled.size()) t.enabled = wasEnabled[audio.size()];
            audio.push_back(std::move(t));
        }
        for (auto& t : audio)
            fmt->streams[t.stream]->discard = t.enabled ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

        // These results are not tested here; a null one makes usable() false.
        packet = av_packet_alloc();
        current = av_frame_alloc();
        pending = av_frame_alloc();
        audioFrame = av_frame_alloc();

        // Skipped when Rewind reopens the file, because the info from the first open still holds
        // and counting reads the whole file.
        if (countFrames) {
            info = VideoInfo{};
            info.width = vs->codecpar->width;
            info.height = vs->codecpar->height;
            // The average rate is preferred; the stream's base rate stands in when the container
            // gives no average.
            AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
            info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
            info.frameCount = CountFrames();
            if (info.frameCount <= 0) {
                *error = "no video frames";
                return false;
            }
            // A stream without a rate is assumed to run at 30 frames per second, which keeps the
            // length finite and above zero: 90 frames then last 3 seconds.
            if (info.frameRate <= 0.0) info.frameRate = 30.0;
            info.length = double(info.frameCount) / info.frameRate;
            for (auto& t : audio) info.audioTracks.push_back({t.outRate, t.outChannels});
        }
        return true;
    }

    // Counts the video packets in a second, demux-only pass: containers such as WebM do not
    // store a frame count, and a count taken from the packets also holds for cut-off files.
    long long CountFrames() {
        // A separate context does the counting, so the read position of fmt stays at the
        // beginning.
        AVFormatContext* scan = nullptr;
        if (avformat_open_input(&scan, path.c_str(), nullptr, nullptr) < 0) return 0;
        long long count = 0;
        if (avformat_find_stream_info(scan, nullptr) >= 0 &&
            videoStream < static_cast<int>(scan->nb_streams)) {
            // With the other streams discarded, the pass gets through the file without handing out
            // their packets.
            for (unsigned i = 0; i < scan->nb_streams; ++i)
                scan->streams[i]->discard =
                    static_cast<int>(i) == videoStream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
            AVPacket* p = av_packet_alloc();
            while (av_read_frame(scan, p) >= 0) {
                if (p->stream_index == videoStream) ++count;
                av_packet_unref(p);
            }
            av_packet_free(&p);
        }
        avformat_close_input(&scan);
        return count;
    }

    // Clears progress but keeps the open decoders and the enabled flags. The decoders' own buffers
    // are not touched here; Rewind flushes them separately.
    void ResetState() {
        ClearQueue();
        hasCurrent = hasPending = false;
        currentTime = -1.0;
        currentIndex = -1;
        decoded = 0;
        demuxEnded = videoFlushSent = videoEnded = false;
        for (auto& t : audio) {
            t.samplesOut = 0;
            t.flushed = false;
        }
    }

    // Reads one packet: video packets queue up, audio packets of enabled tracks decode now.
    void ReadPacket() {
        // Reads into the one shared packet. Video data is cloned into the queue because the shared
        // packet is released at the end of this call.
        int rc = av_read_frame(fmt, packet);
        if (rc < 0) {
            // Reaching the end is normal and leaves no damage note. Other read errors also end
            // demuxing, so a cut-off file plays up to the break.
            if (rc != AVERROR_EOF) NoteDamage("read error (" + AvError(rc) + ")");
            demuxEnded = true;
            // A null packet makes each enabled track give up the frames its decoder still holds.
            for (auto& t : audio)
                if (t.enabled) DecodeAudio(t, nullptr);
            return;
        }
        if (packet->stream_index == videoStream) {
            videoQueue.push_back(av_packet_clone(packet));
        } else {
            for (auto& t : audio)
                if (t.stream == packet->stream_index && t.enabled) DecodeAudio(t, packet);
        }
        av_packet_unref(packet);
    }

    // Sends one packet (nullptr drains at the end) and hands every decoded frame on.
    void DecodeAudio(AudioTrackState& t, const AVPacket* pkt) {
        if (!t.ctx || t.flushed) return;
        // Marked before sending, so the drain is requested once even if it fails.
        if (!pkt) t.flushed = true;
        int rc = avcodec_send_packet(t.ctx, pkt);
        if (rc < 0 && rc != AVERROR_EOF) {
            NoteDamage("audio decode error (" + AvError(rc) + ")");
            return;
        }
        // One packet may yield several frames or none. Draining until EAGAIN also makes room for
        // the next packet, and the error limit bounds the loop.
        for (int errors = 0; errors < kMaxErrorsInARow;) {
            rc = avcodec_receive_frame(t.ctx, audioFrame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) break;
            if (rc < 0) {
                NoteDamage("audio decode error (" + AvError(rc) + ")");
                ++errors;
                continue;
            }
            ConvertAudio(t, audioFrame);
            av_frame_unref(audioFrame);
        }
    }

    // Turns one decoded frame into interleaved floats. The resampler is made from the first frame,
    // whose format is known for certain only after decoding, and then kept, as it may carry
    // samples over from call to call.
    void ConvertAudio(AudioTrackState& t, AVFrame* f) {
        if (!t.swr) {
            AVChannelLayout in = {};
            // A frame may state a channel count without saying which speakers the channels belong
            // to. The default layout for that count is used then, for example stereo for 2.
            if (f->ch_layout.nb_channels > 0 && f->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_copy(&in, &f->ch_layout);
            else
                av_channel_layout_default(&in, std::max(1, f->ch_layout.nb_channels));
            AVChannelLayout out = {};
            av_channel_layout_default(&out, t.outChannels);
            int rc = swr_alloc_set_opts2(&t.swr, &out, AV_SAMPLE_FMT_FLT, t.outRate, &in,
                                         static_cast<AVSampleFormat>(f->format), f->sample_rate, 0,
                                         nullptr);
            av_channel_layout_uninit(&in);
            av_channel_layout_uninit(&out);
            if (rc < 0 || swr_init(t.swr) < 0) {
                swr_free(&t.swr);
                NoteDamage("audio format not convertible");
                t.flushed = true;  // the track stays silent
                return;
            }
        }
        // An upper bound that includes samples held back in the resampler, not the number that
        // will come out. A capacity of 1024 on a stereo track needs 2048 floats.
        int capacity = swr_get_out_samples(t.swr, f->nb_samples);
        if (capacity <= 0) return;
        t.buffer.resize(size_t(capacity) * t.outChannels);
        // Interleaved output has a single plane, whatever the channel count.
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(t.buffer.data())};
        int frames = swr_convert(t.swr, outPlanes, capacity,
                                 const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (frames <= 0) return;
        // Counted even without a callback; otherwise PumpAudio would see the track as behind and
        // read on to the end of the file.
        t.samplesOut += frames;
        if (audioCallback) {
            // The track number is the element's offset in the vector, so t must be a reference
            // into audio and not a copy.
            int track = static_cast<int>(&t - audio.data());
            audioCallback(track, t.buffer.data(), frames);
        }
    }

    // The next decoded video frame into `out`; false once the stream has ended.
    bool DecodeNextVideoFrame(AVFrame* out) {
        // Counts receive and send errors within this call; the next call starts again from zero.
        int errors = 0;
        // Finished frames are taken out first, then queued packets go in, and the file is read
        // when the queue is empty. Once nothing is left to feed, the decoder is drained.
        while (!videoEnded) {
            int rc = avcodec_receive_frame(vctx, out);
            if (rc == 0) return true;
            if (rc == AVERROR_EOF) break;
            if (rc != AVERROR(EAGAIN)) {
                NoteDamage("video decode error (" + AvError(rc) + ")");
                if (++errors >= kMaxErrorsInARow) break;
            }
            if (videoQueue.empty() && !demuxEnded) {
                ReadPacket();
                continue;
            }
            if (!videoQueue.empty()) {
                AVPacket* p = videoQueue.front();
                rc = avcodec_send_packet(vctx, p);
                // The decoder is full, so the packet stays at the front of the queue.
                if (rc == AVERROR(EAGAIN)) continue;  // frames first, then this packet again
                videoQueue.pop_front();
                av_packet_free(&p);
                if (rc < 0) {
                    NoteDamage("video decode error (" + AvError(rc) + ")");
                    if (++errors >= kMaxErrorsInARow) break;
                }
                continue;
            }
            // Decoders that reorder frames hold some back. The null packet releases them, and
            // without it the last pictures of the file would be lost.
            if (!videoFlushSent) {
                avcodec_send_packet(vctx, nullptr);
                videoFlushSent = true;
                continue;
            }
            break;
        }
        // Remembered so that later calls return at once; ResetState clears it.
        videoEnded = true;
        return false;
    }

    // Seconds from the start of the stream. With a time base of 1/1000 and a start at 40,
    // timestamp 73 gives 0.033. A frame with no timestamp is placed by its count, so decoded must
    // be increased after this call, not before.
    double FrameSeconds(const AVFrame* f) const {
        int64_t ts = f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) ts = f->pts;
        if (ts == AV_NOPTS_VALUE)
            return info.frameRate > 0 ? double(decoded) / info.frameRate : 0.0;
        double s = double(ts) * av_q2d(fmt->streams[videoStream]->time_base) - startSeconds;
        return std::max(0.0, s);
    }
};

namespace {

// Applies the caller's clock to DecoderState: it decides when the pending frame becomes current
// and how far audio is read ahead.
class FfmpegDecoder final : public VideoDecoder {
  public:
    FfmpegDecoder() : impl_(std::make_unique<DecoderState>()) {}
    bool Open(const std::string& path, std::string* error) {
        impl_->path = path;
        return impl_->OpenFile(error, true);
    }

    const VideoInfo& info() const override;
    void SetAudioEnabled(int track, bool enabled) override;
    void SetAudioCallback(AudioCallback cb) override;
    bool AdvanceTo(double seconds) override;
    void PumpAudio(double seconds) override;
    long long currentFrame() const override;
    double currentFrameTime() const override;
    bool videoEnded() const override;
    bool ConvertCurrent(std::vector<uint8_t>& out, int* width, int* height) override;
    bool Rewind() override;
    bool TakeDamage(std::string* what) override;

  private:
    using Impl = DecoderState;
    std::unique_ptr<DecoderState> impl_;
};

}  // namespace

// A null path is treated as empty and a null error gets a local string, so the code below can
// write to it freely. The caller takes ownership of the result. On failure the half-opened decoder
// is destroyed here, which closes what it had opened.
extern "C" VideoDecoder* ZemVideoOpenDecoder(const char* path, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    QuietFfmpegLog();
    auto d = std::make_unique<FfmpegDecoder>();
    if (!d->Open(path ? path : "", error)) return nullptr;
    return d.release();
}

const VideoInfo& FfmpegDecoder::info() const {
    return impl_->info;
}

void FfmpegDecoder::SetAudioEnabled(int track, bool enabled) {
    Impl& m = *impl_;
    if (track < 0 || track >= static_cast<int>(m.audio.size())) return;
    AudioTrackState& t = m.audio[track];
    t.enabled = enabled;
    // The demuxer drops packets of a disabled track itself. ReadPacket checks the flag as well, so
    // both must change together.
    if (m.fmt) m.fmt->streams[t.stream]->discard = enabled ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

void FfmpegDecoder::SetAudioCallback(AudioCallback cb) {
    impl_->audioCallback = std::move(cb);
}

bool FfmpegDecoder::AdvanceTo(double seconds) {
    Impl& m = *impl_;
    if (!m.usable()) return false;
    // Frame times in containers are rounded (WebM keeps whole milliseconds, so a frame may be
    // stamped up to half a millisecond late). Without this tolerance a game running exactly at
    // the video's rate would see such a frame one game frame late and skip it the next.
    constexpr double kTolerance = 1e-3;
    bool changed = false;
    for (;;) {
        // A frame that was too early for the last call is still waiting here and is not decoded
        // again.
        if (!m.hasPending) {
            if (!m.DecodeNextVideoFrame(m.pending)) break;
            m.hasPending = true;
            m.pendingTime = m.FrameSeconds(m.pending);
            ++m.decoded;
        }
        // The first frame shows at once even if the stream starts a little late.
        if (m.hasCurrent && m.pendingTime > seconds + kTolerance) break;
        // Swapping the pointers avoids copying the picture. The old current frame ends up in
        // pending, where it is released to make room for the next one.
        std::swap(m.current, m.pending);
        av_frame_unref(m.pending);
        m.hasPending = false;
        m.hasCurrent = true;
        m.currentTime = m.pendingTime;
        ++m.currentIndex;
        changed = true;
    }
    return changed;
}

void FfmpegDecoder::PumpAudio(double seconds) {
    Impl& m = *impl_;
    if (!m.usable()) return;
    // Tracks without a decoder and tracks already drained cannot catch up, so they do not count as
    // behind.
    auto behind = [&] {
        for (const auto& t : m.audio)
            if (t.enabled && t.ctx && !t.flushed && t.decodedUntil() < seconds) return true;
        return false;
    };
    // Reading on for audio also collects video packets. The limit bounds that memory when the two
    // are stored far apart; AdvanceTo empties the queue again as it decodes.
    while (!m.demuxEnded && m.videoQueue.size() < kMaxQueuedVideoPackets && behind())
        m.ReadPacket();
}

long long FfmpegDecoder::currentFrame() const {
    return impl_->currentIndex;
}

double FfmpegDecoder::currentFrameTime() const {
    return impl_->currentTime;
}

bool FfmpegDecoder::videoEnded() const {
    // Decoding may have finished while the last frame still waits for its time, so the pending
    // frame must be gone too. An unusable decoder counts as ended.
    return !impl_->usable() || (impl_->videoEnded && !impl_->hasPending);
}

bool FfmpegDecoder::ConvertCurrent(std::vector<uint8_t>& out, int* width, int* height) {
    Impl& m = *impl_;
    if (!m.usable() || !m.hasCurrent) return false;
    AVFrame* f = m.current;
    if (f->width <= 0 || f->height <= 0) return false;
    // The scaler is reused while size and pixel format stay the same and replaced when the stream
    // changes them.
    m.sws = sws_getCachedContext(m.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                 f->width, f->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                 nullptr, nullptr);
    if (!m.sws) {
        m.NoteDamage("pixel format not convertible");
        return false;
    }
    // swscale's vector code writes a little past the end of a row, so it converts into a
    // padded buffer and the rows are copied out tight.
    const int rowBytes = f->width * 4;
    // Rounds the row up to a multiple of 64 bytes: a width of 100 gives 400 bytes and a stride of
    // 448. The extra 64 bytes in the buffer cover the last row.
    const int stride = (rowBytes + 63) & ~63;
    m.scratch.resize(size_t(stride) * f->height + 64);
    uint8_t* dst[4] = {m.scratch.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(m.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    out.resize(size_t(rowBytes) * f->height);
    for (int y = 0; y < f->height; ++y)
        std::memcpy(out.data() + size_t(y) * rowBytes, m.scratch.data() + size_t(y) * stride,
                    size_t(rowBytes));
    *width = f->width;
    *height = f->height;
    return true;
}

bool FfmpegDecoder::Rewind() {
    Impl& m = *impl_;
    // Done before the check, so an unusable decoder also reports that no frame is current.
    m.ResetState();
    if (!m.usable()) return false;
    AVStream* vs = m.fmt->streams[m.videoStream];
    int64_t start = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
    if (av_seek_frame(m.fmt, m.videoStream, start, AVSEEK_FLAG_BACKWARD) >= 0) {
        // Clears frames left from the old position and ends the drained state. Without it a
        // decoder that had reached the end would keep reporting the end.
        avcodec_flush_buffers(m.vctx);
        for (auto& t : m.audio) {
            if (t.ctx) avcodec_flush_buffers(t.ctx);
            // Drops sound still held in the resampler; ConvertAudio makes a new one from the next
            // frame.
            swr_free(&t.swr);
        }
        return true;
    }
    // Files without an index (cut off, streamed) may refuse to seek: open them afresh.
    std::vector<bool> enabled;
    // Saved because Close empties the audio vector.
    for (auto& t : m.audio) enabled.push_back(t.enabled);
    VideoInfo keep = m.info;
    m.Close();
    // OpenFile sets this when it finds a stream, so an old index would hide the failure to find
    // one.
    m.videoStream = -1;
    for (bool e : enabled) {
        m.audio.emplace_back();
        m.audio.back().enabled = e;
    }
    std::string error;
    bool ok = m.OpenFile(&error, false);
    m.info = keep;
    // After a failed reopen usable() is false: AdvanceTo then reports no change and videoEnded
    // reports true.
    if (!ok) m.NoteDamage("cannot reopen (" + error + ")");
    return ok;
}

bool FfmpegDecoder::TakeDamage(std::string* what) {
    if (impl_->damage.empty()) return false;
    if (what) *what = impl_->damage;
    impl_->damage.clear();
    return true;
}

}  // namespace zem::video
