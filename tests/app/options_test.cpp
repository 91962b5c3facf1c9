#include <gtest/gtest.h>

#include "app/Options.h"

using namespace zem::app;

TEST(Options, ParsesTheRunOptions) {
    std::string err;
    auto o = ParseOptions({"--headless", "--frames", "600", "--scene", "3", "--seed", "7",
                           "--window", "800x600", "--screenshot-scale", "2", "--lang", "de"},
                          err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 600);
    EXPECT_EQ(o->scene, "3");
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->windowWidth, 800);
    EXPECT_EQ(o->windowHeight, 600);
    EXPECT_EQ(o->screenshotScale, 2);
    EXPECT_EQ(o->lang, "de");
}

TEST(Options, RefusesBadValuesWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},          {"--frames", "-1"},
        {"--frames", "ten"},   {"--window", "800"},
        {"--window", "10x10"}, {"--screenshot-scale", "3"},
        {"--frame-time", "0"}, {"--nope"},
    };
    for (const auto& args : bad) {
        std::string err;
        EXPECT_FALSE(ParseOptions(args, err)) << args[0];
        EXPECT_FALSE(err.empty());
    }
}

TEST(Options, PeerWorkloadAndStatsFlags) {
    std::string err;
    auto o = ParseOptions({"--peer-workload", "--stats", "--frames", "20"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->peerWorkload);
    EXPECT_TRUE(o->stats);
    EXPECT_FALSE(o->windowSet);  // the workload then takes the peer's window size
    o = ParseOptions({"--peer-workload", "--window", "540x960"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->windowSet);
}
