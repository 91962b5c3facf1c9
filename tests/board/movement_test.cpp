// Swipes, steps, refusals, the landing contract and undo on small levels.
#include "LevelFixture.h"
#include "board/Cube.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"

using namespace zem;
using namespace zem::testing;

namespace {

// The last text row is the lowest z and S stands at x 0, z 0 here, so the column runs S (z 0), two
// plain fields, then F (z 3). The tests that call FieldAt(0, 0) and FieldAt(0, 1) rely on that.
const char* kLine = "board\n F\n #\n #\n S\nend\nstars 3 5\n";
// S sits in the middle row, so the way to F is one step in +x, one in +z and one more in +x.
const char* kCorner = "stars 4 6\nboard\n . # F\n S # .\n # # .\nend\n";

// A tile that records the contract calls it gets.
class ProbeCube : public Cube {
    // A test adds the probe to a field that Load has already built, then reads back what the
    // landing and leaving code did to it.
    ZEM_COMPONENT(ProbeCube)
  public:
    // Handed back by activate(). With false the player does not get input back after landing.
    bool result = true;
    int activations = 0;
    int deactivations = 0;
    // Game time of the latest deactivate(); -1 until the first one, which no real time can equal.
    float lastDeactivateAt = -1;
    Vector3 comingFrom;
    bool activate(GameObject*, Vector3 from) override {
        ++activations;
        comingFrom = from;
        return result;
    }
    void deactivate() override {
        ++deactivations;
        lastDeactivateAt = Time::time;
    }
};

// Finds a field by its collider, its layer and its exact place at height 0. It returns the first
// match, or nullptr when the spot is void or the field has been destroyed, so callers that use the
// result directly need a level with a field there.
GameObject* FieldAt(int x, int z) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->GetComponent<BoxCollider>() && go->layer() == 8 &&
            go->transform().position() == Vector3(float(x), 0, float(z)))
            return go;
    return nullptr;
}

using MovementTest = LevelFixture;
}  // namespace

TEST(SwipeRules, ThresholdIsAQuarterInch) {
    // 440 dots per inch give 440 / 4 = 110 px.
    EXPECT_FLOAT_EQ(TouchControl::SwipeThreshold(440, 1080), 110.0f);
    // With a density of 0 there is no inch to measure, so the threshold comes from the second
    // argument instead: 1080 * 0.09 = 97.2.
    EXPECT_FLOAT_EQ(TouchControl::SwipeThreshold(0, 1080), 97.2f);
}

TEST(SwipeRules, DirectionTableAfterTheQuarterTurn) {
    struct Case {
        Vector2 screen;
        bool invaders;
        Vector2 step;
        float facing;
    };
    const float d = 0.70710678f;
    const Case cases[] = {
        {{1, 0}, false, {1, 0}, 180},     // right: +x
        {{0, 1}, false, {-1, 0}, 0},      // up: -x
        {{0, -1}, false, {1, 0}, 180},    // down: +x
        {{-1, 0}, false, {-1, 0}, 0},     // left: -x
        {{d, d}, false, {0, 1}, 90},      // up-right: +z
        {{-d, -d}, false, {0, -1}, 270},  // down-left: -z
        {{1, 0}, true, {1, 0}, 180},      // invaders: right is +x
        {{0, 1}, true, {0, 1}, 90},       // invaders: up is +z
    };
    for (const Case& c : cases) {
        Vector2 v = c.screen.normalized();
        // ResolveDirection expects a vector that is already turned, so the test turns it by 45
        // degrees itself. Screen right (1, 0) becomes about (0.71, 0.71) and must still give +x;
        // up-right (0.71, 0.71) becomes (0, 1) and gives +z. In the invaders rows the vector goes
        // in unturned.
        if (!c.invaders) {
            const float co = std::cos(Mathf::PI / 4), si = std::sin(Mathf::PI / 4);
            v = {v.x * co - v.y * si, v.x * si + v.y * co};
        }
        Vector2 step;
        // No row expects -1, so a call that leaves the facing unset fails the comparison below.
        float facing = -1;
        ASSERT_TRUE(TouchControl::ResolveDirection(v, step, facing));
        EXPECT_EQ(step, c.step) << c.screen.x << "," << c.screen.y;
        EXPECT_FLOAT_EQ(facing, c.facing);
    }
    // The unassigned lower sector (0.4 <= x < 0.6) goes to +x, mirroring the upper half.
    Vector2 step;
    float facing;
    TouchControl::ResolveDirection({0.5f, -0.8f}, step, facing);
    EXPECT_EQ(step, Vector2(1, 0));
}

