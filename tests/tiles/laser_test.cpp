// Rotating lasers, laser barriers and the walls they end on: turning with the steps, burning
// and reviving, god mode, the shared burn flag, the barrier layout, the hum hand-over and the
// walls switching their barriers.
#include <algorithm>

#include "LevelFixture.h"
#include "TileTestSupport.h"
#include "board/PlayerAnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/LevelSolver.h"
#include "progress/Game.h"
#include "tiles/laser/RotatingLaser.h"
#include "tiles/laser/Wall.h"
#include "tiles/laser/Zem2_LaserController.h"

using namespace zem;
using namespace zem::testing;

namespace {

class LaserTest : public LevelFixture {
  protected:
    scenes::LevelError err_;
};

RotatingLaser* TurretAt(int x, int z) {
    for (auto* l : GameObject::FindObjectsOfType<RotatingLaser>()) {
        const Vector3 p = l->transform().position();
        if (p.x == float(x) && p.z == float(z)) return l;
    }
    return nullptr;
}

// Every barrier, active or not.
Zem2_LaserController* BarrierAt(int x, int z) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (auto* b = go->GetComponent<Zem2_LaserController>()) {
            const Vector3 p = go->transform().position();
            if (p.x == float(x) && p.z == float(z)) return b;
        }
    return nullptr;
}

Wall* WallAt(int x, int z) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (auto* w = go->GetComponent<Wall>()) {
            const Vector3 p = go->transform().position();
            if (p.x == float(x) && p.z == float(z)) return w;
        }
    return nullptr;
}

// The turret's turn from its start pose, in degrees (0..180).
float TurnedBy(RotatingLaser* l, float startDeg) {
    return Quaternion::Angle(l->laserMuzzle->localRotation(), Quaternion::Euler(0, 0, startDeg));
}

// A turret whose short beam only reaches the void around it; the character walks below.
const char* kQuietTurret =
    "stars 9 12\nboard\n . . . RL\n . . . .\n S # # F\nend\nat 3 2 step=90 range=1.2\n";

// The step from S to (1, 0) swings the beam from +x down onto the character.
const char* kSweepOntoStep =
    "stars 9 12\nboard\n . RL .\n . . .\n S # F\nend\nat 1 2 step=-90 range=3\n";

}  // namespace

TEST_F(LaserTest, TheTurretTurnsWithStepsAndBackWithUndos) {
    Load(kQuietTurret);
    RotatingLaser* laser = TurretAt(3, 2);
    ASSERT_NE(laser, nullptr);
    AudioEngine::ClearRecorded();
    StepAndSettle(1, 0);
    Run(0.3f);
    EXPECT_NEAR(TurnedBy(laser, 0), 90, 0.5f);
    StepAndSettle(-1, 0);
    StepAndSettle(1, 0);
    Run(0.3f);
    EXPECT_NEAR(TurnedBy(laser, 270), 0, 0.5f);
    // Three steps and one undo: 180 degrees, the turn back taking 0.1 s.
    ActionManager::Get()->UndoAction();
    Run(0.12f);
    EXPECT_NEAR(TurnedBy(laser, 180), 0, 0.5f);
    // Two more steps (four net of the undo): a full circle.
    StepAndSettle(1, 0);
    StepAndSettle(-1, 0);
    Run(0.3f);
    EXPECT_EQ(touch->movesDone, 5);
    EXPECT_NEAR(TurnedBy(laser, 0), 0, 0.5f);
    EXPECT_EQ(TimesPlayed("laser_turn"), 6);  // five turns and the one back
}

