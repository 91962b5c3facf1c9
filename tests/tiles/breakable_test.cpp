// Breakable fields: the crack on landing, the break on leaving with its dust and shattered
// copy, the restore on undo, and the push of the breakable push field.
#include "LevelFixture.h"
#include "TileTestSupport.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "level/LevelSolver.h"
#include "scenery/ObjectPool.h"
#include "tiles/breakable/BrokenCubeControl.h"
#include "tiles/breakable/BrokenCubeShattered.h"

using namespace zem;
using namespace zem::testing;

namespace {

using BreakableTest = LevelFixture;

const char* kLine = "stars 3 5\nboard\n S BR # F\nend\n";

BrokenCubeControl* TileAt(int x, int z) {
    for (const char* name : {"BreakableTile"})
        if (GameObject* go = NamedAt(name, x, z)) return go->GetComponent<BrokenCubeControl>();
    return nullptr;
}

GameObject* Shattered() {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->GetComponent<BrokenCubeShattered>() && go->activeInHierarchy()) return go;
    return nullptr;
}

GameObject* ActiveDust() {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->CompareTag("FloorDestroyerEmitter") && go->activeInHierarchy()) return go;
    return nullptr;
}

}  // namespace

TEST_F(BreakableTest, LandingOnlyCracksAndGivesInputBackAtOnce) {
    Load(kLine);
    BrokenCubeControl* tile = TileAt(1, 0);
    ASSERT_NE(tile, nullptr);
    AudioEngine::ClearRecorded();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return tile->triggered; }, 1.0f));
    EXPECT_TRUE(touch->touchEnabled);  // in the same frame as the landing check
    EXPECT_EQ(TimesPlayed("crack"), 1);
    EXPECT_EQ(TimesPlayed("shatter"), 0);
    EXPECT_TRUE(tile->gameObject()->activeSelf());
}

TEST_F(BreakableTest, LeavingBreaksItWithDustAndATumblingCopy) {
    Load(kLine);
    BrokenCubeControl* tile = TileAt(1, 0);
    StepAndSettle(1, 0);
    Run(1.2f);  // the warm-up dust is put away after 1 s
    EXPECT_EQ(ActiveDust(), nullptr);
    AudioEngine::ClearRecorded();
    const float left = Time::time;
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return !tile->gameObject()->activeSelf(); }, 1.0f));
    EXPECT_NEAR(Time::time - left, 0.25f + 1 / 60.f, 1.5f / 60.f);
    // Rays no longer find it; the field object stays and the dust plays where it stood.
    EXPECT_FALSE(Physics::Raycast({1, 2, 0}, Vector3::down(), 3.0f, -513));
    GameObject* dust = ActiveDust();
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->transform().position(), Vector3(1, 0, 0));
    EXPECT_EQ(TimesPlayed("shatter"), 1);
    GameObject* copy = Shattered();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().childCount(), 8);
    auto* body = copy->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    Handle<GameObject> h(copy);
    Run(0.5f);
    EXPECT_LT(copy->transform().position().y, -0.5f);      // falling
    EXPECT_GT(body->angularVelocity().magnitude(), 0.5f);  // and spinning
    Run(4.6f);
    EXPECT_FALSE(h);  // gone 5 s after the break
    EXPECT_EQ(ActiveDust(), nullptr);
}

TEST_F(BreakableTest, UndoWithinFiveSecondsRestoresItAndRemovesTheCopy) {
    Load(kLine);
    BrokenCubeControl* tile = TileAt(1, 0);
    StepAndSettle(1, 0);
    StepAndSettle(1, 0);
    ASSERT_TRUE(RunUntil([&] { return !tile->gameObject()->activeSelf(); }, 1.0f));
    Handle<GameObject> copy(Shattered());
    ASSERT_TRUE(copy);
    tile->triggered = false;
    ActionManager::Get()->UndoAction();
    EXPECT_TRUE(tile->gameObject()->activeSelf());
    EXPECT_TRUE(tile->triggered);
    Engine::Get().Step(1 / 60.f);
    EXPECT_FALSE(copy);
    Run(0.3f);
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
    EXPECT_TRUE(Physics::Raycast({1, 2, 0}, Vector3::down(), 3.0f, -513));

    // Back to the start (an undo glide leaves the tile whole), then onto the restored tile:
    // it cracks again, and leaving breaks it again.
    ActionManager::Get()->UndoAction();
    Run(0.3f);
    EXPECT_TRUE(tile->gameObject()->activeSelf());
    AudioEngine::ClearRecorded();
    StepAndSettle(1, 0);
    EXPECT_EQ(TimesPlayed("crack"), 1);
    StepAndSettle(1, 0);
    EXPECT_FALSE(tile->gameObject()->activeSelf());
}