TEST(SwipeRules, KeysStepAsTheBoardIsShown) {
    struct Case {
        KeyCode key;
        Vector2 step;
    };
    // Keys get no quarter turn: Up is +z here, while an upward swipe outside invaders is -x.
    const Case cases[] = {{KeyCode::Up, {0, 1}},    {KeyCode::W, {0, 1}},
                          {KeyCode::Right, {1, 0}}, {KeyCode::D, {1, 0}},
                          {KeyCode::Down, {0, -1}}, {KeyCode::S, {0, -1}},
                          {KeyCode::Left, {-1, 0}}, {KeyCode::A, {-1, 0}}};
    for (const Case& c : cases) {
        Vector2 step;
        float facing;
        ASSERT_TRUE(TouchControl::StepForKey(static_cast<int>(c.key), step, facing));
        EXPECT_EQ(step, c.step);
    }
    Vector2 step;
    float facing;
    // A key without a direction is reported through the return value, and the outputs are not
    // looked at.
    EXPECT_FALSE(TouchControl::StepForKey(static_cast<int>(KeyCode::Q), step, facing));
}

TEST_F(MovementTest, ASwipeStepsOneFieldAndCountsIt) {
    Load(kLine);
    const Vector3 start = Board();
    StepAndSettle(0, 1);
    EXPECT_EQ(Board(), start + Vector3(0, 0, 1));
    EXPECT_EQ(touch->movesDone, 1);
    EXPECT_EQ(UndoDepth(), 1u);
    auto* first = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
    ASSERT_NE(first, nullptr);
    // The action remembers where the step began, since that is where an undo has to bring the
    // player back.
    EXPECT_EQ(first->fromPos, start);
    // A short swipe does nothing, however long it is held.
    Input::FeedPointerDown({540, 960});
    // The press gets a frame of its own, so that the move after it is seen as a drag from that
    // point.
    Engine::Get().Step(1 / 60.f);
    Input::FeedPointerMove({540 + 60, 960 + 50});  // 78 px: under the 110 px threshold
    Run(1.0f);
    Input::FeedPointerUp({600, 1010});
    Run(0.1f);
    EXPECT_EQ(touch->movesDone, 1);
}

TEST_F(MovementTest, RefusedStepsLeaveNoTraceAndGiveInputBack) {
    Load(kLine);
    const Vector3 start = Board();
    Step(1, 0);  // void to the right
    // Looks early, while the balancing animation is still running: input has to be locked for that
    // time and come back when it ends.
    Run(0.05f);
    EXPECT_TRUE(touch->anim->GetBool("PreventFalling"));
    EXPECT_FALSE(touch->touchEnabled);
    EXPECT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 1.0f));
    EXPECT_EQ(Board(), start);
    EXPECT_EQ(touch->movesDone, 0);
    EXPECT_EQ(UndoDepth(), 0u);
    EXPECT_FALSE(touch->anim->GetBool("PreventFalling"));
}

TEST_F(MovementTest, ObstaclesAreRefusedWithAHop) {
    Load("stars 2 4\nboard\n # F\n S B\nend\n");
    // The obstacle B is directly right of S. Unlike the void, it is answered with the jump flag,
    // but it too adds no move and no undo entry.
    Step(1, 0);
    Run(0.05f);
    EXPECT_TRUE(touch->anim->GetBool("TriggerJump"));
    EXPECT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 1.0f));
    EXPECT_EQ(touch->movesDone, 0);
    EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(MovementTest, FieldLeftIsDeactivatedAQuarterSecondLater) {
    Load(kLine);
    GameObject* startField = FieldAt(0, 0);
    ASSERT_NE(startField, nullptr);
    auto* probe = startField->AddComponent<ProbeCube>();
    const float t0 = Time::time;
    Step(0, 1);
    // The first look, at 0.2 s, is before the quarter second is up; the second, at 0.4 s, is after
    // it and also shows that the call came once.
    Run(0.2f);
    EXPECT_EQ(probe->deactivations, 0);
    Run(0.2f);
    EXPECT_EQ(probe->deactivations, 1);
    // Accepts 0.25 s to about 0.32 s: two frames on top of the delay, give or take two more.
    EXPECT_NEAR(probe->lastDeactivateAt - t0, 0.25f + 2 / 60.f, 1 / 30.f);
}

TEST_F(MovementTest, AFieldDestroyedBeforeItsDeactivateIsSkipped) {
    Load(kLine);
    GameObject* startField = FieldAt(0, 0);
    startField->AddComponent<ProbeCube>();
    Step(0, 1);
    // Destroyed after the step has begun but before the 0.25 s are over, so the delayed call finds
    // its target gone.
    Destroy(startField);
    Run(0.5f);  // no crash, nothing to call
    EXPECT_EQ(FieldAt(0, 0), nullptr);
    EXPECT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 1.0f));
}

