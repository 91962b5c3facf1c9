/*
 * Create opens the encoders and the container and writes the header, WriteFrame and WriteAudio
 * feed the encoders, and Finish flushes them and closes the container. Pictures and sound meet in
 * Send and Drain, which push a frame into an encoder and pass the resulting packets to the one
 * muxer. Impl holds the FFmpeg objects and two end states: after a failure or a successful Finish,
 * both write calls return false. Sound passes through a buffer first, because encoders may want
 * blocks of a fixed size.
 */
#include "engine/video/VideoWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/video/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace zem {

namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

}  // namespace

// Owns the raw FFmpeg pointers from the moment they are assigned, so setup may return halfway and
// leave the freeing to the destructor.
struct VideoWriter::Impl {
    VideoWriterSettings settings;
    // Empty until Create has chosen the name; the destructor takes a non-empty value as a file to
    // delete.
    std::string partPath;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* vctx = nullptr;
    AVCodecContext* actx = nullptr;
    AVStream* vstream = nullptr;
    AVStream* astream = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* vframe = nullptr;
    AVFrame* aframe = nullptr;
    // One packet serves both encoders, which works because Drain hands over its content before
    // asking for the next.
    AVPacket* packet = nullptr;
    std::vector<float> pendingAudio;  // interleaved, less than one encoder frame
    long long frames = 0;
    long long audioFrames = 0;  // sample frames handed to the encoder
    long long audioIn = 0;      // sample frames received
    bool headerWritten = false;
    bool finished = false;
    bool failed = false;
    std::string error;

    // The file is closed before it is removed, and before the context holding its handle is freed,
    // since avformat_free_context does not close it.
    ~Impl() {
        if (fmt && fmt->pb) avio_closep(&fmt->pb);
        if (!finished && !partPath.empty()) std::remove(partPath.c_str());
        avformat_free_context(fmt);
        avcodec_free_context(&vctx);
        avcodec_free_context(&actx);
        sws_freeContext(sws);
        av_frame_free(&vframe);
        av_frame_free(&aframe);
        av_packet_free(&packet);
    }

    // Keeps the first message, as later errors are usually consequences of it. Returns false so
    // that callers can fail and return in one statement.
    bool Fail(std::string what) {
        if (!failed) error = std::move(what);
        failed = true;
        return false;
    }

