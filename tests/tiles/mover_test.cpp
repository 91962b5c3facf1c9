// Mover fields: the roll with the character on board, ending at height 0; the blocked mover;
// what undo does (and does not) take back; the facing yaws; and the solver's rule.
#include "LevelFixture.h"
#include "board/CubeControl.h"
#include "engine/physics/BoxCollider.h"
#include "level/LevelSolver.h"
#include "tiles/mover/MoveCubeControl.h"

using namespace zem;
using namespace zem::testing;

namespace {

MoveCubeControl* Mover() {
    return GameObject::FindObjectOfType<MoveCubeControl>();
}
Transform* MoverField() {
    return Mover()->transform().parent();
}

using MoverTest = LevelFixture;

}  // namespace

TEST(MoverRules, RollYawsFollowThePlayersFacing) {
    struct Case {
        Vector3 dir;
        float yaw;
    };
    const Case cases[] = {
        {{-1, 0, 0}, 0}, {{1, 0, 0}, 180}, {{0, 0, -1}, 270}, {{0, 0, 1}, 90}, {{0, 0, 3}, 90}};
    for (const Case& c : cases) {
        const Quaternion q = MoveCubeControl::rotateGOTo(c.dir);
        EXPECT_TRUE(q == Quaternion::Euler(0, c.yaw, 0)) << c.dir.x << "," << c.dir.z;
        // The roll's local -x points along the move.
        EXPECT_EQ(q * Vector3(-1, 0, 0), c.dir.normalized());
    }
    const Quaternion off = MoveCubeControl::rotateGOTo({1, 0, 1});
    EXPECT_EQ(off.x, 0.0f);
    EXPECT_EQ(off.y, 0.0f);
    EXPECT_EQ(off.z, 0.0f);
    EXPECT_EQ(off.w, 0.0f);
}

// East onto a mover with void ahead: the field rolls one place on with the character riding
// (the container is the field's child during the roll), lands at height 0, and input comes
// back when the roll animation ends, with the container back under the level root.
TEST_F(MoverTest, RollCarriesTheCharacterOnAndEndsAtHeightZero) {
    Load("stars 3 5\nboard\n . . . F\n S R . #\nend\n");
    Transform* field = MoverField();
    Transform* root = container->transform().parent();
    // Lifted a little: the roll still ends at height 0.
    field->SetPosition({1, 0.25f, 0});
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return container->transform().parent() != root; }, 1.0f))
        << "the character never boarded";
    const float boarded = Time::time;
    EXPECT_EQ(field->position(), Vector3(2, 0, 0));
    EXPECT_EQ(container->transform().parent(), &Mover()->transform());
    EXPECT_FALSE(touch->touchEnabled);
    ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 1.5f));
    EXPECT_NEAR(Time::time - boarded, 0.45f, 2.5f / 60.f);  // the roll clip's length
    EXPECT_EQ(container->transform().parent(), root);
    EXPECT_EQ(field->position(), Vector3(2, 0, 0));
    EXPECT_TRUE(field->rotation() == Quaternion::identity());  // turned back after the roll
    EXPECT_EQ(Mover()->transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_NEAR(Board().x, 2.0f, 1e-5f);
    EXPECT_NEAR(Board().z, 0.0f, 1e-5f);
    EXPECT_EQ(touch->movesDone, 1);

    // On from there: the next field is solid, so the character walks on to it.
    StepAndSettle(1, 0);
    EXPECT_NEAR(Board().x, 3.0f, 1e-5f);
}

// A field (or a block's field) ahead takes the place: no roll, input back at once.
TEST_F(MoverTest, ATakenPlaceAheadBlocksTheRoll) {
    for (const char* level : {"stars 3 5\nboard\n . . . F\n S R # #\nend\n",
                              "stars 3 5\nboard\n . . # F\n S R B .\nend\n"}) {
        SCOPED_TRACE(level);
        Load(level);
        Step(1, 0);
        ASSERT_TRUE(RunUntil(
            [this] { return Mover()->GetComponent<Animator>()->GetBool("Activate"); }, 1.0f));
        EXPECT_TRUE(touch->touchEnabled);
        EXPECT_FALSE(Mover()->GetComponent<CubeControl>()->isMoveAnimationActivated);
        Run(0.6f);
        EXPECT_EQ(MoverField()->position(), Vector3(1, 0, 0));
        EXPECT_EQ(Board(), Vector3(1, 1, 0));
    }
}

// Nothing of the roll is recorded: undo takes the character back to where it stepped from,
// and the rolled field stays where it went.
TEST_F(MoverTest, UndoLeavesTheRolledFieldWhereItWent) {
    Load("stars 3 5\nboard\n # . . F\n S R . #\nend\n");
    StepAndSettle(1, 0);
    ASSERT_EQ(MoverField()->position(), Vector3(2, 0, 0));
    EXPECT_EQ(UndoDepth(), 1u);
    auto* entry = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->appendedActions && !entry->appendedActions->empty());
    ActionManager::Get()->UndoAction();
    Run(0.2f);
    EXPECT_EQ(Board(), Vector3(0, 1, 0));
    EXPECT_EQ(MoverField()->position(), Vector3(2, 0, 0));
}

TEST(MoverSolver, RollsIntoTheVoidWithTheCharacter) {
    scenes::LevelError err;
    auto level = scenes::ParseLevel("board\n S R . F\nend\n", "t", err);
    ASSERT_TRUE(level) << err.ToString();
    auto after = scenes::SolverStep(scenes::StartWorld(*level), 1, 0);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x, 2);
    EXPECT_EQ(*after->CellAt(2, 0), "R");
    EXPECT_EQ(after->CellAt(1, 0), nullptr);
    EXPECT_EQ(scenes::ShortestSolution(*level), 2);
    auto blocked = scenes::ParseLevel("board\n S R # F\nend\n", "t", err);
    ASSERT_TRUE(blocked);
    auto stay = scenes::SolverStep(scenes::StartWorld(*blocked), 1, 0);
    ASSERT_TRUE(stay);
    EXPECT_EQ(stay->x, 1);
    EXPECT_EQ(scenes::ShortestSolution(*blocked), 3);
}
