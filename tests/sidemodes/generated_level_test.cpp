// The generated boards: every board shown can be played to its goal, and the goal brings the
// next board; the secret fields of the start board lead into the side modes.
#include "SideModeFixture.h"
#include "board/LevelEntryExit.h"
#include "engine/ui/Text.h"
#include "level/LevelSolver.h"

namespace zem::testing {
namespace {

using Control = LevelGeneratorControl;

// Grows each seed's board twice from the same random state: once unchecked, to count the growths
// that cannot be played, and once through Generate() with the check, which must end in a playable
// board.
TEST(GeneratedBoards, EveryBoardOfTwoHundredSeedsCanBePlayedToItsGoal) {
    int unplayableGrowths = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        Random::InitState(seed);
        Control raw;
        raw.GrowBoard();
        if (!scenes::GeneratedBoardSolvable(raw.board)) ++unplayableGrowths;

        // Seeding again puts the second generator at the same starting point as the raw growth, so
        // a rejected seed is one where Generate() has to draw on.
        Random::InitState(seed);
        Control gen;
        gen.boardCheck = scenes::GeneratedBoardSolvable;
        ASSERT_TRUE(gen.Generate()) << "seed " << seed;
        auto level = scenes::GeneratedBoardLevel(gen.board);
        ASSERT_TRUE(level) << "seed " << seed << ": no start";
        EXPECT_EQ(level->width, Control::BOARD_WIDTH);
        EXPECT_EQ(level->depth, Control::BOARD_HEIGHT);
        EXPECT_TRUE(scenes::ShortestSolution(*level)) << "seed " << seed;
    }
    // The growth alone leaves some boards without a start or with the way knocked out by a
    // bumper: those are the ones drawn again.
    EXPECT_GT(unplayableGrowths, 0);
}

// Looks the generator and the label up in the scene loaded at that moment; pointers from before a
// reload must not be used after it.
class GeneratedLevelTest : public SideModeFixture {
  protected:
    Control* Generator() const { return GameObject::FindObjectOfType<Control>(); }
    // Without a label this returns an empty text, so a comparison with "01" fails instead of
    // crashing.
    std::string Plate() const {
        for (Text* t : GameObject::FindObjectsOfType<Text>())
            if (t->gameObject()->name == "LevelLabel") return t->text;
        return "";
    }
};

TEST_F(GeneratedLevelTest, TheSolversWayReachesTheGoalAndTheSceneComesBackWithANewBoard) {
    for (int seed : {3, 17, 42, 64, 99, 123, 150, 200}) {
        Random::InitState(seed);
        // The round before left the index at 2, which would show as "02" on the plate and satisfy
        // the wait for the goal at once.
        LevelGeneratorControl::levelIndex = 1;
        ASSERT_NO_FATAL_FAILURE(Open(scenes::kGeneratedLevelScene));
        Control* gen = Generator();
        ASSERT_NE(gen, nullptr);
        EXPECT_EQ(Plate(), "01");
        // A copy, because the generator it comes from goes away when the goal reloads the scene.
        const Control::Board first = gen->board;
        // The cell's x and y become world x and z; the character stands at height 1.
        const Vector2 s = gen->StartCell();
        EXPECT_EQ(Holder(), Vector3(s.x, 1, s.y));

        auto level = scenes::GeneratedBoardLevel(first);
        ASSERT_TRUE(level);
        auto walk = scenes::ShortestWalk(*level);
        ASSERT_TRUE(walk);
        // Leaves out the last move: on the goal the scene changes instead of giving input back. Of
        // five moves, four are settled here and the fifth is only keyed below.
        for (size_t i = 0; i + 1 < walk->moves.size(); ++i) {
            ASSERT_TRUE(StepAndSettle(walk->moves[i].first, walk->moves[i].second))
                << "seed " << seed << " move " << i;
            Run(0.8f);  // a bumper's knock-out settles
        }
        Key(KeyFor(walk->moves.back().first, walk->moves.back().second));
        ASSERT_TRUE(RunUntil([] { return LevelGeneratorControl::levelIndex == 2; }, 4.0f))
            << "seed " << seed << ": the goal did not take the character, at " << Holder().x << ","
            << Holder().z;
        Run(0.2f);
        Control* next = Generator();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(Scene(), scenes::kGeneratedLevelScene);
        EXPECT_EQ(Plate(), "02");
        EXPECT_TRUE(next->board != first) << "seed " << seed;
        EXPECT_TRUE(scenes::GeneratedBoardSolvable(next->board));
        // The fixture's player and touch still point into the old scene until they are looked up
        // again.
        FindPlayer();
        ASSERT_NE(player, nullptr);
    }
    // Generated boards are no levels of the record.
    EXPECT_FALSE(SaveFileWritten());
}

TEST_F(GeneratedLevelTest, ARestartOrAnotherVisitBeforeTheFinishPlaysTheSameBoard) {
    Random::InitState(7);
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kGeneratedLevelScene));
    const Control::Board first = Generator()->board;
    int loads = 0;
    // Added after the first Open, so only the restart counts.
    Engine::Get().sceneLoaded.Add(&loads, [&loads](const zem::Scene&) { ++loads; });
    // Finds the character anew on each call, since the fixture's pointers belong to the scene
    // being replaced. The load count is needed too: the old character still takes input just after
    // the key and would end the wait too early.
    auto opened = [&loads] {
        GameObject* p = GameObject::FindWithTag("Player");
        auto* t = p ? p->GetComponent<TouchControl>() : nullptr;
        return loads == 1 && t && t->touchEnabled;
    };

    // The restart button (the R key).
    Key(KeyCode::R);
    ASSERT_TRUE(RunUntil(opened, 5.0f)) << "no reload";
    Engine::Get().sceneLoaded.Remove(&loads);
    FindPlayer();
    EXPECT_TRUE(Generator()->board == first);
    // No draws shows that the board was taken over as kept, not grown again to the same result.
    EXPECT_EQ(Generator()->draws, 0);
    EXPECT_EQ(Plate(), "01");

    // Coming back from elsewhere before finishing it: the same board still.
    ASSERT_NO_FATAL_FAILURE(Open("StartScene"));
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kGeneratedLevelScene));
    EXPECT_TRUE(Generator()->board == first);
}