TEST_F(BreakableTest, UndoAfterTheCopyIsGoneOnlyBringsTheTileBack) {
    Load(kLine);
    BrokenCubeControl* tile = TileAt(1, 0);
    StepAndSettle(1, 0);
    StepAndSettle(1, 0);
    Run(5.5f);
    EXPECT_EQ(Shattered(), nullptr);
    ActionManager::Get()->UndoAction();
    EXPECT_TRUE(tile->gameObject()->activeSelf());
    Run(0.2f);
    EXPECT_EQ(Shattered(), nullptr);
}

TEST_F(BreakableTest, APushFieldPushesOnAlongXWithARecordedStep) {
    Load("stars 3 5\nboard\n S BM # # F\nend\n");
    auto* tile = NamedAt("BreakableTile", 1, 0)->GetComponent<BrokenCubeControl>();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return tile->triggered; }, 1.0f));
    EXPECT_FALSE(touch->touchEnabled);
    EXPECT_EQ(UndoDepth(), 1u);
    const float landed = Time::time;
    // One frame later, the push: a step of its own.
    Engine::Get().Step(1 / 60.f);
    EXPECT_EQ(UndoDepth(), 2u);
    EXPECT_EQ(touch->movesDone, 2);
    EXPECT_EQ(Board(), Vector3(2, 1, 0));
    ASSERT_TRUE(RunUntil([&] { return !tile->gameObject()->activeSelf(); }, 1.0f));
    EXPECT_NEAR(Time::time - landed, 1 / 60.f + 0.25f, 1.5f / 60.f);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 1.0f));
    // Undo of the push brings the field back and the character onto it.
    ActionManager::Get()->UndoAction();
    Run(0.2f);
    EXPECT_TRUE(tile->gameObject()->activeSelf());
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
}

TEST_F(BreakableTest, APushFieldEnteredAlongZHasNoPushAndCrumblesUnderTheCharacter) {
    Load("stars 3 5\nboard\n # F\n BM #\n S .\nend\n");
    auto* tile = NamedAt("BreakableTile", 0, 1)->GetComponent<BrokenCubeControl>();
    Step(0, 1);
    ASSERT_TRUE(RunUntil([&] { return tile->triggered; }, 1.0f));
    Engine::Get().Step(1 / 60.f);
    EXPECT_EQ(touch->movesDone, 2);  // a step of no length, counted
    EXPECT_EQ(Board(), Vector3(0, 1, 1));
    ASSERT_TRUE(RunUntil([&] { return !tile->gameObject()->activeSelf(); }, 1.0f));
}

TEST(BreakableSolver, CrumbledFieldsAreGoneAndPushesFollowX) {
    using namespace zem::scenes;
    struct Case {
        const char* board;
        std::optional<int> shortest;
    };
    const Case cases[] = {
        {"board\n S BR F\nend\n", 2},
        {"board\n . . F\n S BR #\nend\n", 3},
        {"board\n # F\n S BR\nend\n", 2},  // up the left side
        {"board\n S BM F\nend\n", 2},      // the push is the second step
        {"board\n S BM # F\nend\n", 3},
        {"board\n S BM B F\nend\n", std::nullopt},    // pushed against a block: stays on BM
        {"board\n F\n BM\n S\nend\n", std::nullopt},  // along z it crumbles underfoot
    };
    for (const Case& c : cases) {
        LevelError err;
        auto level = ParseLevel(c.board, "t", err);
        ASSERT_TRUE(level) << err.ToString();
        EXPECT_EQ(ShortestSolution(*level), c.shortest) << c.board;
    }
}
