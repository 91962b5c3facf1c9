// Terraformer blocks: the push and fall onto a field that turns into a trampoline, the sink
// into the water with its splash, the drop-in at level start, the indicator's path and marker
// rules, and the solver's rule.
#include "LevelFixture.h"
#include "board/CameraControl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/LevelSolver.h"
#include "scenery/ObjectPool.h"
#include "tiles/terraformer/TerraformerCollisionTrigger.h"
#include "tiles/terraformer/TerraformerController.h"
#include "tiles/terraformer/TerraformerIndicatorTrigger.h"
#include "tiles/trampoline/TrampolinControl.h"

using namespace zem;
using namespace zem::testing;

namespace {

TerraformerController* Block() {
    for (TerraformerController* t : GameObject::FindObjectsOfType<TerraformerController>())
        return t;
    return nullptr;
}

GameObject* FieldAt(float x, float z) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->activeInHierarchy() && go->CompareTag("RegularField") &&
            go->transform().position() == Vector3(x, 0, z))
            return go;
    return nullptr;
}

GameObject* TrampolinAt(float x, float z) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->activeInHierarchy() && go->CompareTag("Trampolin") &&
            go->transform().position() == Vector3(x, 0, z))
            return go;
    return nullptr;
}

LineRenderer* PathLine() {
    GameObject* go = GameObject::Find("IndicatorLine");
    return go ? go->GetComponent<LineRenderer>() : nullptr;
}
GameObject* Marker() {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->name == "IndicatorMarker") return go;
    return nullptr;
}

using TerraformerTest = LevelFixture;

}  // namespace

TEST(TerraformerRules, FallTimeAndPushDirection) {
    EXPECT_FLOAT_EQ(TerraformerController::FallSeconds(2), 0.4f);
    EXPECT_FLOAT_EQ(TerraformerController::FallSeconds(20), 2.2f);
    EXPECT_FLOAT_EQ(TerraformerController::FallSeconds(9), 1.1f);
    // A character caught still on its way in pushes away from itself; one that is already on
    // the block's place (it moves a whole field at once) pushes away from where it came from.
    EXPECT_EQ(TerraformerCollisionTrigger::PushDirection({3, 1, 0}, {2.4f, 1, 0}, {0, 1, 0}),
              Vector3(0.6f, 0, 0));
    EXPECT_EQ(TerraformerCollisionTrigger::PushDirection({3, 1, 0}, {3, 1, 0}, {3, 1, -1}),
              Vector3(0, 0, 1));
    EXPECT_EQ(TerraformerCollisionTrigger::PushDirection({3, 1, 0}, {3.1f, 1, 0}, {1, 1, 0}),
              Vector3(2, 0, 0));
}

