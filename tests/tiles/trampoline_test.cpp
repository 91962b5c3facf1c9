// Trampolines: the landing target, chains of trampolines, the jump into the void and its undo,
// the pooled bursts; and the solver's rule.
#include "LevelFixture.h"
#include "engine/anim/Animator.h"
#include "level/LevelSolver.h"
#include "scenery/ObjectPool.h"
#include "tiles/trampoline/TrampolinControl.h"

using namespace zem;
using namespace zem::testing;

namespace {

int Count(const std::string& clip) {
    int n = 0;
    for (const SoundEvent& e : AudioEngine::Recorded()) n += e.clip == clip;
    return n;
}

std::vector<GameObject*> ActiveBursts() {
    return GameObject::FindGameObjectsWithTag("JumpEffectEmitter");
}

using TrampolineTest = LevelFixture;

}  // namespace

// From x = 4 east onto a trampoline at x = 5: strength 1, 2 or 3 lands on x = 6, 7 or 8 at the
// container's height; the jump is no step of its own and undo goes back to x = 4.
TEST_F(TrampolineTest, TargetIsStrengthFieldsOnAlongTheMove) {
    for (int strength : {1, 2, 3}) {
        SCOPED_TRACE(strength);
        Load("stars 9 12\nboard\n . . . . . . . . F\n . . . . S T # # #\nend\nat 5 0 strength=" +
             std::to_string(strength) + "\n");
        const Vector3 start = Board();
        ASSERT_EQ(start, Vector3(4, 1, 0));
        Step(1, 0);
        ASSERT_TRUE(RunUntil([&] { return Board().x > 5.5f; }, 1.0f));
        EXPECT_EQ(Board(), Vector3(float(5 + strength), 1, 0));
        EXPECT_TRUE(touch->anim->GetBool("TrampolinJump"));  // onto a plain field
        EXPECT_FALSE(touch->touchEnabled);
        ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 1.5f));
        EXPECT_EQ(touch->movesDone, 1);
        EXPECT_EQ(UndoDepth(), 1u);
        EXPECT_EQ(Count("jump"), 1);
        ActionManager::Get()->UndoAction();
        Run(0.15f);
        EXPECT_EQ(Board(), start);
        AudioEngine::ClearRecorded();
    }
}

// A trampoline that lands on another: the jump-to-trampoline plays, and the second one throws
// on in the same direction (from the first one's position, kept as the last position).
// Each takes a burst from the pool, switched off 2 s after its own start.
TEST_F(TrampolineTest, ChainsThrowOnInTheSameDirectionWithPooledBursts) {
    Load("stars 9 12\nboard\n . . . . . . F\n S T . T . # #\nend\n");
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return Board().x > 2.5f; }, 1.0f));
    EXPECT_EQ(Board(), Vector3(3, 1, 0));
    EXPECT_TRUE(touch->anim->GetBool("TrampolinJumpToTrampolin"));
    const float firstBurst = Time::time;
    ASSERT_EQ(ActiveBursts().size(), 1u);
    GameObject* burst1 = ActiveBursts()[0];
    EXPECT_EQ(burst1->transform().position(), Vector3(1, 1, 0));
    ASSERT_TRUE(RunUntil([&] { return Board().x > 4.5f; }, 1.5f));
    EXPECT_EQ(Board(), Vector3(5, 1, 0));
    EXPECT_TRUE(touch->anim->GetBool("TrampolinJump"));
    ASSERT_EQ(ActiveBursts().size(), 2u);
    GameObject* burst2 = ActiveBursts()[0] == burst1 ? ActiveBursts()[1] : ActiveBursts()[0];
    EXPECT_NE(burst2, burst1);  // the next one of the ring
    EXPECT_EQ(burst2->transform().position(), Vector3(3, 1, 0));
    const float secondBurst = Time::time;
    ASSERT_TRUE(RunUntil([&] { return !burst1->activeSelf(); }, 3.0f));
    EXPECT_NEAR(Time::time - firstBurst, 2.0f, 2 / 60.f);
    EXPECT_TRUE(burst2->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !burst2->activeSelf(); }, 3.0f));
    EXPECT_NEAR(Time::time - secondBurst, 2.0f, 2 / 60.f);
    EXPECT_TRUE(touch->touchEnabled);
    EXPECT_EQ(touch->movesDone, 1);
    EXPECT_EQ(Count("jump"), 2);
}

// Nothing at the target: the character is put one field behind the trampoline, the death jump
// plays, and its end undoes the step onto the trampoline.
TEST_F(TrampolineTest, JumpIntoTheVoidLandsBehindAndIsUndone) {
    Load("stars 9 12\nboard\n . . . . F\n # S T . .\nend\n");
    const Vector3 start = Board();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->anim->GetBool("TrampolinJumpToDeath"); }, 1.0f));
    EXPECT_EQ(Board(), Vector3(1, 1, 0));  // one behind the trampoline at x = 2
    EXPECT_FALSE(touch->touchEnabled);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 2.0f));
    Run(0.15f);
    EXPECT_EQ(Board(), start);
    EXPECT_EQ(UndoDepth(), 0u);
}

TEST(TrampolineSolver, JumpsAreFreeChainAndTheVoidIsRefused) {
    using namespace zem::scenes;
    LevelError err;
    auto chain = ParseLevel("stars 1 2\nboard\n S T . T . F\nend\n", "t", err);
    ASSERT_TRUE(chain) << err.ToString();
    auto next = SolverStep(StartWorld(*chain), 1, 0);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->x, 5);
    EXPECT_EQ(next->steps, 1);
    EXPECT_EQ(ShortestSolution(*chain), 1);
    auto far = ParseLevel("stars 1 2\nboard\n S T . . F\nend\nat 1 0 strength=3\n", "t", err);
    ASSERT_TRUE(far);
    EXPECT_EQ(ShortestSolution(*far), 1);
    auto gap = ParseLevel("stars 1 2\nboard\n . . . F\n S T . .\nend\n", "t", err);
    ASSERT_TRUE(gap);
    EXPECT_FALSE(SolverStep(StartWorld(*gap), 1, 0));
    for (const char* bad : {"0", "9", "two", "-1"}) {
        EXPECT_FALSE(ParseLevel(
            std::string("stars 1 2\nboard\n S T F\nend\nat 1 0 strength=") + bad + "\n", "t", err))
            << bad;
    }
}
