// Magnet fields: the pull's timing and accelerating curve, the adjacency rule, riders (one level
// above the collider a ray hits), the undo of a pull, and the solver's rule.
#include <vector>

#include "LevelFixture.h"
#include "board/CameraControl.h"
#include "board/PlayerAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "level/Layers.h"
#include "level/LevelSolver.h"
#include "tiles/magnet/MagnetCubeController.h"

using namespace zem;
using namespace zem::testing;

namespace {

GameObject* FieldAt(float x, float z) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->activeInHierarchy() && go->GetComponent<BoxCollider>() && go->layer() == 8 &&
            go->transform().position() == Vector3(x, 0, z))
            return go;
    return nullptr;
}

MagnetCubeController* Magnet() {
    return GameObject::FindObjectOfType<MagnetCubeController>();
}

float Now() {
    return Time::time;
}

int Played(const std::string& clip) {
    int n = 0;
    for (const SoundEvent& e : AudioEngine::Recorded()) n += e.clip == clip;
    return n;
}

}  // namespace

class MagnetScenario : public LevelFixture {
  protected:
    // One step east onto the magnet; runs frame by frame until the landing activated it.
    bool LandOnMagnet() {
        Step(1, 0);
        return RunUntil([] { return Magnet()->player.get() != nullptr; }, 1.0f);
    }
};

