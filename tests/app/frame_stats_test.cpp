/*
 * Checks the text of the frame statistics line, first from given times through Summarize, then
 * from a live FrameStats whose leading frames are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/FrameStats.h"

using namespace zem::app;

TEST(FrameStats, MedianP95AndMaxByNearestRankWhateverTheOrder) {
    std::vector<float> ms;
    // Times 1 to 100 make rank and value equal, so the 95th percentile is 95; nearest rank gives a
    // median of 50, not the averaged 50.5.
    for (int i = 1; i <= 100; ++i) ms.push_back(static_cast<float>(i));
    std::shuffle(ms.begin(), ms.end(), std::mt19937(3));
    EXPECT_EQ(FrameStats::Summarize(ms, 7, 1234),
              "STATS frames=100 median_ms=50.000 p95_ms=95.000 max_ms=100.000 drawCalls=7 "
              "triangles=1234");
    EXPECT_EQ(FrameStats::Summarize({4.0f}, 1, 2),
              "STATS frames=1 median_ms=4.000 p95_ms=4.000 max_ms=4.000 drawCalls=1 triangles=2");
    // An empty list gives zeros rather than a failure.
    EXPECT_EQ(FrameStats::Summarize({}, 0, 0),
              "STATS frames=0 median_ms=0.000 p95_ms=0.000 max_ms=0.000 drawCalls=0 triangles=0");
}

TEST(FrameStats, TheFirstFramesCanBeLeftOut) {
    FrameStats stats;
    for (int i = 0; i < 5; ++i) {
        stats.BeginFrame();
        stats.EndFrame(3, 9);
    }
    // The argument is the number of leading frames to skip: 5 - 2 = 3.
    EXPECT_NE(stats.Line(2).find("STATS frames=3 "), std::string::npos) << stats.Line(2);
    EXPECT_NE(stats.Line(0).find("STATS frames=5 "), std::string::npos);
    EXPECT_NE(stats.Line(9).find("STATS frames=0 "), std::string::npos);  // more than were run
}
