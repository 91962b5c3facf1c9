// The two board generators: the small-grid enumerator and the 8 by 6 growth from the goal.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Core.h"
#include "modes/GridPos.h"
#include "modes/LevelGenerator.h"
#include "modes/LevelGeneratorControl.h"

using namespace zem;

// NextPos moves along x first and wraps to the start of the next row, so with maxX 3 the cell (2,
// 0) is followed by (0, 1). maxX and maxY are counts, not last indexes: the last cell of a 3 by 2
// grid is (2, 1), where HasNextPos turns false.
TEST(GridPos, WalksRowByRowAndTellsFarCellsApart) {
    const GridPos next = GridPos(2, 0, 3, 2).NextPos();
    EXPECT_EQ(next.x, 0);
    EXPECT_EQ(next.y, 1);
    EXPECT_EQ(next.maxX, 3);
    EXPECT_EQ(next.maxY, 2);
    const GridPos along = GridPos(0, 1, 3, 2).NextPos();
    EXPECT_EQ(along.x, 1);
    EXPECT_EQ(along.y, 1);
    EXPECT_TRUE(GridPos(2, 0, 3, 2).HasNextPos());
    EXPECT_TRUE(GridPos(1, 1, 3, 2).HasNextPos());
    EXPECT_FALSE(GridPos(2, 1, 3, 2).HasNextPos());

    // Every cell of a 3 by 2 grid once, in row order.
    std::vector<std::pair<int, int>> seen;
    // The end is tested after the cell is recorded, so (2, 1) is still collected and NextPos is
    // not called on the last cell.
    for (GridPos p(0, 0, 3, 2);; p = p.NextPos()) {
        seen.push_back({p.x, p.y});
        if (!p.HasNextPos()) break;
    }
    const std::vector<std::pair<int, int>> order = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(seen, order);

    struct Case {
        int ax, ay, bx, by;
        bool valid;
    };
    // A pair is valid once the gap on a single axis exceeds 2. (0, 0) to (2, 2) fails because each
    // gap is exactly 2, even though they add up to 4. The pair with (-10, -10) matters because the
    // generator uses -10 for a start or target that is not placed.
    const Case cases[] = {
        {0, 0, 3, 0, true}, {0, 0, 2, 0, false},    {0, 0, 0, 3, true},    {0, 0, 2, 2, false},
        {3, 1, 0, 1, true}, {0, 0, -10, -10, true}, {1, 1, -1, -1, false}, {0, 0, 0, -3, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridPos(c.ax, c.ay, 5, 5).ValidDistance(GridPos(c.bx, c.by, 5, 5)), c.valid)
            << c.ax << "," << c.ay << " to " << c.bx << "," << c.by;
        // The distance must not depend on which of the two cells asks, so each pair is checked
        // both ways.
        EXPECT_EQ(GridPos(c.bx, c.by, 5, 5).ValidDistance(GridPos(c.ax, c.ay, 5, 5)), c.valid);
    }
}

namespace {

class LevelGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // A fixed seed makes the random draws repeat from run to run.
        Random::InitState(5);
    }
    void TearDown() override { Engine::Reset(); }

    // Counted the slow way: every assignment of a type to every cell, kept when it stays in
    // the limits and holds one start and one target more than 2 cells apart in x or in y.
    static size_t BruteForceCount(int cols, int rows, const std::vector<CubeType>& types) {
        // The limits come from the generator itself, so this count checks the search and not the
        // limit values.
        const auto limits = LevelGenerator::DefaultLimits();
        const int cells = cols * rows;
        // One digit for each cell, each an index into types. Together they work as a counter in
        // base types.size() with cell 0 turning fastest.
        std::vector<int> digit(cells, 0);
        size_t count = 0;
        for (;;) {
            std::map<CubeType, int> used;
            // -1 means not placed; the check after the loop relies on it to drop layouts with no
            // start or no target.
            int sx = -1, sy = -1, tx = -1, ty = -1;
            bool ok = true;
            for (int i = 0; i < cells && ok; ++i) {
                const CubeType t = types[digit[i]];
                // The count is raised before it is compared, so a type may be used exactly as
                // often as its limit. Going over clears ok, which ends the scan and rejects the
                // assignment.
                ok = ++used[t] <= limits.at(t);
                if (t == CubeType::START) sx = i % cols, sy = i / cols;
                if (t == CubeType::TARGET) tx = i % cols, ty = i / cols;
            }
            if (ok && sx >= 0 && tx >= 0 && (std::abs(sx - tx) > 2 || std::abs(sy - ty) > 2))
                ++count;
            // Adds one to the counter: a digit that reaches types.size() goes back to 0 and
            // carries into the next cell. With two types and two cells the order is 00, 10, 01,
            // 11. A carry out of the last cell means that every assignment has been tried.
            int i = 0;
            while (i < cells && ++digit[i] == static_cast<int>(types.size())) digit[i++] = 0;
            if (i == cells) return count;
        }
    }

    // Sets up a generator without running it. Callers either drive the search by hand or let a
    // frame do it, and any templates have to be assigned before that frame.
    LevelGenerator* Generator(int cols, int rows, std::vector<CubeType> types) {
        auto* gen = GameObject::Create("LevelGenerator")->AddComponent<LevelGenerator>();
        gen->levelSize = {static_cast<float>(cols), static_cast<float>(rows)};
        gen->cubeTypes = std::move(types);
        return gen;
    }
};