    // Returns a context that is allocated but not yet opened, so the caller can still set its
    // options. The type check refuses an audio encoder named as the video codec, and the reverse.
    AVCodecContext* OpenEncoder(const std::string& name, AVMediaType type, std::string* why) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
        if (!codec || codec->type != type) {
            *why = "no encoder \"" + name + "\"";
            return nullptr;
        }
        AVCodecContext* c = avcodec_alloc_context3(codec);
        if (!c) *why = "out of memory";
        return c;
    }

    bool SetUpVideo() {
        std::string why;
        vctx = OpenEncoder(settings.videoCodec, AVMEDIA_TYPE_VIDEO, &why);
        if (!vctx) return Fail(why);
        vctx->width = settings.width;
        vctx->height = settings.height;
        // One tick is one frame, so a timestamp is simply the frame number: at 30 frames per
        // second, frame 45 stands for 1.5 seconds.
        vctx->time_base = AVRational{1, settings.frameRate};
        vctx->framerate = AVRational{settings.frameRate, 1};
        vctx->pix_fmt = AV_PIX_FMT_YUV420P;
        vctx->bit_rate = settings.videoBitrate;
        vctx->gop_size = std::max(1, settings.keyframeInterval);
        // Without B-frames, packets leave the encoder in the order the pictures are shown.
        vctx->max_b_frames = 0;
        // Repeatable output: one thread, no encoder signature or timing-driven choices.
        vctx->thread_count = 1;
        vctx->flags |= AV_CODEC_FLAG_BITEXACT;
        // Such containers keep the codec setup data in their own header. The flag has to be set
        // before avcodec_open2, which produces that data.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER) vctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (settings.videoCodec == "libvpx" || settings.videoCodec == "libvpx-vp9") {
            av_opt_set(vctx->priv_data, "deadline", "good", 0);
            av_opt_set_int(vctx->priv_data, "cpu-used", 4, 0);
            // Hidden alt-ref frames would make packets and shown frames differ in number.
            av_opt_set_int(vctx->priv_data, "auto-alt-ref", 0, 0);
            // The encoder holds no pictures back for lookahead.
            av_opt_set_int(vctx->priv_data, "lag-in-frames", 0, 0);
            // With a bitrate also set, this is libvpx's constrained quality mode: crf sets the
            // quality aimed at and videoBitrate limits the size.
            av_opt_set_int(vctx->priv_data, "crf", 10, 0);
        }
        int rc = avcodec_open2(vctx, vctx->codec, nullptr);
        if (rc < 0) return Fail("cannot open the video encoder (" + AvError(rc) + ")");
        vstream = avformat_new_stream(fmt, nullptr);
        if (!vstream) return Fail("cannot add the video stream");
        vstream->time_base = vctx->time_base;
        vstream->avg_frame_rate = vctx->framerate;
        // Has to follow avcodec_open2, because the codec setup data copied here exists only once
        // the encoder is open.
        avcodec_parameters_from_context(vstream->codecpar, vctx);

        vframe = av_frame_alloc();
        vframe->format = vctx->pix_fmt;
        vframe->width = vctx->width;
        vframe->height = vctx->height;
        if (av_frame_get_buffer(vframe, 0) < 0) return Fail("out of memory");
        // Both sides have the same size, so this converts the pixel format without scaling.
        sws = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGBA, settings.width,
                             settings.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                             nullptr);
        if (!sws) return Fail("cannot set up the colour conversion");
        return true;
    }

    bool SetUpAudio() {
        std::string why;
        actx = OpenEncoder(settings.audioCodec, AVMEDIA_TYPE_AUDIO, &why);
        if (!actx) return Fail(why);
        const AVCodec* codec = actx->codec;
        actx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        // SendAudio writes floats in two layouts, one plane per channel (FLTP) or interleaved
        // (FLT), so another format cannot be fed.
        if (actx->sample_fmt != AV_SAMPLE_FMT_FLTP && actx->sample_fmt != AV_SAMPLE_FMT_FLT)
            return Fail("audio encoder \"" + settings.audioCodec +
                        "\" does not take float samples");
        actx->sample_rate = settings.audioSampleRate;
        av_channel_layout_default(&actx->ch_layout, settings.audioChannels);
        if (settings.audioBitrate > 0) {
            actx->bit_rate = settings.audioBitrate;
        } else if (settings.audioCodec == "libvorbis") {
            // Quality rather than a bitrate: valid for every rate and channel count.
            actx->flags |= AV_CODEC_FLAG_QSCALE;
            actx->global_quality = 6 * FF_QP2LAMBDA;
        }
        // One tick is one sample frame, which lets SendAudio use its running count as the
        // timestamp.
        actx->time_base = AVRational{1, settings.audioSampleRate};
        actx->flags |= AV_CODEC_FLAG_BITEXACT;
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER) actx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int rc = avcodec_open2(actx, codec, nullptr);
        if (rc < 0) return Fail("cannot open the audio encoder (" + AvError(rc) + ")");
        astream = avformat_new_stream(fmt, nullptr);
        if (!astream) return Fail("cannot add the audio stream");
        astream->time_base = actx->time_base;
        avcodec_parameters_from_context(astream->codecpar, actx);
        // Gets no buffer yet, since the number of samples is known only in SendAudio.
        aframe = av_frame_alloc();
        return true;
    }

    // Hands every finished packet of `c` to the muxer.
    bool Drain(AVCodecContext* c, AVStream* s) {
        for (;;) {
            int rc = avcodec_receive_packet(c, packet);
            // EAGAIN means the encoder wants more input, EOF that a flush is complete. Neither is
            // an error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return Fail("encoding failed (" + AvError(rc) + ")");
            // The muxer may replace the stream's time base when the header is written. With 1/30
            // for the encoder and 1/1000 for the stream, timestamp 45 becomes 1500.
            av_packet_rescale_ts(packet, c->time_base, s->time_base);
            packet->stream_index = s->index;
            // Takes over the packet's data and leaves it blank for the next round. It may hold
            // packets back to interleave sound and picture by time.
            rc = av_interleaved_write_frame(fmt, packet);
            if (rc < 0) return Fail("writing failed (" + AvError(rc) + ")");
        }
    }

    // A null frame starts the flush, after which the encoder takes no more input. Draining after
    // each send keeps room for the next frame.
    bool Send(AVCodecContext* c, AVStream* s, const AVFrame* f) {
        int rc = avcodec_send_frame(c, f);
        if (rc < 0) return Fail("encoding failed (" + AvError(rc) + ")");
        return Drain(c, s);
    }

    // The encoder's block size in sample frames. frame_size is filled in by avcodec_open2, so this
    // needs a finished SetUpAudio.
    int AudioChunk() const {
        if (actx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE || actx->frame_size <= 0)
            return 1024;
        return actx->frame_size;
    }

    // Sends `n` sample frames from the front of pendingAudio.
    bool SendAudio(int n) {
        const int ch = settings.audioChannels;
        // The encoder may still hold the previous buffer, so each block gets a new one. Unref also
        // clears the format fields, hence setting them again.
        av_frame_unref(aframe);
        aframe->format = actx->sample_fmt;
        aframe->sample_rate = actx->sample_rate;
        av_channel_layout_copy(&aframe->ch_layout, &actx->ch_layout);
        aframe->nb_samples = n;
        if (av_frame_get_buffer(aframe, 0) < 0) return Fail("out of memory");
        const float* src = pendingAudio.data();
        if (actx->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            for (int c = 0; c < ch; ++c) {
                float* dst = reinterpret_cast<float*>(aframe->extended_data[c]);
                // Picks one channel out of the interleaved samples: in stereo, sample 3 of channel
                // 1 comes from src[7].
                for (int i = 0; i < n; ++i) dst[i] = src[size_t(i) * ch + c];
            }
        } else {
            std::copy(src, src + size_t(n) * ch, reinterpret_cast<float*>(aframe->data[0]));
        }
        // Timestamps are the sum of earlier blocks: with blocks of 1024 they run 0, 1024, 2048.
        aframe->pts = audioFrames;
        audioFrames += n;
        // Must come after the copy, because src points into this vector.
        pendingAudio.erase(pendingAudio.begin(), pendingAudio.begin() + size_t(n) * ch);
        return Send(actx, astream, aframe);
    }
};

