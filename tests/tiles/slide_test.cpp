// Slide tiles: the glide, its duration, the onward roll and its undo checkpoint, special
// targets, two slides in line, and hovering off into nothing.
#include <cmath>

#include "LevelFixture.h"
#include "TileTestSupport.h"
#include "board/PlayerAnimationController.h"
#include "level/LevelSolver.h"
#include "tiles/breakable/BrokenCubeControl.h"
#include "tiles/slide/SlideCubeControl.h"

using namespace zem;
using namespace zem::testing;

namespace {

using SlideTest = LevelFixture;

// Slide tile at x = 1, a gap of three, a field at x = 5 and one behind it.
const char* kGap = "stars 3 5\nboard\n S SL . . . # # F\nend\n";

PlayerAnimationController* Pac(GameObject* player) {
    return player->GetComponent<PlayerAnimationController>();
}

}  // namespace

TEST(SlideRules, GlideDurationSpeedsUpOnLongGlides) {
    struct Case {
        float units, seconds;
    };
    const Case cases[] = {{1, 0.2185f}, {3, 0.5865f}, {4, 0.736f}, {10, 1.15f}, {12, 1.38f}};
    for (const Case& c : cases)
        EXPECT_NEAR(SlideCubeControl::GlideDuration(c.units, 0.23f), c.seconds, 1e-4f) << c.units;
}

TEST_F(SlideTest, GlidesOverTheGapEasingInThenRollsOn) {
    Load(kGap);
    const Vector3 start = Board();
    Step(1, 0);
    // The roll onto the slide tile ends with the landing check that launches the glide.
    ASSERT_TRUE(RunUntil([&] { return Pac(player)->HoverCube->activeSelf(); }, 1.0f));
    EXPECT_FALSE(Pac(player)->baseRenderer->activeSelf());
    EXPECT_TRUE(Pac(player)->SlideCube->activeSelf());
    const float launched = Time::time;
    auto* slide = NamedAt("SlideField", 1, 0)->GetComponent<SlideCubeControl>();
    EXPECT_NEAR(slide->animDuration, 0.736f, 1e-4f);
    EXPECT_FALSE(slide->_hitSpecialCube);
    // Slow start: after a quarter of the time it has covered far less than a quarter.
    Run(0.736f / 4);
    const float quarter = Board().x - (start.x + 1);
    EXPECT_GT(quarter, 0.0f);
    EXPECT_LT(quarter, 0.4f);
    ASSERT_TRUE(RunUntil([&] { return Board().x >= 5.0f - 1e-4f; }, 1.0f));
    EXPECT_NEAR(Time::time - launched, 0.736f, 2 / 60.f);
    // Momentum: one more roll, counted, without an entry of its own.
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 1.0f));
    EXPECT_EQ(Board(), start + Vector3(6, 0, 0));
    EXPECT_EQ(touch->movesDone, 2);
    EXPECT_EQ(UndoDepth(), 1u);
    EXPECT_TRUE(Pac(player)->baseRenderer->activeSelf());
    EXPECT_FALSE(Pac(player)->HoverCube->activeSelf());
    EXPECT_EQ(TimesPlayed("slide"), 1);
}

TEST_F(SlideTest, UndoAfterTheRollOnGoesBackBeforeTheSlide) {
    Load(kGap);
    const Vector3 start = Board();
    StepAndSettle(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled && Board().x > 5.5f; }, 3.0f));
    auto* entry = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->appendedActions);
    ASSERT_EQ(entry->appendedActions->size(), 1u);
    // The checkpoint is the landing field of the glide.
    auto* checkpoint = dynamic_cast<MoveAction*>(entry->appendedActions->front().get());
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(checkpoint->fromPos, start + Vector3(5, 0, 0));
    ActionManager::Get()->UndoAction();
    Run(0.3f);
    EXPECT_EQ(Board(), start);
    EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(SlideTest, NoRollOnWhenTheFieldBeyondIsMissing) {
    Load("stars 2 4\nboard\n . . . . F\n S SL . . #\nend\n");
    const Vector3 start = Board();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled && Board().x > 3.9f; }, 3.0f));
    EXPECT_EQ(Board(), start + Vector3(4, 0, 0));
    EXPECT_EQ(touch->movesDone, 1);  // the roll on was refused
    auto* entry = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->appendedActions && !entry->appendedActions->empty());
}

