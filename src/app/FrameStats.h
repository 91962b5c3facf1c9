// Frame times of a run for --stats: each frame from its start to the swap (or to the end of
// the step when headless), summed up in one line on exit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zem::app {

class FrameStats {
  public:
    FrameStats();
    void BeginFrame();
    // The frame is on screen; what its draws were.
    void EndFrame(int drawCalls, long long triangles);
    int frames() const { return static_cast<int>(ms_.size()); }
    // "STATS frames=N median_ms=... p95_ms=... max_ms=... drawCalls=... triangles=..." of the
    // frames after the first `skip`; the draw counts are the last frame's.
    std::string Line(int skip = 0) const;
    // The same line for any list of frame times in milliseconds (percentiles by nearest rank).
    static std::string Summarize(std::vector<float> ms, int drawCalls, long long triangles);

  private:
    std::chrono::steady_clock::time_point start_;
    std::vector<float> ms_;
    int drawCalls_ = 0;
    long long triangles_ = 0;
};

// Milliseconds since the epoch, for start-up figures taken against a launcher's clock.
long long SystemMsec();

}  // namespace zem::app
