// Gate triggers (side selection, unspecific gates) and gate fields (the answer on landing).
#include "LevelFixture.h"
#include "engine/anim/Animator.h"
#include "level/LevelSolver.h"
#include "tiles/gate/Gate02Control.h"
#include "tiles/gate/GateControl.h"

using namespace zem;
using namespace zem::testing;

namespace {

// The trigger at (2, 2) with a gate on each side one field beyond its reach, and an
// unspecific one in the corner. The character comes in from the west.
const char* kCross =
    "stars 9 12\nboard\n"
    " .  .  Gg .  .\n"   // z 4: top gate (2, 4)
    " .  .  #  .  .\n"   // z 3
    " S  #  Gt #  Gg\n"  // z 2: right gate (4, 2)
    " Gg .  #  .  Gg\n"  // z 1: left gate (0, 1), unspecific (4, 1)
    " .  .  Gg .  F\n"   // z 0: bottom gate (2, 0)
    "end\n"
    "at 2 4 trigger=2,2 side=top\n"
    "at 4 2 trigger=2,2 side=right\n"
    "at 0 1 trigger=2,2 side=left\n"
    "at 4 1 trigger=2,2\n"
    "at 2 0 trigger=2,2 side=bottom\n";

class GateTest : public LevelFixture {
  protected:
    Animator* GateAt(int x, int z) {
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == "Gate" && go->transform().parent() &&
                go->transform().parent()->position() == Vector3(float(x), 0, float(z)))
                return go->GetComponent<Animator>();
        return nullptr;
    }
};

}  // namespace

TEST(GateRules, TheSideOppositeToTheEntryIsChosenZFirst) {
    using Side = GateControl::Side;
    const Vector3 trigger{2, 0, 2};
    const std::pair<Vector3, Side> cases[] = {
        {{1, 1, 2}, Side::Right},         // from the west
        {{3, 1, 2}, Side::Left},          // from the east
        {{2, 1, 1}, Side::Top},           // from the south
        {{2, 1, 3}, Side::Bottom},        // from the north
        {{1, 1, 1}, Side::Top},           // south-west: z decides
        {{2, 5, 2}, Side::None},          // straight above: no side
        {{2.000001f, 1, 2}, Side::None},  // not above 0.00001
    };
    for (const auto& [at, side] : cases)
        EXPECT_EQ(GateControl::SideFor(trigger, at), side) << at.x << "," << at.z;
}

TEST_F(GateTest, EnteringFromTheWestOpensTheRightGateAndTheUnspecificOnes) {
    Load(kCross);
    for (auto [x, z] : {std::pair{2, 4}, {4, 2}, {0, 1}, {4, 1}, {2, 0}}) {
        ASSERT_NE(GateAt(x, z), nullptr) << x << "," << z;
        EXPECT_FALSE(GateAt(x, z)->GetBool("Trigger"));
    }
    StepAndSettle(1, 0);  // (1, 2): inside the trigger's reach, west of it
    EXPECT_TRUE(GateAt(4, 2)->GetBool("Trigger"));  // right
    EXPECT_TRUE(GateAt(4, 1)->GetBool("Trigger"));  // unspecific
    EXPECT_FALSE(GateAt(2, 4)->GetBool("Trigger"));
    EXPECT_FALSE(GateAt(2, 0)->GetBool("Trigger"));
    EXPECT_FALSE(GateAt(0, 1)->GetBool("Trigger"));
    Run(1.0f);  // the bars are down
    StepAndSettle(1, 0);
    StepAndSettle(1, 0);
    EXPECT_EQ(Board(), Vector3(3, 1, 2));
    StepAndSettle(1, 0);  // through the open right gate
    EXPECT_EQ(Board(), Vector3(4, 1, 2));
    // Back at the trigger, the bottom gate stays shut: walking inside the reach is no entry.
    StepAndSettle(-1, 0);
    StepAndSettle(-1, 0);
    StepAndSettle(0, -1);
    EXPECT_EQ(Board(), Vector3(2, 1, 1));
    const int moves = touch->movesDone;
    StepAndSettle(0, -1);
    EXPECT_EQ(Board(), Vector3(2, 1, 1));
    EXPECT_EQ(touch->movesDone, moves);  // refused by the bars
}

TEST_F(GateTest, AGateFieldThatAnswersNoHoldsTheCharacterUntilItsArchIsDown) {
    Load("stars 2 3\nboard\n S Gf F\nend\n");
    auto* g = GameObject::FindObjectOfType<Gate02Control>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->wasActivated);
    EXPECT_EQ(g->player.get(), player);
    Animator* field = g->GetComponent<Animator>();
    Animator* arch = g->gate->GetComponent<Animator>();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([field] { return field->GetBool("Activate"); }, 1.0f));
    EXPECT_FALSE(touch->touchEnabled);
    Run(0.2f);
    EXPECT_FALSE(touch->touchEnabled);  // swipes are ignored meanwhile
    Step(1, 0);
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
    ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 2.0f));
    EXPECT_TRUE(arch->GetBool("FadeOut"));  // DeactivateGate came first
    EXPECT_FALSE(field->GetBool("Activate"));
    StepAndSettle(1, 0);
    EXPECT_EQ(Board(), Vector3(2, 1, 0));
}

TEST_F(GateTest, AGateFieldThatAnswersYesLetsTheCharacterOnAtOnce) {
    Load("stars 2 3\nboard\n S Gf F\nend\nat 1 0 answer=yes\n");
    auto* g = GameObject::FindObjectOfType<Gate02Control>();
    Animator* field = g->GetComponent<Animator>();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([field] { return field->GetBool("Activate"); }, 1.0f));
    EXPECT_TRUE(touch->touchEnabled);
}

TEST(GateSolver, TheWayThroughAGateNeedsItsTriggerFirst) {
    using namespace zem::scenes;
    LevelError err;
    // The gate under the trigger bars the only way to the final field.
    auto level = ParseLevel(
        "board\n"
        " .  #  Gt\n"
        " S  #  Gg  F\n"
        "end\nat 2 0 trigger=2,1 side=bottom\n",
        "t", err);
    ASSERT_TRUE(level) << err.ToString();
    // The only way into the trigger's reach is (1, 0), south-west of it: z decides, so that
    // entry opens the top gate, never the bottom one.
    EXPECT_EQ(ShortestSolution(*level), std::nullopt);
    auto open = ParseLevel(
        "board\n"
        " .  #  Gt\n"
        " S  #  Gg  F\n"
        "end\nat 2 0 trigger=2,1 side=top\n",
        "t", err);
    ASSERT_TRUE(open) << err.ToString();
    EXPECT_EQ(ShortestSolution(*open), 3);  // into the reach at (1, 0), through the gate, on
}

TEST(GateLevelFile, GatesNameTheirTriggerAndEachSideOnce) {
    using namespace zem::scenes;
    const char* bad[] = {
        "board\nS Gg Gt F\nend\n",                      // no trigger
        "board\nS Gg Gt F\nend\nat 1 0 trigger=3,0\n",  // not a Gt there
        "board\nS Gg Gt F\nend\nat 1 0 trigger=2,0 side=up\n",
        "board\nGg S Gg Gt F\nend\nat 0 0 trigger=3,0 side=left\nat 2 0 trigger=3,0 side=left\n",
        "board\nS Gf F\nend\nat 1 0 answer=maybe\n",
    };
    for (const char* text : bad) {
        LevelError err;
        EXPECT_FALSE(ParseLevel(text, "t", err)) << text;
    }
}