TEST_F(LaserTest, ABeamSweptOntoTheCharacterBurnsItAndTheStepIsTakenBack) {
    Load(kSweepOntoStep);
    RotatingLaser* laser = TurretAt(1, 2);
    auto* pac = player->GetComponent<PlayerAnimationController>();
    const Vector3 start = Board();
    AudioEngine::ClearRecorded();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->blocked; }, 1.0f));
    const float hit = Time::time;
    EXPECT_TRUE(RotatingLaser::_disabled);
    EXPECT_TRUE(pac->_hidden);
    EXPECT_FALSE(pac->baseRenderer->activeSelf());
    EXPECT_EQ(TimesPlayed("burn"), 1);
    // The beam ends on the character.
    Engine::Get().Step(1 / 60.f);
    EXPECT_NEAR(laser->line->GetPosition(1).x, 1.0f, 0.45f);
    EXPECT_NEAR(laser->line->GetPosition(1).z, 0.4f, 0.1f);
    ASSERT_TRUE(RunUntil([&] { return UndoDepth() == 0; }, 1.0f));
    EXPECT_NEAR(Time::time - hit, 0.5f, 2 / 60.f);
    Run(0.15f);
    EXPECT_EQ(Board(), start);
    EXPECT_NEAR(TurnedBy(laser, 0), 0, 0.5f);  // turned back with the undo
    EXPECT_TRUE(pac->baseRenderer->activeSelf());
    EXPECT_FALSE(touch->touchEnabled);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 1.0f));
    EXPECT_NEAR(Time::time - hit, 1.25f, 2 / 60.f);
    EXPECT_FALSE(touch->blocked);
    EXPECT_FALSE(RotatingLaser::_disabled);
    EXPECT_EQ(touch->movesDone, 1);     // the burn cost the step
    EXPECT_EQ(TimesPlayed("burn"), 1);  // the glide back through the beam is unharmed
}

TEST_F(LaserTest, ABeamEndingOnAWallSparksAndBurnsNothing) {
    Load("stars 9 12\nboard\n . RL .\n . W .\n # S F\nend\nat 1 2 angle=-90 range=5\n");
    RotatingLaser* laser = TurretAt(1, 2);
    Run(0.5f);
    EXPECT_FALSE(touch->blocked);
    EXPECT_TRUE(laser->Sparks->isPlaying());
    EXPECT_NEAR(laser->line->GetPosition(1).z, 1.45f, 1e-3f);
    EXPECT_EQ(laser->HitEffect->localScale(), Vector3(1, 1, 1));
}

TEST_F(LaserTest, InGodModeTheCharacterStandsInTheBeamAndItsDrawingFreezes) {
    Load(kSweepOntoStep);
    RotatingLaser* laser = TurretAt(1, 2);
    touch->SetGodMode(true);
    Step(1, 0);
    Run(0.6f);
    EXPECT_FALSE(touch->blocked);
    const Vector3 frozen = laser->line->GetPosition(1);
    Run(0.5f);
    EXPECT_EQ(laser->line->GetPosition(1), frozen);
    touch->SetGodMode(false);
    EXPECT_TRUE(RunUntil([&] { return touch->blocked; }, 0.1f));
}

TEST_F(LaserTest, TwoBeamsOnTheCharacterBurnItOnce) {
    Load(
        "stars 9 12\nboard\n . RL .\n . . .\n S # F\n . . .\n . RL .\nend\n"
        "at 1 4 step=-90 range=3\nat 1 0 step=90 range=3\n");
    AudioEngine::ClearRecorded();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->blocked; }, 1.0f));
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 2.0f));
    EXPECT_EQ(TimesPlayed("burn"), 1);
    EXPECT_EQ(TimesPlayed("undo"), 1);
    EXPECT_EQ(Board(), Vector3(0, 1, 2));
}

// A barrier at (0, 0) shooting along +x at a wall at (3, 0); the character walks above.
const char* kBarrier = "stars 3 6\nboard\n S # # F\n LB # # W\nend\nat 0 0 dir=+x\n";

TEST_F(LaserTest, ABarrierIsLaidOutOnceToItsWallAndBelongsToIt) {
    Load(kBarrier);
    Zem2_LaserController* barrier = BarrierAt(0, 0);
    Wall* wall = WallAt(3, 0);
    ASSERT_NE(barrier, nullptr);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(barrier->gameObject()->activeSelf());
    ASSERT_EQ(wall->conterparts.size(), 1u);
    EXPECT_EQ(wall->conterparts[0].get(), barrier);
    EXPECT_EQ(barrier->lr->GetPosition(0), Vector3(0, 1, 0));
    EXPECT_EQ(barrier->lr->GetPosition(1), Vector3(3, 1, 0));
    EXPECT_NEAR(barrier->LaserImpactPointEmitter->position().x, 2.54f, 1e-3f);  // off the face
    ASSERT_TRUE(barrier->beamBox);
    EXPECT_TRUE(barrier->beamBox->isTrigger());
    EXPECT_EQ(barrier->beamBox->size(), Vector3(3, 0.2f, 0.2f));
    EXPECT_EQ(barrier->beamBox->center(), Vector3(1.5f, -0.3f, 0));
}