// East into a block with a field two units below the place beyond: it slides one unit east in
// 0.25 s, falls the 2 units in 0.4 s (accelerating), the field is replaced by a trampoline
// there, the block is gone and the screen shakes. Nothing is recorded for undo.
TEST_F(TerraformerTest, PushedBlockFallsAndTurnsTheFieldBelowIntoATrampoline) {
    Load("stars 3 5\nboard\n . . . F\n S K # .\nend\n");
    TerraformerController* block = Block();
    ASSERT_NE(block, nullptr);
    GameObject* below = FieldAt(2, 0);
    ASSERT_NE(below, nullptr);
    below->transform().SetPosition({2, -1, 0});
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return block->transform().position().x > 1.0f; }, 0.5f));
    const float pushed = Time::time - 1 / 60.f;
    ASSERT_TRUE(RunUntil([&] { return block->transform().position().x == 2.0f; }, 0.5f));
    EXPECT_NEAR(Time::time - pushed, 0.25f, 2.5f / 60.f);
    EXPECT_EQ(block->transform().position().y, 1.0f);
    EXPECT_FALSE(GameObject::Find("Indicator"));  // switched off when the push started

    const float fallStart = Time::time;
    float prevY = 1.0f, prevDrop = 0.0f;
    bool accelerating = true;
    while (block->gameObject()->activeSelf() && Time::time - fallStart < 1.0f) {
        Engine::Get().Step(1 / 60.f);
        const float y = block->transform().position().y;
        if (block->gameObject()->activeSelf() && y > -1.0f) {
            accelerating = accelerating && (prevY - y) >= prevDrop - 1e-6f;
            prevDrop = prevY - y;
            prevY = y;
        }
    }
    EXPECT_TRUE(accelerating);
    EXPECT_FALSE(block->gameObject()->activeSelf());
    EXPECT_NEAR(Time::time - fallStart, 0.4f, 2.5f / 60.f);
    EXPECT_EQ(block->transform().position(), Vector3(2, -1, 0));
    EXPECT_FALSE(below->activeSelf());
    GameObject* made = block->madeTrampolin.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), Vector3(2, -1, 0));
    EXPECT_TRUE(made->transform().rotation() == Quaternion::identity());
    EXPECT_TRUE(made->CompareTag("Trampolin"));
    EXPECT_NE(made->GetComponentInChildren<TrampolinControl>(), nullptr);
    EXPECT_NEAR(LPScreenshake::Get()->shakeAmount, 0.8f * LPScreenshake::Get()->baseShakeAmount,
                1e-6f);
    auto* entry = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->appendedActions && !entry->appendedActions->empty());
}

// The new trampoline is a real one: walking onto it throws the character on.
TEST_F(TerraformerTest, TheNewTrampolineThrows) {
    Load("stars 3 5\nboard\n . . . . . F\n S K # . # .\nend\n");
    StepAndSettle(1, 0);
    Run(1.0f);
    ASSERT_NE(TrampolinAt(2, 0), nullptr);
    Step(1, 0);
    ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled && Board().x > 3.5f; }, 3.0f));
    EXPECT_EQ(Board(), Vector3(4, 1, 0));
}

// With open water below, the block falls until it meets the water plane; there it splashes in
// its own colour from the shared pool (the water as the particles' collision plane), the block
// is moved out of sight at once, and 5 s later the splash and the block are switched off.
TEST_F(TerraformerTest, OverOpenWaterTheBlockSplashesInItsOwnColour) {
    Load("stars 3 5\nboard\n . F\n S K\n # #\nend\n");
    TerraformerController* block = Block();
    GameObject* water = GameObject::FindWithTag("WaterSurface");
    ASSERT_NE(water, nullptr);
    const Color own = block->transform()
                          .GetChild(0)
                          ->gameObject()
                          ->GetComponent<MeshRenderer>()
                          ->sharedMaterial->color;
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return block->transform().position().z > 500.0f; }, 3.0f));
    auto* trigger = block->GetComponentInChildren<TerraformerCollisionTrigger>();
    EXPECT_TRUE(trigger->splashed);
    EXPECT_FALSE(block->landed);
    // It met the water at its surface, 3 below the board.
    EXPECT_NEAR(block->transform().position().y, -3.0f, 0.6f);
    GameObject* splash = nullptr;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->CompareTag("FloorDestroyerEmitter") && go->activeSelf()) splash = go;
    ASSERT_NE(splash, nullptr);
    auto* ps = splash->GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->sharedMaterial->color, own);
    EXPECT_TRUE(ps->collision.enabled);
    EXPECT_EQ(ps->collision.planes[0].get(), &water->transform());
    EXPECT_NEAR(splash->transform().position().x, 2.0f, 1e-4f);
    EXPECT_TRUE(block->gameObject()->activeSelf());
    Run(4.9f);
    EXPECT_TRUE(splash->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(splash->activeSelf());
    EXPECT_FALSE(block->gameObject()->activeSelf());
    EXPECT_NEAR(block->transform().position().z, 1.0f, 1e-3f);  // +1000, then -1000
    // No trampoline anywhere, and the field the block stood on is still there.
    EXPECT_EQ(TrampolinAt(2, 1), nullptr);
    EXPECT_NE(FieldAt(1, 1), nullptr);
}