const std::vector<CubeType> kAllTypes = {CubeType::EMPTY, CubeType::DEFAULT, CubeType::RED,
                                         CubeType::BLUE,  CubeType::START,   CubeType::TARGET};

}  // namespace

TEST_F(LevelGeneratorTest, FindsEveryLayoutWithinTheLimitsAndNoOther) {
    struct Case {
        int cols, rows;
        std::vector<CubeType> types;
    };
    // Each grid has a side of at least four cells, since a gap above 2 needs that much room. The
    // slow count tries 6^8 = 1679616 assignments for the first grid, so larger grids soon become
    // too slow. The other two use fewer types in another order, which must not matter to the
    // search.
    const Case cases[] = {
        {4, 2, kAllTypes},
        {5, 1, {CubeType::START, CubeType::DEFAULT, CubeType::TARGET, CubeType::EMPTY}},
        {2, 4, {CubeType::TARGET, CubeType::RED, CubeType::START, CubeType::EMPTY}},
    };
    for (const Case& c : cases) {
        LevelGenerator* gen = Generator(c.cols, c.rows, c.types);
        // The search is run by hand here with no frame, so no templates are needed.
        gen->ResetSearch();
        gen->EnumerateAll();
        const size_t expected = BruteForceCount(c.cols, c.rows, c.types);
        // Without this, two counts of zero would agree and prove nothing.
        EXPECT_GT(expected, 0u);
        EXPECT_EQ(gen->allLevels.size(), expected) << c.cols << "x" << c.rows;
        // Equal counts could still hide a layout found twice in place of one that was missed, so
        // the layouts must also all differ.
        std::set<LevelGenerator::Grid> distinct(gen->allLevels.begin(), gen->allLevels.end());
        EXPECT_EQ(distinct.size(), gen->allLevels.size());
        // The search hands back its counts and cursors as it found them.
        for (const auto& [type, n] : gen->usedCubes) EXPECT_EQ(n, 0);
        // -10 lies more than 2 away from every cell of the grid, so a start or target that is not
        // placed cannot block the placing of the other.
        EXPECT_EQ(gen->startPos.x, -10);
        EXPECT_EQ(gen->targetPos.y, -10);
    }
}

TEST_F(LevelGeneratorTest, ATwoByTwoGridHasNoLayoutAndBuildsNothing) {
    // Cells of a 2 by 2 grid are at most 1 apart on each axis, so no start and target can be far
    // enough from each other.
    LevelGenerator* gen = Generator(2, 2, kAllTypes);
    GameObject* block = GameObject::CreateTemplate("Tile");
    gen->defaultTemplate = gen->startTemplate = gen->targetTemplate = block;
    // A single frame runs the whole generation, so the log and the holder can be checked right
    // after it.
    Engine::Get().Step(1 / 60.f);
    EXPECT_TRUE(gen->allLevels.empty());
    ASSERT_TRUE(gen->LevelHolder);
    EXPECT_EQ(gen->LevelHolder->transform().childCount(), 0);
    EXPECT_TRUE(Log::Contains("LevelGenerator: 4 tiles"));
    // Possibilities are the raw assignments before limits and distance are applied: 6 types on 4
    // cells give 6^4 = 1296.
    EXPECT_TRUE(Log::Contains("LevelGenerator: 1296 possibilities"));
    EXPECT_TRUE(Log::Contains("LevelGenerator: 0 levels generated"));
}

