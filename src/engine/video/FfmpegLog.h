// FFmpeg writes its own diagnostics to stderr; the player reports problems in one line of the
// engine log instead, so FFmpeg stays quiet unless ZEM_FFMPEG_LOG is set (for debugging).
#pragma once

#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

namespace zem::video {

inline void QuietFfmpegLog() {
    static const bool once = [] {
        av_log_set_level(std::getenv("ZEM_FFMPEG_LOG") ? AV_LOG_WARNING : AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

}  // namespace zem::video