// Without water on the way the block falls the whole 20 units (2.2 s) and the screen shakes
// at the end; nothing splashes and no trampoline is made.
TEST_F(TerraformerTest, WithoutWaterTheBlockFallsTwentyUnitsAndShakesTheScreen) {
    Load("stars 3 5\nboard\n . F\n S K\n # #\nend\n");
    TerraformerController* block = Block();
    GameObject::FindWithTag("WaterSurface")->SetActive(false);
    LPScreenshake* shake = LPScreenshake::Get();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return block->transform().position().x == 2.0f; }, 1.0f));
    const float fallStart = Time::time;
    shake->shakeAmount = 0.0f;
    ASSERT_TRUE(RunUntil([&] { return block->transform().position().y == -19.0f; }, 3.0f));
    EXPECT_NEAR(Time::time - fallStart, 2.2f, 2.5f / 60.f);
    EXPECT_NEAR(shake->shakeAmount, 0.8f * shake->baseShakeAmount, 1e-6f);
    EXPECT_FALSE(block->GetComponentInChildren<TerraformerCollisionTrigger>()->splashed);
    EXPECT_TRUE(block->gameObject()->activeSelf());  // sunk out of sight, not switched off
    EXPECT_EQ(TrampolinAt(2, 1), nullptr);
}

// Standing next to a block shows the way it would go: across in 0.1 s, then down to the landing
// spot in 0.07 s per unit, with the marker on solid ground only. Leaving hides it all.
TEST_F(TerraformerTest, IndicatorDrawsThePathAndMarksSolidGround) {
    struct Case {
        const char* level;
        float groundTop;  // where the path ends below the place beyond
        bool marker;
    };
    const Case cases[] = {
        {"stars 3 5\nboard\n . . . . F\n S # K # .\nend\n", -2.0f, true},   // field lowered below
        {"stars 3 5\nboard\n . . . . F\n S # K . .\nend\n", -3.0f, false},  // open water
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Load(c.level);
        if (GameObject* beyond = FieldAt(3, 0)) beyond->transform().SetPosition({3, -2.5f, 0});
        LineRenderer* line = PathLine();
        GameObject* marker = Marker();
        ASSERT_TRUE(line && marker);
        EXPECT_FALSE(line->enabled());
        Step(1, 0);
        ASSERT_TRUE(RunUntil([&] { return line->enabled(); }, 0.5f));
        const float shown = Time::time;
        EXPECT_EQ(line->GetPosition(0), Vector3(2, 1, 0));
        ASSERT_TRUE(RunUntil([&] { return line->GetPosition(1) == Vector3(3, 1, 0); }, 0.5f));
        EXPECT_NEAR(Time::time - shown, 0.1f, 2.5f / 60.f);
        const float across = Time::time;
        const Vector3 end{3, c.groundTop, 0};
        ASSERT_TRUE(RunUntil([&] { return line->GetPosition(2) == end; }, 1.0f));
        EXPECT_NEAR(Time::time - across, (1.0f - c.groundTop) * 0.07f, 2.5f / 60.f);
        Run(0.05f);
        EXPECT_EQ(marker->activeSelf(), c.marker);
        if (c.marker) EXPECT_EQ(marker->transform().position(), end);
        EXPECT_TRUE(GameObject::Find("SideLit"));

        Step(-1, 0);
        Run(0.1f);
        EXPECT_FALSE(line->enabled());
        EXPECT_FALSE(marker->activeSelf());
        EXPECT_FALSE(GameObject::Find("SideLit"));
    }
}

