// Switcher fields: the swap arc with its side swing, single-field moves, riders, the
// no-neighbour case and the undo of a switch, on small boards; and the solver's rule.
#include <cmath>

#include "LevelFixture.h"
#include "board/PlayerAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "level/LevelSolver.h"
#include "tiles/switcher/SwitcherControl.h"

using namespace zem;
using namespace zem::testing;

namespace {

GameObject* FieldAt(int x, int z) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->GetComponent<BoxCollider>() && go->layer() == 8 &&
            go->transform().position() == Vector3(float(x), 0, float(z)))
            return go;
    return nullptr;
}

SwitcherControl* Switcher() {
    return GameObject::FindObjectOfType<SwitcherControl>();
}

int Count(const std::string& clip) {
    int n = 0;
    for (const SoundEvent& e : AudioEngine::Recorded()) n += e.clip == clip;
    return n;
}

struct Trace {
    float seconds = 0;  // from the first frame the fields moved to input coming back
    float maxHeightA = 0, maxHeightB = 0;
    float peakSideA = 0, peakSideB = 0;  // signed offset along the swing axis at its largest
};

using SwitcherTest = LevelFixture;

}  // namespace

// The swing goes sideways to the move: along z for moves along x, along x for moves along z.
TEST(SwitcherRules, CurveVectorIsSidewaysToTheMove) {
    EXPECT_EQ(SwitcherControl::CurveVectorFor({1, 0, 0}), Vector3(0, 0, 1));
    EXPECT_EQ(SwitcherControl::CurveVectorFor({-1, 0, 0}), Vector3(0, 0, 1));
    EXPECT_EQ(SwitcherControl::CurveVectorFor({0, 0, 1}), Vector3(1, 0, 0));
    EXPECT_EQ(SwitcherControl::CurveVectorFor({0, 0, -1}), Vector3(1, 0, 0));
}

// East and north onto a switcher with fields on both sides: both rise 2, cross swinging apart
// (the one from behind to +z, resp. +x), settle; input only returns after the settle.
TEST_F(SwitcherTest, SwapArcsSwingApartSidewaysAndGiveInputBackAfterOneSecond) {
    struct Case {
        const char* level;
        int dx, dz;
        Vector3 side;  // where the field from behind swings
    };
    const Case cases[] = {
        {"stars 9 12\nboard\n F . .\n # . .\n S X #\nend\n", 1, 0, {0, 0, 1}},
        {"stars 9 12\nboard\n # . F\n X . #\n S # #\nend\n", 0, 1, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        AudioEngine::ClearRecorded();
        Load(c.level);
        GameObject* a = FieldAt(0, 0);  // behind: the start field
        GameObject* b = FieldAt(2 * c.dx, 2 * c.dz);
        ASSERT_TRUE(a && b);
        const Vector3 fromA = a->transform().position(), fromB = b->transform().position();
        Step(c.dx, c.dz);
        ASSERT_TRUE(RunUntil([&] { return a->transform().position().y > 0; }, 2.0f));
        EXPECT_FALSE(touch->touchEnabled);
        EXPECT_TRUE(player->GetComponent<PlayerAnimationController>()->SwitcherCube->activeSelf());
        Trace tr;
        const float t0 = Time::time - 1 / 60.f;  // the frame that placed them at t = 0
        while (!touch->touchEnabled && Time::time - t0 < 3) {
            const Vector3 pa = a->transform().position(), pb = b->transform().position();
            tr.maxHeightA = std::max(tr.maxHeightA, pa.y);
            tr.maxHeightB = std::max(tr.maxHeightB, pb.y);
            const float sa = Vector3::Dot(pa, c.side), sb = Vector3::Dot(pb, c.side);
            if (std::abs(sa) > std::abs(tr.peakSideA)) tr.peakSideA = sa;
            if (std::abs(sb) > std::abs(tr.peakSideB)) tr.peakSideB = sb;
            // Lifted points are 2 above each ground point; nothing goes higher.
            EXPECT_LE(pa.y, 2.0f + 1e-4f);
            Engine::Get().Step(1 / 60.f);
        }
        tr.seconds = Time::time - t0;
        EXPECT_NEAR(tr.seconds, 1.0f, 3 / 60.f);
        EXPECT_NEAR(tr.maxHeightA, 2.0f, 1e-4f);
        EXPECT_NEAR(tr.maxHeightB, 2.0f, 1e-4f);
        EXPECT_NEAR(tr.peakSideA, 1.0f, 0.01f);  // sin(3.14 t) peaks near 1 mid-phase
        EXPECT_NEAR(tr.peakSideB, -1.0f, 0.01f);
        EXPECT_EQ(a->transform().position(), fromB);
        EXPECT_EQ(b->transform().position(), fromA);
        EXPECT_FALSE(player->GetComponent<PlayerAnimationController>()->SwitcherCube->activeSelf());
        EXPECT_EQ(touch->lastPosition, Board());  // EnableTouchWithoutCheck recorded it
        EXPECT_EQ(Count("switch"), 1);
    }
}

// A move along +x or -z winds the character one way ("Double2"), along -x or +z the other.
TEST_F(SwitcherTest, TheCharacterShowsWhichWayTheFieldsGo) {
    Load("stars 9 12\nboard\n F . .\n # . .\n S X #\nend\n");
    Step(1, 0);
    auto* model = player->GetComponent<PlayerAnimationController>()->SwitcherCube.get();
    ASSERT_TRUE(RunUntil([&] { return model->activeSelf(); }, 2.0f));
    auto* anim = model->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    Engine::Get().Step(1 / 60.f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("Double2"));
    EXPECT_FALSE(player->GetComponent<PlayerAnimationController>()->baseRenderer->activeSelf());
}

// One neighbour only: it travels in a straight lifted line over the switcher to the empty
// place on the other side, at the switcher's height.
TEST_F(SwitcherTest, SingleFieldMovesBothWays) {
    struct Case {
        Vector3 comingFrom;  // relative to the switcher
        int fieldX;          // the lone neighbour
        int toX;
    };
    // Switcher at x = 1; the lone field at x = 0 (behind when coming from -x, ahead from +x).
    const Case cases[] = {{{-1, 1, 0}, 0, 2}, {{1, 1, 0}, 0, 2}};
    for (const Case& c : cases) {
        Load("stars 1 2\nboard\n F . .\n . . .\n S X .\nend\n");
        ActionManager::Get()->AddAction(std::make_unique<MoveAction>(container, Board()));
        GameObject* lone = FieldAt(c.fieldX, 0);
        SwitcherControl* sw = Switcher();
        touch->touchEnabled = false;
        const Vector3 from = sw->transform().position() + c.comingFrom;
        ASSERT_FALSE(sw->activate(player, from));
        EXPECT_TRUE(player->GetComponent<PlayerAnimationController>()->SwitcherCube->activeSelf());
        float maxSide = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                maxSide = std::max(maxSide, std::abs(lone->transform().position().z));
                return touch->touchEnabled;
            },
            2.0f));
        EXPECT_EQ(lone->transform().position(), Vector3(float(c.toX), 0, 0));
        EXPECT_EQ(maxSide, 0.0f);  // no sideways swing
        auto* entry = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
        ASSERT_TRUE(entry && entry->appendedActions);
        ASSERT_EQ(entry->appendedActions->size(), 1u);
    }
}

