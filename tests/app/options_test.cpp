/*
 * Exercises ParseOptions with argument lists: good ones must return options holding the parsed
 * values, bad ones must return nothing and leave a reason that names the option. The cases also
 * cover limits on numeric values, the length of the error text and flags that affect one another.
 */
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
    // Several entries look like plain numbers yet must be refused: 1e-60 is positive but rounds to
    // zero as a float, 4294967296 is 2^32 and would wrap to 0 in 32 bits, and the long runs of
    // nines exceed 64 bits.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "ten"},
        {"--window", "800"},
        {"--window", "10x10"},
        {"--screenshot-scale", "3"},
        {"--frame-time", "0"},
        {"--nope"},
        // Not finite, not positive, or not what fits.
        {"--frame-time", "nan"},
        {"--frame-time", "inf"},
        {"--frame-time", "-0.1"},
        {"--frame-time", "1e-60"},
        {"--frames", "4294967296"},
        {"--frames", "99999999999999999999"},
        {"--seed", "99999999999999999999"},
    };
    for (const auto& args : bad) {
        std::string err;
        EXPECT_FALSE(ParseOptions(args, err)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        // The message names the option it is about.
        EXPECT_NE(err.find(args[0]), std::string::npos) << err;
    }
    // A huge value is quoted as a short excerpt.
    std::string err;
    // 10 << 20 is 10485760 sevens, and the x makes 10485761 bytes, the size the message must state
    // while staying under 200 bytes itself.
    EXPECT_FALSE(ParseOptions({"--frames", std::string(10 << 20, '7') + "x"}, err));
    EXPECT_LT(err.size(), 200u) << err.substr(0, 200);
    EXPECT_NE(err.find("10485761 bytes"), std::string::npos) << err.substr(0, 200);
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
    // Giving --stats-after turns the statistics on by itself, without --stats.
    o = ParseOptions({"--stats-after", "150"}, err);
    ASSERT_TRUE(o) << err;
    EXPECT_TRUE(o->stats);
    EXPECT_EQ(o->statsAfter, 150);
    EXPECT_FALSE(ParseOptions({"--stats-after", "-1"}, err));
    EXPECT_NE(err.find("--stats-after"), std::string::npos) << err;
}