TEST_F(SlideTest, ASpecialTargetIsActivatedInsteadOfRollingOn) {
    Load("stars 3 5\nboard\n S SL . BR # F\nend\n");
    AudioEngine::ClearRecorded();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled && Board().x > 2.9f; }, 3.0f));
    EXPECT_NEAR(Board().x, 3.0f, 1e-4f);
    EXPECT_EQ(touch->movesDone, 1);
    auto* tile = NamedAt("BreakableTile", 3, 0)->GetComponent<BrokenCubeControl>();
    EXPECT_TRUE(tile->triggered);
    EXPECT_EQ(TimesPlayed("crack"), 1);
}

TEST_F(SlideTest, ASecondSlideIsSkippedWhenAFieldLiesRightBehindIt) {
    Load("stars 3 5\nboard\n S SL . SL # . F\nend\n");
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return Pac(player)->HoverCube->activeSelf(); }, 1.0f));
    auto* slide = NamedAt("SlideField", 1, 0)->GetComponent<SlideCubeControl>();
    EXPECT_EQ(slide->_hitCube.get(), NamedAt("RegularField", 4, 0));
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 3.0f));
    EXPECT_NEAR(Board().x, 4.0f, 1e-4f);  // over the second slide; the roll on is refused
}

TEST_F(SlideTest, ASecondSlideWithNothingBehindItLaunchesAgain) {
    Load("stars 3 5\nboard\n S SL . SL . . # # F\nend\n");
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 5.0f));
    // Onto the second slide tile (special, activated), glided on to x = 6 and rolled to F.
    EXPECT_NEAR(Board().x, 7.0f, 1e-4f);
    EXPECT_EQ(touch->movesDone, 2);
}

TEST_F(SlideTest, AnEmptyLineHoversToDeathAndTakesTheStepBack) {
    Load("stars 2 4\nboard\n # F\n S SL\nend\n");
    const Vector3 start = Board();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return Pac(player)->SlideCube->activeSelf(); }, 1.0f));
    const float launched = Time::time;
    EXPECT_FALSE(Pac(player)->HoverCube->activeSelf());
    auto* anim = Pac(player)->SlideCube->GetComponent<Animator>();
    Run(0.2f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("ToDeath"));
    EXPECT_EQ(Board(), start + Vector3(1, 0, 0));  // the container itself stays put
    ASSERT_TRUE(RunUntil([&] { return !Pac(player)->SlideCube->activeSelf(); }, 2.0f));
    EXPECT_NEAR(Time::time - launched, 1.25f, 2 / 60.f);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 0.5f));
    Run(0.2f);
    EXPECT_EQ(Board(), start);
    EXPECT_EQ(UndoDepth(), 0u);
    EXPECT_EQ(touch->movesDone, 1);
    EXPECT_TRUE(Pac(player)->baseRenderer->activeSelf());
}

TEST(SlideSolver, GlidesRollsOnAndRefusesEmptyLines) {
    using namespace zem::scenes;
    struct Case {
        const char* board;
        std::optional<int> shortest;
    };
    const Case cases[] = {
        {"board\n S SL . . . # # F\nend\n", 3},       // onto the slide, roll on, one step
        {"board\n S SL . . . # F\nend\n", 2},         // the roll on reaches F
        {"board\n S SL . . . F\nend\n", 1},           // F is special: no roll on
        {"board\n . F\n S SL\nend\n", std::nullopt},  // hovering off gains nothing
        {"board\n S SL . B F\nend\n", std::nullopt},  // would end inside the block
    };
    for (const Case& c : cases) {
        LevelError err;
        auto level = ParseLevel(c.board, "t", err);
        ASSERT_TRUE(level) << err.ToString();
        EXPECT_EQ(ShortestSolution(*level), c.shortest) << c.board;
    }
    LevelError err;
    EXPECT_FALSE(ParseLevel("board\n S SL F\nend\nat 1 0 duration=-1\n", "t", err));
    EXPECT_EQ(err.reason, "duration is a number of seconds above 0");
}