TEST_F(MovementTest, LandingActivatesTheTileAndItsResultGatesInput) {
    Load(kLine);
    auto* probe = FieldAt(0, 1)->AddComponent<ProbeCube>();
    probe->result = false;
    const Vector3 before = Board();
    Step(0, 1);
    Run(0.6f);
    EXPECT_EQ(probe->activations, 1);
    // The tile is told the position the player stood on before the step, not the one it landed on.
    EXPECT_EQ(probe->comingFrom, before);
    EXPECT_FALSE(touch->touchEnabled);  // the tile owns input now
    Step(0, 1);
    Run(0.5f);
    EXPECT_EQ(touch->movesDone, 1);  // swipes during its sequence are ignored
}

TEST_F(MovementTest, ThreeStepsThreeUndosWithGlidesAndGodMode) {
    Load(kCorner);
    const Vector3 start = Board();
    StepAndSettle(1, 0);
    StepAndSettle(0, 1);
    StepAndSettle(1, 0);
    EXPECT_EQ(touch->movesDone, 3);
    ASSERT_EQ(UndoDepth(), 3u);
    // The steps in reverse. The player ends at start + (2, 0, 1), so the first undo leads to (1,
    // 0, 1), the second to (1, 0, 0) and the third to the start.
    const Vector3 expected[] = {start + Vector3(1, 0, 1), start + Vector3(1, 0, 0), start};
    for (const Vector3& to : expected) {
        ActionManager::Get()->UndoAction();
        EXPECT_TRUE(touch->GodMode());
        // The glide is still under way after 0.05 s and over after 0.15 s; god mode has to cover
        // exactly that time.
        Run(0.05f);
        EXPECT_TRUE(touch->GodMode());
        EXPECT_NE(Board(), to);  // mid-glide
        Run(0.1f);
        EXPECT_EQ(Board(), to);
        EXPECT_FALSE(touch->GodMode());
    }
    EXPECT_EQ(UndoDepth(), 0u);
    ActionManager::Get()->UndoAction();  // only the sound
    Run(0.2f);
    EXPECT_EQ(Board(), start);
    int undoSounds = 0;
    for (const SoundEvent& e : AudioEngine::Recorded())
        if (e.clip == "undo") ++undoSounds;
    // Three undos that moved the player and one on the empty stack, which plays its sound as well.
    EXPECT_EQ(undoSounds, 4);
}

TEST_F(MovementTest, TrampolineJumpIntoTheVoidLandsBehindAndIsUndone) {
    Load("stars 2 4\nboard\n F\n #\n S\nend\n");
    const Vector3 start = Board();
    StepAndSettle(0, 1);  // onto the middle field, as if onto a trampoline
    const Vector3 s = Board();
    // The level is a single column, so both the target two fields to the right and the spot one
    // field to the left are void.
    touch->triggerTrampolinJump(s + Vector3(2, 0, 0));  // nothing over there
    Engine::Get().Step(1 / 60.f);
    EXPECT_EQ(Board(), s - Vector3(1, 0, 0));  // one behind, against the jump
    EXPECT_TRUE(touch->anim->GetBool("TrampolinJumpToDeath"));
    // The death jump ends with the undo of the step onto the trampoline.
    EXPECT_TRUE(RunUntil([&] { return Board() == start; }, 2.0f));
    EXPECT_TRUE(touch->touchEnabled);
    // The step onto the trampoline was the only entry, and the death jump has left none of its
    // own.
    EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(MovementTest, FallingOffRestartsTheLevel) {
    Load(kLine, 7);
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL), 7);  // set on entry
    // A handle turns false once its object is gone, where a plain pointer would dangle after the
    // restart.
    Handle<GameObject> oldPlayer = player;
    Destroy(FieldAt(0, 0));
    // The field has to be gone before CheckField looks for ground under the player.
    Engine::Get().Step(1 / 60.f);
    touch->CheckField();  // the landing check finds no ground
    EXPECT_TRUE(touch->touchEnabled);
    Run(0.7f);
    EXPECT_TRUE(oldPlayer);  // the restart waits 0.75 s for the fade
    // Now 0.9 s after the check, past the 0.75 s wait, so the old player is gone and the same
    // level is active again.
    Run(0.2f);
    EXPECT_FALSE(oldPlayer);
    EXPECT_EQ(Engine::Get().activeScene().buildIndex, 7);
    EXPECT_EQ(Engine::Get().activeScene().name, "Level_07");
}