TEST_F(LevelGeneratorTest, BuildsOneLayoutWithADefaultTileUnderTheStart) {
    LevelGenerator* gen =
        Generator(4, 1, {CubeType::START, CubeType::TARGET, CubeType::DEFAULT, CubeType::EMPTY});
    auto make = [](const char* name) { return GameObject::CreateTemplate(name); };
    gen->startTemplate = make("Start");
    gen->targetTemplate = make("Target");
    gen->defaultTemplate = make("Default");
    Engine::Get().Step(1 / 60.f);
    ASSERT_FALSE(gen->allLevels.empty());
    std::multiset<std::string> built;
    // Keyed by name, so several default tiles overwrite each other. Only the start and the target
    // are looked up, and each of those is built once.
    std::map<std::string, Vector3> at;
    for (Transform* t : gen->LevelHolder->transform().children()) {
        built.insert(t->gameObject()->name);
        at[t->gameObject()->name] = t->position();
    }
    // Start and target only fit on the two ends of a row of four; the middle cells may hold
    // fields or nothing.
    EXPECT_EQ(built.count("Start(Clone)"), 1u);
    EXPECT_EQ(built.count("Target(Clone)"), 1u);
    // Both middle cells may be empty, so the one default tile that can be counted on is the one
    // under the start.
    EXPECT_GE(built.count("Default(Clone)"), 1u);
    // The ends are cells 0 and 3, so a gap of 3.0 also shows that cells are one world unit apart.
    EXPECT_EQ(std::abs(at["Start(Clone)"].x - at["Target(Clone)"].x), 3.0f);
    EXPECT_TRUE(Log::Contains("Generation complete"));
}

// ---------------------------------------------------------------- growth from the goal

namespace {

using Control = LevelGeneratorControl;

// Works on plain boards without the engine. A board is indexed by column first, as board[x][y].
class GrowthTest : public ::testing::Test {
  protected:
    void SetUp() override { Random::InitState(11); }
    int Count(const Control& g, int value) const {
        int n = 0;
        for (const auto& column : g.board)
            for (int c : column) n += c == value;
        return n;
    }
    // Everything on the 48 cells that is not EMPTY counts as filled, the goal included.
    int Filled(const Control& g) const {
        return Control::BOARD_WIDTH * Control::BOARD_HEIGHT - Count(g, Control::EMPTY);
    }
};

}  // namespace

TEST_F(GrowthTest, ALoneGoalGetsItsFirstNeighbourInTheFirstPass) {
    // Both the side that grows and the kind of tile are random, so many seeds are tried to reach
    // the different outcomes.
    for (int seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        Control g;
        // The goal is off the border, so all four neighbours exist and are free.
        g.board[1][1] = Control::FINAL_CUBE;
        EXPECT_TRUE(g.GrowthPass());
        EXPECT_EQ(g.extensions, 1);
        EXPECT_EQ(Filled(g), 2);
        const int around[4] = {g.board[0][1], g.board[2][1], g.board[1][2], g.board[1][0]};
        int placed = 0;
        for (int c : around) {
            placed += c != Control::EMPTY;
            EXPECT_TRUE(c == Control::EMPTY || c == Control::DEFAULT_CUBE ||
                        c == Control::CUBE_DESTROYER);
        }
        EXPECT_EQ(placed, 1);
    }
    // A goal on the edge never counts as alone, and nothing else can grow: the pass is spent.
    Control edge;
    edge.board[0][3] = Control::FINAL_CUBE;
    EXPECT_FALSE(edge.GrowthPass());
    // A pass that places nothing still counts as used.
    EXPECT_EQ(edge.extensions, 1);
    EXPECT_EQ(Filled(edge), 1);
}

TEST_F(GrowthTest, GrowsFromTheLowestCellOfTheLastColumnAndKeepsBumpersOffTheGoalsLine) {
    for (int seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        Control g;
        // The last column holding a tile is 5, with tiles at heights 3 and 1; the lower one is the
        // anchor. The tile at (4, 3) touches the goal, so the rule for a lone goal does not apply.
        g.board[4][4] = Control::FINAL_CUBE;  // no longer alone
        g.board[4][3] = Control::DEFAULT_CUBE;
        g.board[2][4] = Control::DEFAULT_CUBE;
        g.board[5][3] = Control::DEFAULT_CUBE;
        g.board[5][1] = Control::DEFAULT_CUBE;
        ASSERT_TRUE(g.GrowthPass());
        // The anchor is (5, 1): one of its free neighbours (4,1), (6,1), (5,2), (5,0) grew.
        const int grown = (g.board[4][1] != 0) + (g.board[6][1] != 0) + (g.board[5][2] != 0) +
                          (g.board[5][0] != 0);
        EXPECT_EQ(grown, 1) << "seed " << seed;
        EXPECT_EQ(Filled(g), 6);

        // Only a bumper to grow from, the goal right behind it at its left.
        Control d;
        d.board[3][2] = Control::FINAL_CUBE;
        d.board[2][2] = Control::DEFAULT_CUBE;  // boxed in below
        // These fill the remaining neighbours of (2, 2), whose fourth neighbour is the goal, so
        // growth has to come from the bumper at (4, 2).
        d.board[1][2] = d.board[2][1] = d.board[2][3] = Control::FINAL_CUBE + 1;
        d.board[4][2] = Control::CUBE_DESTROYER;
        ASSERT_TRUE(d.GrowthPass());
        // The goal is at (3, 2) and the bumper at (4, 2), so a tile at (5, 2) would put all three
        // in one row. That leaves only the cells above and below the bumper.
        EXPECT_EQ(d.board[5][2], Control::EMPTY) << "a tile from which the bumper faces the goal";
        EXPECT_NE(d.board[4][3] + d.board[4][1], 0);
    }
}

