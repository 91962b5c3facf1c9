/*
 * Checks that the game mode manager keeps one shared object with its mode, and that the utility
 * helpers colour stages and shuffle arrays as promised. The manager outlives a single test, so its
 * test resets it at both ends. Colours are checked by text code first, and the numbered lookup is
 * then compared with the coded one. The shuffle checks fix the random seed, so their counts
 * repeat.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "modes/GameModeManager.h"
#include "modes/Utility.h"

using namespace zem;

TEST(GameModeManager, StartsInDefaultAndKeepsAModeSet) {
    GameModeManager::ResetForTests();
    GameModeManager* m = GameModeManager::Get();
    EXPECT_EQ(m->CurrentMode(), GameModeManager::GameMode::DEFAULT);
    // The field is written directly; a second Get must return the same object with this mode
    // intact.
    m->m_currentMode = GameModeManager::GameMode::PERMADEATH;
    EXPECT_EQ(GameModeManager::Get(), m);
    EXPECT_EQ(GameModeManager::Get()->CurrentMode(), GameModeManager::GameMode::PERMADEATH);
    // The number is pinned as well as the name, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(GameModeManager::GameMode::PERMADEATH), 1);
    GameModeManager::ResetForTests();
}

TEST(Utility, StageColoursByCodeAndNumber) {
    struct Case {
        const char* code;
        Color expected;
    };
    const Case cases[] = {
        {"Blank", Color::FromBytes(0xEE, 0xEE, 0xEE, 0xFF)},
        {"Start", Color::FromBytes(0xEE, 0xEE, 0xEE, 0xFF)},
        {"Broken", Color::FromBytes(0x91, 0xB2, 0xAF, 0xFC)},
        {"BeeLevel", Color::FromBytes(0x40, 0x40, 0x40, 0x00)},
        {"PermaDeath", Color::FromBytes(0xDA, 0xDA, 0xDA, 0xFF)},
        {"Nope", Color(0, 0, 0, 0)},
        {"broken", Color(0, 0, 0, 0)},  // codes are case-sensitive
    };
    for (const Case& c : cases) EXPECT_EQ(Utility::GetColorForStage(c.code), c.expected) << c.code;
    // 0xFC is 252, so alpha is about 0.988: bytes are divided by 255, not 256.
    EXPECT_NEAR(Utility::GetColorForStage("Broken").a, 252.0f / 255.0f, 1e-6);
    EXPECT_EQ(Utility::GetColorForStage(1), Utility::GetColorForStage("Yellow"));
    EXPECT_EQ(Utility::GetColorForStage(5), Utility::GetColorForStage("Multi"));
    EXPECT_EQ(Utility::GetColorForStage(8), Utility::GetColorForStage("Black"));
    // Numbers outside the known stages give opaque white, unlike an unknown code, which gives
    // transparent black.
    EXPECT_EQ(Utility::GetColorForStage(9), Color(1, 1, 1, 1));
    EXPECT_EQ(Utility::GetColorForStage(0), Color(1, 1, 1, 1));
}

TEST(Utility, ShuffleIsAPermutationAndLeavesTinyArraysAlone) {
    std::vector<int> empty;
    EXPECT_TRUE(Utility::ShuffleArray(empty).empty());
    std::vector<int> one{42};
    EXPECT_EQ(Utility::ShuffleArray(one), std::vector<int>{42});

    Random::InitState(3);
    std::vector<int> v(20);
    std::iota(v.begin(), v.end(), 0);
    std::vector<int>& r = Utility::ShuffleArray(v);
    EXPECT_EQ(&r, &v);  // in place
    std::vector<int> sorted = v;
    // Sorting must bring back 0 to 19, which would expose a lost or doubled element.
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);

    // Every element can land in the last slot (j is drawn up to n-1 inclusive).
    std::vector<int> lastSeen(3, 0);
    for (int i = 0; i < 600; ++i) {
        std::vector<int> a{0, 1, 2};
        lastSeen[static_cast<size_t>(Utility::ShuffleArray(a)[2])]++;
    }
    // An even shuffle puts each value last about 200 times in 600; the bound of 100 leaves room
    // for chance, while a value that cannot get there would score 0.
    for (int c : lastSeen) EXPECT_GT(c, 100);
}