TEST_F(LaserTest, SteppingIntoABarrierBurnsAndRevivesOneStepBack) {
    Load(kBarrier);
    const Vector3 start = Board();
    StepAndSettle(1, 0);
    AudioEngine::ClearRecorded();
    Step(0, -1);
    ASSERT_TRUE(RunUntil([&] { return touch->blocked; }, 1.0f));
    EXPECT_EQ(TimesPlayed("burn"), 1);
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 2.0f));
    EXPECT_EQ(Board(), start + Vector3(1, 0, 0));
    EXPECT_EQ(touch->movesDone, 2);
    EXPECT_EQ(UndoDepth(), 1u);
}

// Two barriers facing each other lay their beams over the same fields: stepping into both at
// once is one burn, and one step is taken back, not the one before it as well.
TEST_F(LaserTest, TwoBarrierBeamsOnOneFieldBurnOnceAndTakeOneStepBack) {
    Load("stars 3 6\nboard\n LB # # # LB\n S  # # # F\nend\nat 0 1 dir=+x\nat 4 1 dir=-x\n");
    const Vector3 start = Board();
    StepAndSettle(1, 0);
    AudioEngine::ClearRecorded();
    Step(0, 1);
    ASSERT_TRUE(RunUntil([&] { return touch->blocked; }, 1.0f));
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled && !touch->blocked; }, 3.0f));
    Run(1.5f);
    EXPECT_EQ(TimesPlayed("burn"), 1);
    EXPECT_EQ(TimesPlayed("undo"), 1);
    EXPECT_EQ(Board(), start + Vector3(1, 0, 0));
    EXPECT_EQ(touch->movesDone, 2);  // the burn costs its step, as any burn does
    EXPECT_EQ(UndoDepth(), 1u);
    // The solver agrees: the way runs below the beams, and the step up is taken back.
    auto level = scenes::ParseLevel(
        "board\n LB # # # LB\n S  # # # F\nend\nat 0 1 dir=+x\nat 4 1 dir=-x\n", "t", err_);
    ASSERT_TRUE(level);
    EXPECT_EQ(scenes::ShortestSolution(*level), 4);
    EXPECT_FALSE(scenes::SolverStep(scenes::StartWorld(*level), 0, 1));
}

// A glide passes under a barrier's beam on its way: the character burns mid-glide and the step
// onto the slide tile is taken back, in the game as in the solver.
TEST_F(LaserTest, ABarrierBeamAcrossAGlideBurns) {
    const char* text =
        "stars 2 4\nboard\n . . LB . . .\n S SL . . # F\n . . B . . .\nend\nat 2 2 dir=-z\n";
    auto level = scenes::ParseLevel(text, "t", err_);
    ASSERT_TRUE(level) << err_.ToString();
    EXPECT_FALSE(scenes::SolverStep(scenes::StartWorld(*level), 1, 0));
    Load(text);
    const Vector3 start = Board();
    AudioEngine::ClearRecorded();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->blocked; }, 3.0f)) << "not burnt";
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled && !touch->blocked; }, 3.0f));
    EXPECT_EQ(Board(), start);
    EXPECT_EQ(TimesPlayed("burn"), 1);
}

