// The hint for stuck players: the step it shows is the first step of a shortest way from where
// the character stands, following it from the start finishes in the fewest steps, it is offered
// after the third restart (or on H), waits for the next rest and leaves the record alone.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/ui/Button.h"
#include "flow/MenuControl.h"
#include "level/LevelSolver.h"
#include "scenes/LevelHint.h"

using namespace zem;
using namespace zem::testing;

namespace {

// Blocks across the middle, a portal pair and a trampoline: more than one way, and a way that
// counts a step the player does not swipe.
const char* kBoard =
    "stars 6 9\n"
    "board\n"
    "  #  #  #  #  #  F\n"
    "  #  B  B  B  B  #\n"
    "  #  #  P1 #  #  #\n"
    "  S  T  #  #  P1 #\n"
    "end\n";

class LevelHintTest : public LevelFixture {
  protected:
    scenes::LevelHint* Hint() {
        auto hints = GameObject::FindObjectsOfType<scenes::LevelHint>();
        return hints.empty() ? nullptr : hints.front();
    }
    void PressH() {
        Input::FeedKeyDown(KeyCode::H);
        Engine::Get().Step(1 / 60.f);
        Input::FeedKeyUp(KeyCode::H);
        Engine::Get().Step(1 / 60.f);
    }
    // Asks for a hint and waits for it; the step it shows.
    std::pair<int, int> AskHint() {
        scenes::LevelHint* hint = Hint();
        const float asked = Time::time;
        PressH();
        EXPECT_TRUE(RunUntil([&] { return !hint->waiting && hint->shownAt >= asked; }, 5.0f));
        EXPECT_TRUE(hint->shownStep);
        return hint->shownStep.value_or(std::pair<int, int>{0, 0});
    }
    // Fewest steps still to go from `w`.
    static int Remaining(const scenes::SolverWorld& w) {
        auto walk = scenes::ShortestWalkFrom(w);
        return walk ? walk->steps : -1;
    }
};

TEST_F(LevelHintTest, TheArrowShowsTheFirstStepOfAShortestWayFromHere) {
    Load(kBoard);
    scenes::LevelHint* hint = Hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->offered());
    // Wander off first: up the left column and back down one.
    scenes::SolverWorld here = scenes::StartWorld(level_);
    for (auto [dx, dz] : {std::pair{0, 1}, std::pair{0, 1}, std::pair{0, -1}}) {
        StepAndSettle(dx, dz);
        here = *scenes::SolverStep(here, dx, dz);
    }
    Run(0.5f);
    const Game before = *Game::Get();
    const auto [dx, dz] = AskHint();
    EXPECT_TRUE(hint->offered());
    ASSERT_TRUE(hint->arrow->activeSelf());
    // The arrow lies on the board beside the character, pointing the way.
    const Vector3 at = hint->arrow->transform().position();
    EXPECT_NEAR(at.x, Board().x + 0.72f * dx, 1e-3f);
    EXPECT_NEAR(at.z, Board().z + 0.72f * dz, 1e-3f);
    const Vector3 along = hint->arrow->transform().rotation() * Vector3::right();
    EXPECT_NEAR(along.x, float(dx), 1e-3f);
    EXPECT_NEAR(along.z, float(dz), 1e-3f);
    // A first step of a shortest way: what it counts plus what is left after it is what was left.
    auto next = scenes::SolverStep(here, dx, dz);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->steps - here.steps + Remaining(*next), Remaining(here));
    EXPECT_EQ(hint->CurrentWorld()->Key(), here.Key());
    // Nothing in the record changed; the arrow fades out after two seconds.
    EXPECT_TRUE(*Game::Get() == before);
    Run(scenes::LevelHint::kArrowSeconds - 0.2f);
    EXPECT_TRUE(hint->arrow->activeSelf());
    Run(0.2f + scenes::LevelHint::kFadeSeconds + 0.1f);
    EXPECT_FALSE(hint->arrow->activeSelf());
}

TEST_F(LevelHintTest, FollowingHintsFromTheStartFinishesInTheFewestSteps) {
    Load(kBoard);
    auto shortest = scenes::ShortestSolution(level_);
    ASSERT_TRUE(shortest);
    const std::string finished = Game::Key000(Game::LEVEL_FINISHED, 7);
    int swipes = 0;
    while (!Game::Get()->GetBoolForKey(finished) && swipes < 20) {
        ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled && !touch->blocked; }, 5.0f));
        Run(0.3f);
        const auto [dx, dz] = AskHint();
        Step(dx, dz);
        ++swipes;
        RunUntil([&] { return Game::Get()->GetBoolForKey(finished) || touch->touchEnabled; }, 5.0f);
    }
    ASSERT_TRUE(RunUntil([&] { return Game::Get()->GetBoolForKey(finished); }, 5.0f));
    EXPECT_EQ(touch->movesDone, *shortest);
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 7)), 3);
}

TEST_F(LevelHintTest, WaitsForTheNextRestWhileATileSequenceRuns) {
    // The destroyer holds input from the landing until the wall explodes (0.7 s).
    Load("stars 3 5\nboard\n S D W F\nend\n");
    scenes::LevelHint* hint = Hint();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return !touch->touchEnabled; }, 1.0f));
    PressH();
    EXPECT_TRUE(hint->waiting);
    EXPECT_FALSE(touch->touchEnabled);
    EXPECT_FALSE(hint->arrow->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return hint->arrow->activeSelf(); }, 2.0f));
    EXPECT_TRUE(touch->touchEnabled);
    EXPECT_EQ(hint->shownStep, (std::pair<int, int>{1, 0}));  // on over the shot wall's field
}

TEST_F(LevelHintTest, OfferedAfterTheThirdRestartInARowOrAtOnceWithH) {
    // A level without a number: every restart builds it again from the same data.
    scenes::LevelError err;
    level_ = *scenes::ParseLevel(kBoard, "draft", err);
    Engine::Get().ReplaceScene("draft", -1, [this] { scenes::BuildLevel(level_); });
    ASSERT_FALSE(Hint()->offered());
    for (int restart = 1; restart <= 3; ++restart) {
        ASSERT_TRUE(RunUntil([&] { return MenuControl::instance != nullptr; }, 2.0f));
        MenuControl::instance->levelRestart();
        Run(2.0f);
        scenes::LevelHint* hint = Hint();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->offered(), restart >= 3) << "after restart " << restart;
        EXPECT_EQ(MenuControl::RestartsInARow(Engine::Get().activeScene().name), restart);
    }
    // Another level counts anew; H offers it there at once.
    Load(kBoard, 8);
    EXPECT_FALSE(Hint()->offered());
    PressH();
    EXPECT_TRUE(Hint()->offered());
    // The button asks for the hint as H does.
    Hint()->button->onClick.Invoke();
    EXPECT_TRUE(Hint()->waiting || Hint()->shownStep);
}

}  // namespace