TEST_F(GrowthTest, TheLastPassPlacesTheStartOrNothing) {
    Control g;
    g.board[3][3] = Control::FINAL_CUBE;
    g.board[3][2] = Control::DEFAULT_CUBE;
    // Skips straight to the final pass, the one that places a start in place of an ordinary tile.
    g.extensions = g.maxExtensions;
    ASSERT_TRUE(g.GrowthPass());
    EXPECT_EQ(Count(g, Control::START_CUBE), 1);
    EXPECT_EQ(g.extensions, g.maxExtensions + 1);
    EXPECT_TRUE(g.HasStart());

    // The only cell to grow from is boxed in: the last pass places nothing, and no start.
    Control boxed;
    // A corner has only two neighbours on the board. Goals fill them because a goal on the edge
    // does not grow by itself.
    boxed.board[0][0] = Control::DEFAULT_CUBE;
    boxed.board[1][0] = boxed.board[0][1] = Control::FINAL_CUBE;
    boxed.extensions = boxed.maxExtensions;
    EXPECT_FALSE(boxed.GrowthPass());
    EXPECT_FALSE(boxed.HasStart());

    // A whole board: sixteen passes, the goal inside the border, one start at most.
    for (int seed = 1; seed <= 50; ++seed) {
        Random::InitState(seed);
        Control b;
        b.GrowBoard();
        EXPECT_EQ(b.extensions, b.maxExtensions + 1);
        EXPECT_EQ(Count(b, Control::FINAL_CUBE), 1);
        EXPECT_LE(Count(b, Control::START_CUBE), 1);
        // One goal plus at most one tile from each of the sixteen passes gives 17. Passes that
        // find no room leave the board with fewer.
        EXPECT_LE(Filled(b), 17);
        for (int x : {0, 7})
            for (int y = 0; y < Control::BOARD_HEIGHT; ++y)
                EXPECT_NE(b.board[x][y], Control::FINAL_CUBE);
    }
}

TEST_F(GrowthTest, TheLevelIndexCountsFromOne) {
    // The index is static and shared by all tests, so the old value is put back at the end.
    const int before = Control::levelIndex;
    Control::levelIndex = 1;
    EXPECT_EQ(Control::levelIndex, 1);
    Control::increaseLevelIndex();
    EXPECT_EQ(Control::levelIndex, 2);
    Control::levelIndex = before;
}

TEST_F(GrowthTest, TheRandomPathRunsFromTheFirstRowToTheLastWithinItsColumns) {
    int found = 0;
    for (int seed = 1; seed <= 60; ++seed) {
        Engine::Reset();
        Random::InitState(seed);
        auto* g = GameObject::Create("Gen")->AddComponent<Control>();
        g->cubeGreen = g->cubeGreen_2 = GameObject::CreateTemplate("Green");
        g->cubeFinal = GameObject::CreateTemplate("Final");
        // A seed may end without a path; those are skipped, and the check after the loop makes
        // sure that some seed did succeed.
        if (!g->generateRandomLevel()) continue;
        ++found;
        ASSERT_NE(g->endPoint, nullptr);
        EXPECT_EQ(g->endPoint->y, g->height - 1);
        int steps = 0;
        // Walks back along prev from the end to the first tile, which has none. steps counts the
        // links, so a path of 5 tiles gives 4 steps and 5 children.
        for (const Tile* t = g->endPoint; t->prev; t = t->prev, ++steps) {
            // Exactly one unit in x and y together means that neighbours share a side and no step
            // is diagonal.
            EXPECT_EQ(std::abs(t->x - t->prev->x) + std::abs(t->y - t->prev->y), 1);
            EXPECT_GE(t->prev->x, 0);
            EXPECT_LT(t->prev->x, g->width);
        }
        EXPECT_EQ(g->transform().childCount(), steps + 1);
        EXPECT_EQ(g->playerStartPos.y, 0.0f);
    }
    EXPECT_GT(found, 0);
    Engine::Reset();
}