// Landing by a jump onto a switcher with nothing on either side: only the activation.
TEST_F(SwitcherTest, NoNeighbourGivesInputBackAtOnceWithoutUndoEntries) {
    Load("stars 2 4\nboard\n . . . F\n . . . #\n S T . X\nend\n");
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return Board().x == 3.0f && touch->touchEnabled; }, 3.0f));
    SwitcherControl* sw = Switcher();
    EXPECT_TRUE(sw->GetComponent<Animator>()->GetBool("Activate"));
    EXPECT_EQ(Count("tile_activated"), 2);  // the trampoline's and the switcher's
    EXPECT_EQ(Count("switch"), 0);
    auto* entry = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(!entry->appendedActions || entry->appendedActions->empty());
    EXPECT_FALSE(player->GetComponent<PlayerAnimationController>()->SwitcherCube->activeSelf());
}

// A block on the field ahead rides along and is back with its old parent afterwards; one undo
// puts fields, block and character back, each glide taking 0.1 s.
TEST_F(SwitcherTest, RidersAreCarriedReleasedAndUndone) {
    Load("stars 9 12\nboard\n F . .\n # . .\n S X B\nend\n");
    GameObject* a = FieldAt(0, 0);
    GameObject* b = FieldAt(2, 0);
    GameObject* block = GameObject::Find("Block");
    ASSERT_TRUE(a && b && block);
    Transform* boardRoot = block->transform().parent();
    const Vector3 start = Board();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return b->transform().position().y > 0.5f; }, 2.0f));
    EXPECT_EQ(block->transform().parent(), &b->transform());
    EXPECT_NEAR(block->transform().position().y - b->transform().position().y, 1.0f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 2.0f));
    EXPECT_EQ(block->transform().parent(), boardRoot);
    EXPECT_EQ(block->transform().position(), Vector3(0, 1, 0));
    auto* entry = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
    ASSERT_TRUE(entry && entry->appendedActions);
    ASSERT_EQ(entry->appendedActions->size(), 3u);  // field A, field B, B's rider
    const GameObject* order[] = {a, b, block};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<MoveAction*>((*entry->appendedActions)[i].get())->go.get(),
                  order[i]);

    ActionManager::Get()->UndoAction();
    Run(0.05f);
    EXPECT_NE(a->transform().position(), Vector3(0, 0, 0));  // all glide at the same time
    EXPECT_NE(Board(), start);
    Run(0.1f);
    EXPECT_EQ(a->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(b->transform().position(), Vector3(2, 0, 0));
    EXPECT_EQ(block->transform().position(), Vector3(2, 1, 0));
    EXPECT_EQ(Board(), start);
}

TEST(SwitcherSolver, SwappingBringsTheFinalFieldWithinReach) {
    using namespace zem::scenes;
    LevelError err;
    // The final field sits behind a gap; stepping onto the switcher from it swings F over.
    auto level = ParseLevel("stars 1 2\nboard\n # . .\n S X F\nend\n", "t", err);
    ASSERT_TRUE(level) << err.ToString();
    SolverWorld w = StartWorld(*level);
    auto next = SolverStep(w, 1, 0);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next->CellAt(0, 0), "F");
    EXPECT_EQ(*next->CellAt(2, 0), "S");
    EXPECT_EQ(ShortestSolution(*level), 2);
    // A lone neighbour goes over to the empty side.
    auto lone = ParseLevel("stars 1 2\nboard\n . . F\n S X .\nend\n", "t", err);
    ASSERT_TRUE(lone);
    auto moved = SolverStep(StartWorld(*lone), 1, 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->CellAt(0, 0), nullptr);
    EXPECT_EQ(*moved->CellAt(2, 0), "S");
}
