#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelRender.h"
#include "LevelStats.h"
#include "LevelTool.h"
#include "engine/render/Texture.h"
#include "scenes/LevelBuilder.h"

using namespace zem;
using namespace zem::levels;
namespace fs = std::filesystem;

namespace {

class LevelTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zem-leveltool-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int Run(std::vector<std::string> args) {
        out_.str({});
        err_.str({});
        return RunLevelTool(args, out_, err_);
    }
    static scenes::LevelData Parse(const std::string& text) {
        scenes::LevelError err;
        auto level = scenes::ParseLevel(text, "t", err);
        EXPECT_TRUE(level) << err.ToString();
        return level ? *level : scenes::LevelData{};
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

// A trampoline beside the start throws the character onto a lone field: a dead end.
const char* kTrap =
    "level 5\n"
    "title Trap\n"
    "stars 2 4\n"
    "board\n"
    "  # . .\n"
    "  . . .\n"
    "  T . .\n"
    "  S # F\n"
    "end\n";

TEST_F(LevelTool, StatsCountWorldsDeadEndsAndShortestWays) {
    struct Case {
        const char* text;
        int steps;
        size_t reachable, dead;
        uint64_t ways;
    };
    const Case cases[] = {
        // Four fields in a square: two ways round, nothing to lose.
        {"board\n # F\n S #\nend\n", 2, 4, 0, 2},
        // The trap: start, the field beside it, the final field, the lone field.
        {kTrap, 2, 4, 1, 1},
        // A breakable field on the only way: stepping off it anywhere but onto the final field
        // (back to the start, or down to the field below) loses the way for good.
        {"board\n S BR F\n . #  .\nend\n", 2, 5, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LevelStats s = AnalyzeLevel(Parse(c.text));
        ASSERT_TRUE(s.solved);
        EXPECT_TRUE(s.complete);
        EXPECT_EQ(s.walk.steps, c.steps);
        EXPECT_EQ(s.reachable, c.reachable);
        EXPECT_EQ(s.dead, c.dead);
        EXPECT_EQ(s.shortestWays, c.ways);
    }
    // Reachable worlds include the board changing: a switcher swings fields to and fro.
    const LevelStats sw = AnalyzeLevel(Parse("board\n S X # F\nend\n"));
    EXPECT_TRUE(sw.solved);
    EXPECT_GT(sw.reachable, 4u);
    EXPECT_EQ(TilesUsed(AnalyzeLevel(Parse(kTrap))), "T");
    EXPECT_EQ(TilesUsed(AnalyzeLevel(Parse("board\n S P1 . P1 X X F\nend\n"))),
              "X\u00d72 P1\u00d72");
}

TEST_F(LevelTool, CheckReportsLoaderErrorsAndDesignWarningsWithTheirPlace) {
    struct Case {
        const char* text;
        int code;
        std::vector<std::string> lines;  // each must appear (after the file name)
    };
    const Case cases[] = {
        {"board\n S # Q F\nend\n", 1, {":2:6: error: unknown cell 'Q'"}},
        {"board\n S . F\nend\n", 1, {":2:6: error: the final field cannot be reached"}},
        // A field nobody can get to, and star limits that do not fit.
        {"stars 3 3\nboard\n S # F . #\nend\n",
         0,
         {":3:10: warning: the '#' at 4,0 is never reached",
          ":1:1: warning: three stars at 3 steps, but the shortest solution takes 2",
          ":1:1: warning: two stars at 3 leave no slack above three stars at 3"}},
        // Reached, but only on the way into a dead end.
        {kTrap, 0, {":7:3: warning: the 'T' at 0,1 is touched by no solution"}},
        {"board\n S # F\nend\n", 0, {":1:1: warning: no 'stars' line; three stars would be 2"}},
        // A key's further start cut off from the final field.
        {"stars 2 3\nboard\n KS . .\n .  . .\n S  # F\nend\nat 0 2 key=1\n",
         0,
         {":3:2: warning: from the further start at 0,2 the final field cannot be reached"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = Write("case" + std::to_string(n++) + ".txt", c.text);
        EXPECT_EQ(Run({"check", path}), c.code);
        for (const std::string& line : c.lines)
            EXPECT_NE(out_.str().find(path + line), std::string::npos) << out_.str();
    }
    // A level that fits says nothing.
    const std::string good = Write("good.txt", "stars 2 3\nboard\n S # F\nend\n");
    EXPECT_EQ(Run({"check", good}), 0);
    EXPECT_EQ(out_.str(), "");
    // A portal that only a glide gets to is reached all the same.
    const std::string glide =
        Write("glide.txt", "stars 3 5\nboard\n P1 # F\n .  . .\n S  SL . P1\nend\n");
    EXPECT_EQ(Run({"check", glide}), 0);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(Run({"check"}), 2);
    EXPECT_EQ(Run({"frobnicate", good}), 2);
}

TEST_F(LevelTool, SolvePrintsTheStepsAndStatsTheTable) {
    const std::string trap = Write("trap.txt", kTrap);
    EXPECT_EQ(Run({"solve", trap}), 0);
    EXPECT_EQ(out_.str(), trap + ": 2 steps: +x +x\n");
    // A portal's walk-out counts a step the player does not swipe.
    const std::string portal = Write("portal.txt", "board\n S P1 . P1 # F\nend\n");
    EXPECT_EQ(Run({"solve", portal}), 0);
    EXPECT_EQ(out_.str(), portal + ": 3 steps in 2 swipes: +x +x\n");

    // A folder is its level files, by build index; the markdown table is what --check compares.
    Write("b.txt", "level 2\ntitle Second | last\nstars 2 3\nboard\n S # F\nend\n");
    fs::remove(dir_ / "portal.txt");
    EXPECT_EQ(Run({"stats", dir_.string(), "--markdown"}), 0);
    const std::string table = out_.str();
    EXPECT_LT(table.find("| 2 | Second \\| last | 3x1 | 2 | 2 / 3 | 3 | 0 | 1 |  |"),
              table.find("| 5 | Trap | 3x4 | 2 | 2 / 4 | 4 | 1 | 1 | T |"))
        << table;
    EXPECT_NE(table.find("## Island (levels 1-15)"), std::string::npos);
    const std::string doc = Write("levels.md", table);
    EXPECT_EQ(Run({"stats", dir_.string(), "--markdown", "--check", doc}), 0);
    Write("levels.md", table + "\n");
    EXPECT_EQ(Run({"stats", dir_.string(), "--markdown", "--check", doc}), 1);
    EXPECT_NE(err_.str().find("out of date"), std::string::npos);
    EXPECT_EQ(Run({"stats", dir_.string()}), 0);
    EXPECT_NE(out_.str().find("Trap"), std::string::npos);
}

TEST_F(LevelTool, RenderDrawsTheBoardAndTheWay) {
    const std::string trap = Write("trap.txt", kTrap);
    const std::string png = (dir_ / "trap.png").string();
    ASSERT_EQ(Run({"render", trap, "-o", png}), 0) << err_.str();
    std::string error;
    auto image = Texture2D::LoadPNG(png, &error);
    ASSERT_TRUE(image) << error;
    const scenes::LevelData level = Parse(kTrap);
    EXPECT_EQ(image->width(), 2 * kRenderMargin + 3 * kRenderCell);
    EXPECT_EQ(image->height(), 2 * kRenderMargin + 4 * kRenderCell);
    auto at = [&](float x, float z, int up = 0) {
        int px, py;
        RenderCellCentre(level, int(x), int(z), px, py);
        px += int((x - int(x)) * kRenderCell);
        py -= up;
        // GetPixel counts rows from the bottom.
        return image->GetPixel(px, image->height() - 1 - py);
    };
    const Color voidColour = at(2, 2), field = at(0, 3), final = at(2, 0, 10), start = at(0, 0);
    // The final field's mark (beside the way's end), a lone plain field, the void: three
    // different looks.
    EXPECT_GT(final.r, 0.8f);
    EXPECT_GT(final.g, 0.6f);
    EXPECT_LT(final.b, 0.5f);
    EXPECT_GT(field.r + field.g + field.b, voidColour.r + voidColour.g + voidColour.b + 1.0f);
    // The way: from the start along +x, drawn between the start and the next field.
    const Color way = at(0.5f, 0);
    EXPECT_GT(way.r, 0.8f);
    EXPECT_LT(way.g, 0.4f);
    EXPECT_GT(start.r, 0.8f);  // the start's dot
    EXPECT_EQ(Run({"render", trap}), 2);
}

}  // namespace

namespace {

// The curve every world keeps (levels 1-15, 16-30, 31-45, 46-60): its last five levels take
// longer than its first five, and each of the last five has dead ends.
TEST(ShippedLevelCurve, EachWorldEndsLongerThanItBeginsAndWithDeadEnds) {
    auto stats = [](int index) {
        scenes::LevelError err;
        auto level = scenes::LoadLevelFile(scenes::LevelFilePath(index), err);
        EXPECT_TRUE(level) << err.ToString();
        return level ? AnalyzeLevel(*level) : LevelStats{};
    };
    int worlds = 0;
    for (int first : {1, 16, 31, 46}) {
        const int last = first + 14;
        if (!fs::exists(scenes::LevelFilePath(last))) continue;  // a world still being made
        ++worlds;
        int longestOpening = 0;
        for (int i = first; i < first + 5; ++i)
            longestOpening = std::max(longestOpening, stats(i).walk.steps);
        for (int i = last - 4; i <= last; ++i) {
            const LevelStats s = stats(i);
            EXPECT_GT(s.walk.steps, longestOpening) << "level " << i;
            EXPECT_GT(s.dead, 0u) << "level " << i << " has no dead ends";
        }
    }
    EXPECT_GT(worlds, 0) << "no shipped world found in " << scenes::LevelFilePath(1);
}

}  // namespace