TEST_F(GeneratedLevelTest, TheStartBoardsSecretFieldsOpenTheSideModes) {
    struct Case {
        std::vector<std::pair<int, int>> way;  // from the start field (3, 2)
        const char* scene;
    };
    // The first way runs (2, 2), (1, 2), (1, 1) to the secret field (0, 1), the second (4, 2), (5,
    // 2) to (6, 2).
    const Case cases[] = {
        {{{-1, 0}, {-1, 0}, {0, -1}, {-1, 0}}, scenes::kInvadersScene},
        {{{1, 0}, {1, 0}, {1, 0}}, scenes::kGeneratedLevelScene},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, as the ways count from the start field and the case before
        // ended in another scene.
        ASSERT_NO_FATAL_FAILURE(Open("StartScene"));
        for (size_t i = 0; i + 1 < c.way.size(); ++i)
            ASSERT_TRUE(StepAndSettle(c.way[i].first, c.way[i].second));
        // The fields on the way must not open anything; only the last step may change the scene.
        EXPECT_EQ(Scene(), "StartScene");
        Key(KeyFor(c.way.back().first, c.way.back().second));
        ASSERT_TRUE(RunUntil([&c, this] { return Scene() == c.scene; }, 3.0f)) << c.scene;
        EXPECT_EQ(GameModeManager::Get()->CurrentMode(), GameModeManager::GameMode::DEFAULT);
    }
}

}  // namespace
}  // namespace zem::testing