// A character lower than the block (by more than 0.2) lights the side but draws no path.
TEST_F(TerraformerTest, IndicatorDrawsNothingForACharacterBelowTheBlock) {
    Load("stars 3 5\nboard\n . . . . F\n S # K # .\nend\n");
    Block()->transform().SetPosition({2, 1.3f, 0});
    StepAndSettle(1, 0);
    Run(0.3f);
    EXPECT_TRUE(GameObject::Find("SideLit"));
    EXPECT_FALSE(PathLine()->enabled());
    EXPECT_FALSE(Marker()->activeSelf());
}

// A block that drops in: unseen up high for 0.2 to 0.5 s, then it grows to full size while it
// falls the 10 units onto its own field (1.2 s), which becomes a trampoline.
TEST_F(TerraformerTest, DropInGrowsWhileFallingAndLeavesATrampoline) {
    scenes::LevelError err;
    auto level =
        scenes::ParseLevel("stars 3 5\nboard\n . . F\n S K #\nend\nat 1 0 drop=yes\n", "t", err);
    ASSERT_TRUE(level) << err.ToString();
    level_ = *level;
    Engine::Get().ReplaceScene(scenes::LevelSceneName(7), 7,
                               [this] { scenes::BuildLevel(level_); });
    TerraformerController* block = Block();
    ASSERT_NE(block, nullptr);
    Engine::Get().Step(1 / 60.f);
    EXPECT_EQ(block->transform().position(), Vector3(1, 10, 0));
    EXPECT_EQ(block->transform().localScale(), Vector3::zero());
    const float start = Time::time;
    ASSERT_TRUE(RunUntil([&] { return block->transform().position().y < 10.0f; }, 1.0f));
    const float fallStart = Time::time - 1 / 60.f;
    EXPECT_GE(fallStart - start, 0.2f - 2 / 60.f);
    EXPECT_LE(fallStart - start, 0.5f + 2 / 60.f);
    float lastScale = 0.0f;
    bool growing = true;
    while (block->gameObject()->activeSelf() && Time::time - fallStart < 2.0f) {
        Engine::Get().Step(1 / 60.f);
        const float s = block->transform().localScale().x;
        growing = growing && s >= lastScale;
        lastScale = s;
    }
    EXPECT_TRUE(growing);
    EXPECT_FALSE(block->gameObject()->activeSelf());
    EXPECT_NEAR(Time::time - fallStart, 1.2f, 2.5f / 60.f);
    EXPECT_EQ(block->transform().localScale(), Vector3::one());
    EXPECT_NE(TrampolinAt(1, 0), nullptr);
    EXPECT_EQ(FieldAt(1, 0), nullptr);
}

TEST(TerraformerSolver, PushMakesATrampolineOrSinks) {
    scenes::LevelError err;
    auto level = scenes::ParseLevel("board\n S K # . # F\nend\n", "t", err);
    ASSERT_TRUE(level) << err.ToString();
    auto w = scenes::SolverStep(scenes::StartWorld(*level), 1, 0);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w->CellAt(1, 0), "#");
    EXPECT_EQ(*w->CellAt(2, 0), "T");
    // On the trampoline: thrown over the gap onto x = 4, then one more step.
    EXPECT_EQ(scenes::ShortestSolution(*level), 3);

    auto sink = scenes::ParseLevel("board\n S K . F\n # # # #\nend\n", "t", err);
    ASSERT_TRUE(sink);
    auto s = scenes::SolverStep(scenes::StartWorld(*sink), 1, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(*s->CellAt(1, 1), "#");
    EXPECT_EQ(s->CellAt(2, 1), nullptr);

    auto drop = scenes::ParseLevel("board\n S K . F\nend\nat 1 0 drop=yes\n", "t", err);
    ASSERT_TRUE(drop);
    EXPECT_EQ(scenes::ShortestSolution(*drop), 1);  // it is a trampoline from the start
    EXPECT_FALSE(scenes::ParseLevel("board\n S K F\nend\nat 1 0 drop=soon\n", "t", err));
}