// A turret slower than a step lags behind when the player is quick: its beam reaches fields a
// patient player never meets it on. The game burns the quick player; the solver does not claim
// to know, and says so.
TEST_F(LaserTest, ASlowTurretBurnsAQuickPlayerAndTheSolverSaysItCannotTell) {
    // The turret at (2, 2) points -x and turns +90 per step in 1 s, with a short beam. The first
    // step ends out of its reach; the second, onto (1, 1), lies in the part of the first turn
    // (from -x towards -z) that a quick player overtakes, and not in the second turn's.
    const char* text =
        "stars 9 12\nboard\n . . RL\n . F .\n . # .\n S # .\nend\n"
        "at 2 3 angle=180 step=90 range=2.5 duration=1\n";
    auto level = scenes::ParseLevel(text, "t", err_);
    ASSERT_TRUE(level) << err_.ToString();
    auto first = scenes::SolverStep(scenes::StartWorld(*level), 1, 0);
    ASSERT_TRUE(first);
    scenes::SolverWorld next;
    EXPECT_EQ(scenes::SolverTry(*first, 0, 1, next), scenes::SolverOutcome::Unmodelled);
    EXPECT_NE(next.unmodelled.find("the turret at 2,3"), std::string::npos) << next.unmodelled;

    Load(text);
    AudioEngine::ClearRecorded();
    StepAndSettle(1, 0);  // input is back while the turret still turns
    ASSERT_FALSE(touch->blocked);
    Step(0, 1);
    EXPECT_TRUE(RunUntil([&] { return touch->blocked; }, 1.0f)) << "the quick step was not burnt";
    // A patient player waits for the turn to end and walks on unharmed.
    Load(text);
    StepAndSettle(1, 0);
    Run(1.2f);
    Step(0, 1);
    EXPECT_FALSE(RunUntil([&] { return touch->blocked; }, 1.0f)) << "the patient step was burnt";
}

TEST_F(LaserTest, BarriersWithNothingInRangeOrSetInactiveSwitchThemselvesOff) {
    Load(
        "stars 3 6\nboard\n LB # # F\n LB # # S\n LB # # B\nend\n"
        "at 0 2 dir=+x range=2\nat 0 1 dir=+x active=no\nat 0 0 dir=+x range=2.6\n");
    EXPECT_FALSE(BarrierAt(0, 2)->gameObject()->activeSelf());  // F is a field, not in the way
    EXPECT_FALSE(BarrierAt(0, 1)->gameObject()->activeSelf());
    EXPECT_TRUE(BarrierAt(0, 0)->gameObject()->activeSelf());  // the block's face is at 2.5
    ASSERT_EQ(Zem2_LaserController::_barrierCount.size(), 1u);
    EXPECT_EQ(Zem2_LaserController::_barrierCount[0].get(), BarrierAt(0, 0));
}

// Three barriers ending on three walls; the character's column is clear of them.
const char* kThree = "stars 2 4\nboard\n LB # W F\n LB # W #\n LB # W S\nend\n";

TEST_F(LaserTest, OnlyTheFirstBarrierHumsAndTheHumMovesOn) {
    Load(kThree);
    Zem2_LaserController* first = BarrierAt(0, 2);
    Zem2_LaserController* second = BarrierAt(0, 1);
    Zem2_LaserController* third = BarrierAt(0, 0);
    ASSERT_EQ(Zem2_LaserController::_barrierCount.size(), 3u);
    EXPECT_EQ(Zem2_LaserController::_activeLaserAudioSource.get(), first);
    EXPECT_TRUE(first->_as->isPlaying());
    EXPECT_FALSE(second->_as->isPlaying());
    EXPECT_FALSE(third->_as->isPlaying());
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Zem2_LaserController::_activeLaserAudioSource.get(), second);
    EXPECT_FALSE(first->_as->isPlaying());
    EXPECT_TRUE(second->_as->isPlaying());
    // Back on, it queues behind the others.
    first->gameObject()->SetActive(true);
    EXPECT_EQ(Zem2_LaserController::_barrierCount.back().get(), first);
    EXPECT_TRUE(second->_as->isPlaying());
    EXPECT_FALSE(first->_as->isPlaying());
}

