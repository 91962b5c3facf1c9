/*
 * Measures the length of each frame in milliseconds on the steady clock and turns the list into
 * one summary line. BeginFrame has to come before its EndFrame, which measures from the stored
 * start.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zem::app {

FrameStats::FrameStats() {
    ms_.reserve(1 << 16);  // no allocation in the frames of a normal run
}

void FrameStats::BeginFrame() {
    start_ = std::chrono::steady_clock::now();
}

void FrameStats::EndFrame(int drawCalls, long long triangles) {
    const auto d = std::chrono::steady_clock::now() - start_;
    ms_.push_back(std::chrono::duration<float, std::milli>(d).count());
    drawCalls_ = drawCalls;
    triangles_ = triangles;
}

std::string FrameStats::Line(int skip) const {
    // A skip beyond the list is cut to the frame count, which leaves no frames and times of 0; a
    // negative skip counts as 0.
    const size_t from = std::min(ms_.size(), static_cast<size_t>(std::max(0, skip)));
    return Summarize({ms_.begin() + static_cast<std::ptrdiff_t>(from), ms_.end()}, drawCalls_,
                     triangles_);
}

std::string FrameStats::Summarize(std::vector<float> s, int drawCalls, long long triangles) {
    std::sort(s.begin(), s.end());
    // Nearest-rank percentiles.
    auto at = [&](double q) {
        if (s.empty()) return 0.0f;
        // With 10 frames q 0.95 gives ceil(9.5) = 10, so index 9, the slowest; q 0.5 gives index
        // 4.
        size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(s.size())));
        return s[std::clamp<size_t>(i, 1, s.size()) - 1];
    };
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "STATS frames=%zu median_ms=%.3f p95_ms=%.3f max_ms=%.3f drawCalls=%d "
                  "triangles=%lld",
                  s.size(), at(0.5), at(0.95), s.empty() ? 0.0f : s.back(), drawCalls, triangles);
    return buf;
}

long long SystemMsec() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace zem::app