TEST(MagnetRules, PullCurveAcceleratesAndEndsAtOne) {
    EXPECT_FLOAT_EQ(MagnetCubeController::PullCurve(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MagnetCubeController::PullCurve(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(MagnetCubeController::PullCurve(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(MagnetCubeController::PullCurve(1.3f), 1.0f);
}

// East onto a magnet at x = 3 with the first field in line at x = 7: for 0.9 s nothing moves,
// then the field comes to x = 4 in 0.2 s along t^2, frame by frame; input returns in the very
// frame it arrives; the screen shakes and the character shows its magnet model meanwhile.
TEST_F(MagnetScenario, PullWaitsThenAcceleratesAndGivesInputBackOnArrival) {
    Load("stars 2 4\nboard\n . . . . . . . . F\n # # S M . . . # #\nend\n");
    GameObject* far = FieldAt(7, 0);
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(LandOnMagnet());
    const float landed = Now();
    EXPECT_FALSE(touch->touchEnabled);
    EXPECT_TRUE(Log::Contains("Magnet found Target"));
    EXPECT_EQ(Played("magnet_force"), 1);
    ASSERT_NE(LPScreenshake::Get(), nullptr);
    EXPECT_NEAR(LPScreenshake::Get()->shakeIt, 0.75f, 1e-4f);
    EXPECT_NEAR(LPScreenshake::Get()->shakeAmount, 0.1f * LPScreenshake::Get()->baseShakeAmount,
                1e-6f);
    auto* pac = player->GetComponent<PlayerAnimationController>();
    EXPECT_TRUE(pac->MagnetCube->activeSelf());
    EXPECT_FALSE(pac->baseRenderer->activeSelf());

    struct Sample {
        float t;
        float x;
        bool input;
    };
    std::vector<Sample> samples;
    while (Now() - landed < 1.6f) {
        Engine::Get().Step(1 / 60.f);
        samples.push_back({Now() - landed, far->transform().position().x, touch->touchEnabled});
    }
    size_t first = 0;  // the first frame the field has left x = 7
    while (first < samples.size() && samples[first].x == 7.0f) ++first;
    ASSERT_LT(first, samples.size());
    EXPECT_NEAR(samples[first].t, 0.9f + 1 / 60.f, 1.5f / 60.f);
    // Frame j of the pull stands at t = j/12 (0.2 s at 60 frames a second): x = 7 - 3 t^2.
    for (size_t j = 1; j < 12; ++j) {
        const Sample& s = samples[first + j - 1];
        const float t = float(j) / 12.0f;
        EXPECT_NEAR(s.x, 7.0f - 3.0f * t * t, 1e-4f) << "pull frame " << j;
        EXPECT_FALSE(s.input) << "pull frame " << j;
        if (j > 1) {
            const float step = samples[first + j - 2].x - s.x;
            const float before = j > 2 ? samples[first + j - 3].x - samples[first + j - 2].x : 0.0f;
            EXPECT_GT(step, before) << "the pull accelerates";
        }
    }
    // It arrives with the 12th frame's step (or the 13th, as the float sum of 12 steps lands
    // a hair below 1), exactly at x = 4 and with input back in that same frame.
    size_t arrival = first;
    while (arrival < samples.size() && samples[arrival].x != 4.0f) ++arrival;
    ASSERT_LT(arrival, samples.size());
    EXPECT_GE(arrival - first, 11u);
    EXPECT_LE(arrival - first, 12u);
    EXPECT_TRUE(samples[arrival].input);
    EXPECT_FALSE(samples[arrival - 1].input);
    EXPECT_NEAR(samples[arrival].t, 1.1f, 2.5f / 60.f);
    EXPECT_EQ(far->transform().position(), Vector3(4, 0, 0));
    // The magnet model shows for 1.3 s in all, then the base model is back.
    EXPECT_FALSE(pac->MagnetCube->activeSelf());
    EXPECT_TRUE(pac->baseRenderer->activeSelf());
}

// Only a field more than 1.5 away is pulled; one at 1 or exactly 1.5 counts as adjacent and
// input returns at once.
TEST_F(MagnetScenario, AFieldWithinOneAndAHalfIsAlreadyAdjacent) {
    struct Case {
        float distance;
        bool pulled;
    };
    const Case cases[] = {{1.0f, false}, {1.5f, false}, {1.51f, true}, {3.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Load("stars 2 4\nboard\n . . . . . F\n S M . . . #\nend\n");
        GameObject* target = FieldAt(5, 0);
        ASSERT_NE(target, nullptr);
        target->transform().SetPosition({1.0f + c.distance, 0, 0});
        AudioEngine::ClearRecorded();
        ASSERT_TRUE(LandOnMagnet());
        EXPECT_EQ(touch->touchEnabled, !c.pulled);
        EXPECT_EQ(static_cast<bool>(Magnet()->targetCube), c.pulled);
        EXPECT_EQ(Played("magnet_force"), c.pulled ? 1 : 0);
        Run(1.5f);
        EXPECT_TRUE(touch->touchEnabled);
        EXPECT_EQ(target->transform().position().x, c.pulled ? 2.0f : 1.0f + c.distance);
    }
}

TEST_F(MagnetScenario, NothingInLineWithinRangeMeansNoPull) {
    Load("stars 2 4\nboard\n . . . . F\n S M . . .\nend\n");
    ASSERT_TRUE(LandOnMagnet());
    EXPECT_TRUE(touch->touchEnabled);
    EXPECT_FALSE(Magnet()->targetCube);
    // A field beyond the level's range setting is out of reach as well.
    Load("stars 2 4\nboard\n . . . . . F\n S M . . . #\nend\nat 1 0 range=3\n");
    ASSERT_TRUE(LandOnMagnet());
    EXPECT_TRUE(touch->touchEnabled);
    EXPECT_NE(FieldAt(5, 0), nullptr);
}

// A block on the pulled field rides along and is handed back to the board; a rider whose
// collider sits on a child is moved by that child's parent (one level up); a pulled tile field
// moves as its field object, not its body. Undo puts every one of them back.
TEST_F(MagnetScenario, RidersComeAlongAndUndoPutsEverythingBack) {
    Load("stars 2 4\nboard\n . . . . . . F\n S M . . B . .\nend\n");
    GameObject* field = FieldAt(4, 0);
    GameObject* block = nullptr;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->name == "Block") block = go;
    ASSERT_TRUE(field && block);
    Transform* board = field->transform().parent();
    ASSERT_TRUE(LandOnMagnet());
    Run(1.3f);
    EXPECT_EQ(field->transform().position(), Vector3(2, 0, 0));
    EXPECT_EQ(block->transform().position(), Vector3(2, 1, 0));
    EXPECT_EQ(block->transform().parent(), board);
    auto* entry = dynamic_cast<MoveAction*>(ActionManager::Get()->top());
    ASSERT_TRUE(entry && entry->appendedActions);
    ASSERT_EQ(entry->appendedActions->size(), 2u);  // the field, then its rider

    ActionManager::Get()->UndoAction();
    Run(0.12f);
    EXPECT_EQ(field->transform().position(), Vector3(4, 0, 0));
    EXPECT_EQ(block->transform().position(), Vector3(4, 1, 0));
    EXPECT_EQ(Board(), Vector3(0, 1, 0));

    // A crate whose collider is on its child, on a magnet field that is pulled itself.
    Load("stars 2 4\nboard\n . . . . . . F\n S M . . M . .\nend\n");
    GameObject* farMagnet = nullptr;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->name == "Magnet" && go->transform().position().x == 4.0f) farMagnet = go;
    ASSERT_EQ(farMagnet->transform().position(), Vector3(4, 0, 0));
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetParent(farMagnet->transform().parent(), false);
    crate->transform().SetPosition({4, 1, 0});
    GameObject* crateBody = GameObject::Create("CrateBody");
    crateBody->SetLayer(scenes::kLayerObstacle);
    crateBody->transform().SetParent(&crate->transform(), false);
    crateBody->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
    Engine::Get().Step(1 / 60.f);
    ASSERT_TRUE(LandOnMagnet());
    Run(1.3f);
    EXPECT_EQ(farMagnet->transform().position(), Vector3(2, 0, 0));
    EXPECT_EQ(crate->transform().position(), Vector3(2, 1, 0));
    EXPECT_EQ(crate->transform().parent(), farMagnet->transform().parent());
    ActionManager::Get()->UndoAction();
    Run(0.12f);
    EXPECT_EQ(farMagnet->transform().position(), Vector3(4, 0, 0));
    EXPECT_EQ(crate->transform().position(), Vector3(4, 1, 0));
}

// Undo glides: the pulled field goes back to where it was in 0.1 s, with the character.
TEST_F(MagnetScenario, UndoOfAPullGlidesTheFieldBackInATenthOfASecond) {
    Load("stars 2 4\nboard\n . . . . . . . . F\n # # S M . . . # #\nend\n");
    GameObject* far = FieldAt(7, 0);
    ASSERT_TRUE(LandOnMagnet());
    Run(1.3f);
    ASSERT_EQ(far->transform().position(), Vector3(4, 0, 0));
    ActionManager::Get()->UndoAction();
    Run(0.05f);
    const float midway = far->transform().position().x;
    EXPECT_GT(midway, 4.0f);
    EXPECT_LT(midway, 7.0f);
    Run(0.07f);
    EXPECT_EQ(far->transform().position(), Vector3(7, 0, 0));
    EXPECT_EQ(Board(), Vector3(2, 1, 0));
    EXPECT_EQ(UndoDepth(), 0u);
}

TEST(MagnetSolver, PullsTheFirstFieldInLineUnlessItIsAdjacent) {
    scenes::LevelError err;
    auto level = scenes::ParseLevel("board\n S M . . F\nend\n", "t", err);
    ASSERT_TRUE(level) << err.ToString();
    auto after = scenes::SolverStep(scenes::StartWorld(*level), 1, 0);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after->CellAt(2, 0), "F");
    EXPECT_EQ(after->CellAt(4, 0), nullptr);
    EXPECT_EQ(scenes::ShortestSolution(*level), 2);

    auto adjacent = scenes::ParseLevel("board\n S M # . F\nend\n", "t", err);
    ASSERT_TRUE(adjacent);
    auto stay = scenes::SolverStep(scenes::StartWorld(*adjacent), 1, 0);
    ASSERT_TRUE(stay);
    EXPECT_EQ(*stay->CellAt(4, 0), "F");
    EXPECT_EQ(scenes::ShortestSolution(*adjacent), std::nullopt);

    auto bad = scenes::ParseLevel("board\n S M . F\nend\nat 1 0 range=40\n", "t", err);
    EXPECT_FALSE(bad);
    EXPECT_NE(err.reason.find("range"), std::string::npos);
}