VideoWriter::VideoWriter() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
VideoWriter::~VideoWriter() = default;

std::unique_ptr<VideoWriter> VideoWriter::Create(const VideoWriterSettings& settings,
                                                 std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    video::QuietFfmpegLog();
    // 4:2:0 stores colour at half the width and height, hence the even sizes.
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2 ||
        settings.frameRate <= 0) {
        *error = "bad picture size or frame rate";
        return nullptr;
    }
    if (settings.audioSampleRate < 0 ||
        (settings.audioSampleRate > 0 &&
         (settings.audioChannels < 1 || settings.audioChannels > 2))) {
        *error = "bad audio format";
        return nullptr;
    }
    std::unique_ptr<VideoWriter> w(new VideoWriter());
    Impl& m = *w->impl_;
    m.settings = settings;
    int rc = avformat_alloc_output_context2(&m.fmt, nullptr, nullptr, settings.path.c_str());
    if (rc < 0 || !m.fmt) {
        *error = "unknown container for \"" + settings.path + "\"";
        return nullptr;
    }
    // No dates, random ids or library versions in the file.
    m.fmt->flags |= AVFMT_FLAG_BITEXACT;
    m.packet = av_packet_alloc();
    // Both streams must exist before the header is written. The message is copied out because
    // returning destroys the writer and its error.
    if (!m.SetUpVideo() || (settings.audioSampleRate > 0 && !m.SetUpAudio())) {
        *error = m.error;
        return nullptr;
    }
    // Set after the encoders are ready, so an earlier failure deletes nothing. The container was
    // already chosen from the real name, which ".part" would hide.
    m.partPath = settings.path + ".part";
    if (!(m.fmt->oformat->flags & AVFMT_NOFILE)) {
        rc = avio_open(&m.fmt->pb, m.partPath.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            *error = "cannot write \"" + m.partPath + "\" (" + AvError(rc) + ")";
            // Nothing was opened, so the destructor must not delete a file of that name.
            m.partPath.clear();
            return nullptr;
        }
    }
    rc = avformat_write_header(m.fmt, nullptr);
    if (rc < 0) {
        *error = "cannot write the header (" + AvError(rc) + ")";
        return nullptr;
    }
    m.headerWritten = true;
    return w;
}