TEST_F(LaserTest, ADestroyedWallSwitchesItsBarrierOffAndItsRestoreOn) {
    Load(kThree);
    Wall* wall = WallAt(2, 1);
    Zem2_LaserController* barrier = BarrierAt(0, 1);
    // The destroyer's shot switches the wall off and records it on the step; undo shows it.
    StepAndSettle(0, 1);
    wall->gameObject()->SetActive(false);
    ActionManager::Get()->AppendAction(std::make_unique<MoveLaserAction>(wall->gameObject()));
    EXPECT_FALSE(barrier->gameObject()->activeSelf());
    EXPECT_TRUE(BarrierAt(0, 2)->gameObject()->activeSelf());
    EXPECT_EQ(Zem2_LaserController::_barrierCount.size(), 2u);
    ActionManager::Get()->UndoAction();
    EXPECT_TRUE(wall->gameObject()->activeSelf());
    EXPECT_TRUE(barrier->gameObject()->activeSelf());
    EXPECT_EQ(Zem2_LaserController::_barrierCount.size(), 3u);
}

TEST_F(LaserTest, APersistentWallDestroyedOnceIsGoneWithItsBarrier) {
    const char* level = "stars 3 6\nboard\n S # # F\n LB # # W\nend\nat 3 0 id=4 persistent=yes\n";
    Load(level);
    Wall* wall = WallAt(3, 0);
    EXPECT_EQ(wall->PersistenceKey(), "pe_wa_4");
    EXPECT_FALSE(Game::Get()->GetBoolForKey("pe_wa_4"));
    wall->WasDestroyed();
    EXPECT_TRUE(Game::Get()->GetBoolForKey("pe_wa_4"));
    // The next visit starts without it, and its barrier is out.
    Load(level);
    wall = WallAt(3, 0);
    EXPECT_TRUE(wall->isOpen);
    EXPECT_FALSE(wall->gameObject()->activeSelf());
    EXPECT_FALSE(BarrierAt(0, 0)->gameObject()->activeSelf());
    // Already open: nothing more to write.
    wall->WasDestroyed();
    EXPECT_TRUE(Game::Get()->GetBoolForKey("pe_wa_4"));
}

TEST_F(LaserTest, TouchingAWallBurns) {
    Load("stars 3 6\nboard\n S W F\nend\n");
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return touch->blocked; }, 1.0f));
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 2.0f));
    EXPECT_EQ(Board(), Vector3(0, 1, 0));
}

TEST(LaserSolver, BeamsAndWallsShapeTheWay) {
    using namespace zem::scenes;
    struct Case {
        const char* level;
        std::optional<int> shortest;
    };
    const Case cases[] = {
        // The barrier's beam is in the direct way: round by the wall's far side.
        {"board\n . S # #\n LB # W #\n . F # #\nend\n", 6},
        // Off, the barrier burns nothing.
        {"board\n . S # #\n LB # W #\n . F # #\nend\nat 0 1 active=no\n", 2},
        // The turret sweeps down onto (1, 0) with the first step; sweeping up it misses.
        {"board\n . RL .\n . . .\n S # F\nend\nat 1 2 step=-90 range=3\n", std::nullopt},
        {"board\n . RL .\n . . .\n S # F\nend\nat 1 2 step=90 range=3\n", 2},
        // A wall in between shields the character.
        {"board\n . RL .\n . W .\n S # F\nend\nat 1 2 step=-90 range=3\n", 2},
        // Walls themselves burn.
        {"board\n S W F\nend\n", std::nullopt},
    };
    for (const Case& c : cases) {
        LevelError err;
        auto level = ParseLevel(c.level, "t", err);
        ASSERT_TRUE(level) << err.ToString();
        EXPECT_EQ(ShortestSolution(*level), c.shortest) << c.level;
    }
    LevelError err;
    EXPECT_FALSE(ParseLevel("board\n S RL F\nend\nat 1 0 step=0\n", "t", err));
    EXPECT_FALSE(ParseLevel("board\n S LB F\nend\nat 1 0 dir=up\n", "t", err));
    EXPECT_EQ(err.reason, "dir is +x, -x, +z or -z");
    EXPECT_FALSE(
        ParseLevel("board\n S W W F\nend\nat 1 0 id=2 persistent=yes\nat 2 0 id=2 persistent=yes\n",
                   "t", err));
}
