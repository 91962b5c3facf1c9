/*
 * Checks that level text is either read into a board or refused with a file, line, column and
 * reason, and that the solver finds the shortest way across the board. Strings go straight to
 * ParseLevel, while paths go through LoadLevelFile, which has refusals of its own before there is
 * any text to parse. The shipped levels take the whole path: file, parsed level, StartWorld,
 * search. Tile kinds are registered for the whole process, so a token added by one test stays
 * known to the parser and the solver afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "level/LevelFile.h"
#include "level/LevelSolver.h"
#include "scenes/LevelBuilder.h"
#include "support/ScratchDir.h"

using namespace zem::scenes;

namespace {
// Places count from 0, so `at 2 0` names the B in the lower row and `target=3,1` names the F in
// the upper one. The `.` leaves a hole at 0 1, so the 4 x 2 board holds 7 cells, not 8.
const char* kGood = R"(# a small level
level 3
title Mind the gap
colour Yellow
stars 4 6
camera yaw=45 size=5.5
board
  . # # F
  S # B #
end
at 2 0 note=rock
camtrigger 1 0 mode=trigger target=3,1 size=2,1
camtrigger 3 1 mode=player
)";
}

TEST(LevelFile, ReadsBoardAsSeenFromAbove) {
    LevelError err;
    auto level = ParseLevel(kGood, "level_03.txt", err);
    ASSERT_TRUE(level) << err.ToString();
    EXPECT_EQ(level->buildIndex, 3);
    EXPECT_EQ(level->title, "Mind the gap");
    EXPECT_EQ(level->colourCode, "Yellow");
    EXPECT_EQ(level->star3, 4);
    EXPECT_EQ(level->star2, 6);
    EXPECT_FLOAT_EQ(level->camera.size, 5.5f);
    EXPECT_EQ(level->width, 4);
    EXPECT_EQ(level->depth, 2);
    // The last row is z = 0; columns are x.
    EXPECT_EQ(level->start().x, 0);
    EXPECT_EQ(level->start().z, 0);
    EXPECT_EQ(level->final().x, 3);
    EXPECT_EQ(level->final().z, 1);
    // The `at` line adds its setting to a cell the board has already made, which is why it has to
    // come after `end`.
    ASSERT_NE(level->CellAt(2, 0), nullptr);
    EXPECT_EQ(level->CellAt(2, 0)->kind, CellKind::Block);
    EXPECT_EQ(level->CellAt(2, 0)->params.at("note"), "rock");
    EXPECT_EQ(level->CellAt(0, 1), nullptr);  // void
    EXPECT_EQ(level->cells.size(), 7u);
    ASSERT_EQ(level->camTriggers.size(), 2u);
    const LevelCamTrigger& t = level->camTriggers[0];
    // mode=trigger sets followTrigger and brings a target; mode=player clears it and takes none.
    // The size=2,1 counts from the trigger's own place, so this one covers x = 1 and 2.
    EXPECT_TRUE(t.followTrigger);
    EXPECT_EQ(std::make_pair(t.x, t.z), std::make_pair(1, 0));
    EXPECT_EQ(std::make_pair(t.width, t.depth), std::make_pair(2, 1));
    EXPECT_EQ(std::make_pair(t.targetX, t.targetZ), std::make_pair(3, 1));
    EXPECT_FALSE(level->camTriggers[1].followTrigger);
}

TEST(LevelFile, RefusesBadFilesWithLineColumnAndReason) {
    struct Case {
        const char* text;
        int line, column;
        const char* reason;
    };
    // The size case sits right on the edge: on a board 3 wide, size=3,1 at x = 1 would cover x = 1
    // to 3, and the last column is 2.
    const Case cases[] = {
        {"board\n S # Q F\nend\n", 2, 6, "unknown cell 'Q'"},
        {"board\n S # F\n", 2, 1, "no 'end'"},
        {"level 2\nlevel 3\nboard\nS F\nend\n", 2, 1, "given twice"},
        {"stars 5 4\nboard\nS F\nend\n", 1, 9, "two-star limit"},
        {"stars x 4\nboard\nS F\nend\n", 1, 7, "three-star limit"},
        {"colour Purple\nboard\nS F\nend\n", 1, 8, "unknown colour code 'Purple'"},
        {"teleport 1\nboard\nS F\nend\n", 1, 1, "unknown line 'teleport'"},
        {"board\n# # F\nend\n", 3, 1, "no start field"},
        {"board\nS # #\nend\n", 3, 1, "no final field"},
        {"board\nS S F\nend\n", 2, 3, "a second start field"},
        {"board\nS . F\nend\nat 1 0 x=1\n", 4, 4, "no field at 1 0"},
        {"board\nS # F\nend\nat 1 0 x\n", 4, 8, "key=value"},
        {"at 1 0 x=1\nboard\nS # F\nend\n", 1, 1, "after the board"},
        {"level 0\nboard\nS F\nend\n", 1, 7, "build index"},
        {"level -3\nboard\nS F\nend\n", 1, 7, "build index 1..80"},
        {"level 81\nboard\nS F\nend\n", 1, 7, "build index 1..80"},
        {"next 81\nboard\nS F\nend\n", 1, 6, "build index 1..80"},
        {"camera zoom=3\nboard\nS F\nend\n", 1, 8, "camera setting"},
        {"", 0, 1, "no board"},
        {"board\nS # F\nend\ncamtrigger 1 0\n", 4, 1, "needs mode="},
        {"board\nS # F\nend\ncamtrigger 1 0 mode=trigger\n", 4, 1, "needs target"},
        {"board\nS # F\nend\ncamtrigger 1 0 mode=player target=2,0\n", 4, 1, "no target"},
        {"board\nS # F\nend\ncamtrigger 3 0 mode=player\n", 4, 12, "off the board"},
        {"board\nS # F\nend\ncamtrigger 1 0 mode=trigger target=2,5\n", 4, 29, "off the board"},
        {"board\nS # F\nend\ncamtrigger 1 0 mode=player size=3,1\n", 4, 28, "reaches off"},
        {"board\nS # F\nend\ncamtrigger 1 0 mode=sideways\n", 4, 16, "mode=trigger|player"},
        {"camtrigger 0 0 mode=player\nboard\nS F\nend\n", 1, 1, "after the board"},
    };
    // Each case gets a new LevelError, so a position or reason left by the case before cannot make
    // it pass.
    for (const Case& c : cases) {
        LevelError err;
        EXPECT_FALSE(ParseLevel(c.text, "bad.txt", err)) << c.text;
        EXPECT_EQ(err.file, "bad.txt");
        EXPECT_EQ(err.line, c.line) << c.text << " -> " << err.ToString();
        EXPECT_EQ(err.column, c.column) << c.text << " -> " << err.ToString();
        EXPECT_NE(err.reason.find(c.reason), std::string::npos) << err.ToString();
    }
}

TEST(LevelFile, MissingFileIsAnError) {
    LevelError err;
    // Nothing was read, so there is no position to give: line and column are both 0 and the path
    // stands as the file name.
    EXPECT_FALSE(LoadLevelFile("/nonexistent/level.txt", err));
    EXPECT_EQ(err.ToString(), "/nonexistent/level.txt:0:0: cannot open the file");
}

// A device, a FIFO nobody writes to, a folder and a huge file given as a level: each refused at
// once, without reading it (a 1 GiB file is refused by its size).
TEST(LevelFile, OnlyRegularFilesOfALevelsSizeAreRead) {
    zem::test::ScratchDir dir("level-files");
    // If the FIFO could not be made, its case would meet a missing file and fail for another
    // reason, so the test stops here.
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    { std::ofstream(dir / "huge.txt") << kGood; }
    // The stream above is closed by the end of its block, so its buffered text is on disk before
    // the file grows. The file starts with a good level, so only its size can be what refuses it.
    std::filesystem::resize_file(dir / "huge.txt", 1ull << 30);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{"/dev/zero", "not a regular file"},
                 {(dir / "fifo.txt").string(), "not a regular file"},
                 {dir.str(), "not a regular file"},
                 {(dir / "huge.txt").string(), "the file is larger than 1 MiB"}};
    for (const auto& c : cases) {
        LevelError err;
        EXPECT_FALSE(LoadLevelFile(c.path, err)) << c.path;
        EXPECT_EQ(err.ToString(), c.path + ":0:0: " + c.reason);
    }
}

// Numbers in settings are read once, by one rule, and checked against their range: what does
// not fit, or is not a whole number where one is wanted, is refused at the setting itself (the
// builder never sees it). A huge word is quoted short.
TEST(LevelFile, SettingsThatDoNotFitAreRefusedWhereTheyStand) {
    // Half a million characters in one word, while the reason must stay under 200. The failure
    // messages below are cut with substr so that they stay short as well.
    const std::string big(500000, '7');
    // 99999999999 is above the int limit 2147483647, and 1e39 is above the largest float, about
    // 3.4e38. The last size fits an int by itself, but 1 + 2147483647 does not, so a bounds check
    // that simply added the two would overflow instead of refusing.
    const struct {
        std::string text;
        int line, column;
        const char* reason;
    } cases[] = {
        {"board\nS Wi Wf F\nend\nat 1 0 groups=a save=99999999999\nat 2 0 group=a\n", 4, 17,
         "save must be a whole number"},
        {"board\nS Wi Wf F\nend\nat 1 0 groups=a save=1e9\nat 2 0 group=a\n", 4, 17,
         "save must be a whole number"},
        {"board\nS Up F\nend\nat 1 0 skill=99999999999\n", 4, 8, "skill must be"},
        {"board\nS M # F\nend\nat 1 0 range=99999999999\n", 4, 8, "range must be"},
        {"board\nS T # F\nend\nat 1 0 strength=1e9\n", 4, 8, "strength must be"},
        {"board\nS Tp F\nend\nat 1 0 count=1e9\n", 4, 8, "count must be"},
        {"board\nS Tp F\nend\nat 1 0 min=nan,1,1\n", 4, 8, "min must be"},
        {"board\nS Wi Wf F\nend\nat 1 0 groups=a\nat 2 0 group=a height=1e39\n", 5, 16,
         "height must be a number"},
        {"board\nS Gt Gg F\nend\nat 2 0 trigger=99999999999,0\n", 4, 8, "trigger must be"},
        {"board\nS " + big + " F\nend\n", 2, 3, "unknown cell '7777"},
        {"board\nS # F\nend\ncamtrigger 1 0 mode=player size=2147483647,1\n", 4, 28,
         "reaches off the board"},
    };
    for (const auto& c : cases) {
        LevelError err;
        EXPECT_FALSE(ParseLevel(c.text, "bad.txt", err)) << c.text.substr(0, 80);
        EXPECT_EQ(err.line, c.line) << err.ToString().substr(0, 200);
        EXPECT_EQ(err.column, c.column) << err.ToString().substr(0, 200);
        EXPECT_NE(err.reason.find(c.reason), std::string::npos) << err.ToString().substr(0, 200);
        EXPECT_LT(err.reason.size(), 200u);
    }
}

TEST(ShippedLevels, LoadAndHaveStarLimitsThatFitTheirShortestSolution) {
    int found = 0;
    for (int i = 1; i <= 80; ++i) {
        const std::string path = LevelFilePath(i);
        // Build indices may have gaps; the count at the end keeps the test from passing when no
        // level is found at all.
        if (!std::filesystem::exists(path)) continue;
        ++found;
        LevelError err;
        auto level = LoadLevelFile(path, err);
        ASSERT_TRUE(level) << err.ToString();
        EXPECT_EQ(level->buildIndex, i) << path;
        ASSERT_TRUE(level->hasStars) << path;
        // Besides the walk, the search reports how early it met a step it could not play. With a
        // shortest way of 6, a value of 5 passes, because that step would itself be the sixth; 4
        // fails, because a way of five might run through it. A negative value passes outright.
        SolverSearchInfo info;
        auto walk = ShortestWalkFrom(StartWorld(*level), info);
        ASSERT_TRUE(walk) << path << " cannot be solved";
        const int shortest = walk->steps;
        // Three stars ask for exactly the shortest walk and two stars must allow more: a shortest
        // way of 12 needs star3 = 12 and star2 of at least 13.
        EXPECT_EQ(level->star3, shortest) << path;
        EXPECT_GT(level->star2, level->star3) << path;
        // The proof holds only if no step the solver does not play could lead to a shorter way
        // (zem-level check names it).
        EXPECT_TRUE(info.unmodelledSteps < 0 || info.unmodelledSteps >= shortest - 1)
            << path << ": " << info.firstUnmodelled;
    }
    EXPECT_GE(found, 5);
}

TEST(LevelSolver, BlocksAndGapsLengthenTheWay) {
    LevelError err;
    // Up the left column twice, then right twice: 4 steps. The other way round stops at the hole
    // at 2 1, and the block at 1 1 cannot be entered.
    auto level = ParseLevel("board\n# # F\n# B .\nS # #\nend\n", "t", err);
    ASSERT_TRUE(level) << err.ToString();
    EXPECT_EQ(ShortestSolution(*level), 4);
    // Both neighbours of S are blocks, so there is no first step. The answer is then nullopt, not
    // 0.
    auto closed = ParseLevel("board\nB F\nS B\nend\n", "t", err);
    ASSERT_TRUE(closed);
    EXPECT_EQ(ShortestSolution(*closed), std::nullopt);
}

// A made-up family: "jj" jumps the character one more field along the step (onto void: lost),
// "xx" crumbles once left. Its settings: `range` only, a whole number.
TEST(TileKinds, RegisteredTokensReadCheckAndPlayInTheSolver) {
    // Registration outlives the test, so the flag keeps it to once per process, also when the
    // tests are repeated in one run.
    static bool registered = false;
    if (!registered) {
        registered = true;
        TileKind jump;
        jump.token = "jj";
        jump.family = "testjump";
        jump.keys = {"range"};
        // A missing range passes, and a given one is compared as text, so "01" would be refused
        // too.
        jump.check = [](const LevelData&, const Cell& c, std::string& reason) {
            auto it = c.params.find("range");
            if (it != c.params.end() && it->second != "1") {
                reason = "range is 1";
                return false;
            }
            return true;
        };
        // Runs when the character already stands on jj, with the direction of the step that
        // brought it there. Coming from x = 0 with dx = 1 it goes on from 1 to 2; coming back from
        // 2 with dx = -1 it lands on 0.
        jump.land = [](SolverWorld& w, int dx, int dz) {
            w.x += dx;
            w.z += dz;
            return w.CellAt(w.x, w.z) ? SolverOutcome::Stay : SolverOutcome::Lose;
        };
        RegisterTileKind(jump);
        TileKind crumble;
        crumble.token = "xx";
        crumble.family = "testcrumble";
        // x and z are the field just left, not the one the character now stands on.
        crumble.leave = [](SolverWorld& w, int x, int z) { w.cells.Erase(x, z); };
        RegisterTileKind(crumble);
    }
    LevelError err;
    // The jump off jj ends in a dead end here, so the long way round wins.
    auto level = ParseLevel("board\n# # F\n# . .\nS jj #\nend\nat 1 0 range=1\n", "t", err);
    ASSERT_TRUE(level) << err.ToString();
    EXPECT_EQ(level->CellAt(1, 0)->kind, CellKind::Tile);
    EXPECT_EQ(ShortestSolution(*level), 4);
    auto straight = ParseLevel("board\nS jj # F\nend\n", "t", err);
    ASSERT_TRUE(straight);
    EXPECT_EQ(ShortestSolution(*straight), 2);  // onto jj, thrown on, one more step

    // The crumbling field cannot be crossed twice: back and forth over X is not a way.
    auto crumbling = ParseLevel("board\n. F\nS xx\nend\n", "t", err);
    ASSERT_TRUE(crumbling);
    SolverWorld w = StartWorld(*crumbling);
    auto onX = SolverStep(w, 1, 0);
    ASSERT_TRUE(onX);
    auto back = SolverStep(*onX, -1, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->CellAt(1, 0), nullptr);
    // The field at 1 0 is gone from this world, so the step leads into void and yields no world.
    EXPECT_FALSE(SolverStep(*back, 1, 0));
    // The search starts again from the level, where the field still exists: right onto xx, then up
    // to F, leaving xx only once.
    EXPECT_EQ(ShortestSolution(*crumbling), 2);

    auto badKey = ParseLevel("board\nS jj F\nend\nat 1 0 strength=2\n", "t", err);
    EXPECT_FALSE(badKey);
    EXPECT_EQ(err.reason, "'jj' has no setting 'strength'");
    auto badValue = ParseLevel("board\nS jj F\nend\nat 1 0 range=3\n", "t", err);
    EXPECT_FALSE(badValue);
    EXPECT_EQ(err.reason, "range is 1");
    EXPECT_EQ(err.line, 4);  // at the setting the reason is about
    EXPECT_EQ(err.column, 8);
}

TEST(LevelFile, SettingValuesParseWholeOrNotAtAll) {
    Cell cell;
    cell.params = {{"a", "yes"}, {"b", "true"}, {"c", "no"}, {"d", "false"}, {"e", "maybe"}};
    // A value that is neither word ("e") and a missing key ("x") both give the fallback. Each is
    // tried with both fallbacks, since one alone could match a fixed answer by chance.
    const struct {
        const char* key;
        bool fallback, expected;
    } flags[] = {{"a", false, true}, {"b", false, true},  {"c", true, false}, {"d", true, false},
                 {"e", true, true},  {"e", false, false}, {"x", true, true},  {"x", false, false}};
    for (const auto& f : flags)
        EXPECT_EQ(cell.YesNoOr(f.key, f.fallback), f.expected) << f.key << " / " << f.fallback;

    int i = 7;
    EXPECT_TRUE(ParseWhole("-12", i));
    EXPECT_EQ(i, -12);
    for (const char* bad : {"", "12x", " 3", "1.5"}) EXPECT_FALSE(ParseWhole(bad, i)) << bad;
    float f = 0;
    EXPECT_TRUE(ParseNumber("2.5", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    // A decimal comma is refused, as are inf and nan, which the standard number readers accept,
    // and 1e99, which a float cannot hold.
    for (const char* bad : {"2,5", "inf", "nan", "1e99", "3x"})
        EXPECT_FALSE(ParseNumber(bad, f)) << bad;
}