bool VideoWriter::WriteFrame(const uint8_t* rgba, int stride, bool bottomUp) {
    Impl& m = *impl_;
    if (m.failed || m.finished) return false;
    // Rows may be padded, so a larger stride is fine. A negative one is refused; bottomUp covers
    // flipped pictures.
    if (!rgba || stride < m.settings.width * 4) return m.Fail("bad frame data");
    // The encoder may still refer to the last picture's buffer; in that case this gives the frame
    // a buffer of its own.
    if (av_frame_make_writable(m.vframe) < 0) return m.Fail("out of memory");
    const uint8_t* src[4] = {rgba, nullptr, nullptr, nullptr};
    int srcStride[4] = {stride, 0, 0, 0};
    if (bottomUp) {
        // Starts at the last row and steps backwards. For 320x240 with a stride of 1280, that is
        // byte 305920, then 1280 less per row.
        src[0] = rgba + size_t(stride) * (m.settings.height - 1);
        srcStride[0] = -stride;
    }
    sws_scale(m.sws, src, srcStride, 0, m.settings.height, m.vframe->data, m.vframe->linesize);
    m.vframe->pts = m.frames++;
    return m.Send(m.vctx, m.vstream, m.vframe);
}

bool VideoWriter::WriteAudio(const float* samples, long frames) {
    Impl& m = *impl_;
    if (m.failed || m.finished) return false;
    if (!m.actx) return m.Fail("no audio stream");
    if (frames <= 0) return true;
    m.pendingAudio.insert(m.pendingAudio.end(), samples,
                          samples + size_t(frames) * m.settings.audioChannels);
    // Counts what the caller delivered, so silence added by Finish does not show in
    // audioFramesWritten.
    m.audioIn += frames;
    const int chunk = m.AudioChunk();
    // Sends whole blocks and keeps the rest for the next call: with blocks of 1024, two calls of
    // 1000 frames send one block and leave 976.
    while (static_cast<long>(m.pendingAudio.size() / m.settings.audioChannels) >= chunk)
        if (!m.SendAudio(chunk)) return false;
    return true;
}

bool VideoWriter::Finish() {
    Impl& m = *impl_;
    if (m.finished) return true;
    if (m.failed) return false;
    if (m.actx) {
        // Less than one block can remain here. Where padding is needed, 300 frames with blocks of
        // 1024 gain 724 frames of silence.
        int rest = static_cast<int>(m.pendingAudio.size() / m.settings.audioChannels);
        if (rest > 0) {
            // Encoders with a fixed frame size take a short last frame only if they say so.
            if (!(m.actx->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) &&
                !(m.actx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
                m.pendingAudio.resize(size_t(m.AudioChunk()) * m.settings.audioChannels, 0.0f);
            if (!m.SendAudio(static_cast<int>(m.pendingAudio.size() / m.settings.audioChannels)))
                return false;
        }
        if (!m.Send(m.actx, m.astream, nullptr)) return false;
    }
    if (!m.Send(m.vctx, m.vstream, nullptr)) return false;
    // Both encoders must be flushed first, since no packet can follow the trailer.
    int rc = av_write_trailer(m.fmt);
    m.headerWritten = false;
    if (rc < 0) return m.Fail("cannot finish the file (" + AvError(rc) + ")");
    if (m.fmt->pb) {
        // Closing writes out buffered data, so the file is complete before it takes its final
        // name.
        avio_closep(&m.fmt->pb);
        if (std::rename(m.partPath.c_str(), m.settings.path.c_str()) != 0)
            return m.Fail("cannot move \"" + m.partPath + "\" into place");
    }
    // Set last: until then the destructor still deletes the partial file.
    m.finished = true;
    return true;
}

long long VideoWriter::framesWritten() const {
    return impl_->frames;
}

long long VideoWriter::audioFramesWritten() const {
    return impl_->audioIn;
}

const std::string& VideoWriter::error() const {
    return impl_->error;
}

}  // namespace zem
