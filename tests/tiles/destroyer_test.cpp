// Destroyer tiles and walls: the shot's timing and what it takes away, persistent walls in the
// record, undo of a shot and of a knock-out, the bumper, walls dropping in, the debris landing
// on water and sand, and the solver's rules for both tiles.
#include <algorithm>
#include <filesystem>
#include <set>

#include "LevelFixture.h"
#include "TileTestSupport.h"
#include "board/CameraControl.h"
#include "board/PlayerAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/LevelSolver.h"
#include "progress/Game.h"
#include "scenery/ObjectPool.h"
#include "tiles/destroyer/CubeDestroyerControl.h"
#include "tiles/destroyer/FieldDestroyerControl.h"
#include "tiles/destroyer/WallDestroyerEmitterController.h"
#include "tiles/laser/Wall.h"
#include "tiles/laser/WallController.h"
#include "tiles/laser/Zem2_LaserController.h"

using namespace zem;
using namespace zem::testing;

namespace {

using DestroyerTest = LevelFixture;

template <class T>
T* ComponentAt(int x, int z) {
    for (GameObject* go : Engine::Get().AllObjects())
        if (auto* c = go->GetComponent<T>()) {
            const Vector3 p = go->transform().position();
            if (std::abs(p.x - float(x)) < 0.01f && std::abs(p.z - float(z)) < 0.01f) return c;
        }
    return nullptr;
}
Wall* WallAt(int x, int z) {
    return ComponentAt<Wall>(x, z);
}
Zem2_LaserController* BarrierAt(int x, int z) {
    return ComponentAt<Zem2_LaserController>(x, z);
}

// Every object of that name, active or not.
std::vector<GameObject*> AllNamed(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->name == name) out.push_back(go);
    return out;
}

// The character steps north from S onto the destroyer; a wall stands three fields on, and a
// barrier ends on it.
const char* kShot =
    "colour Blue\nstars 9 12\nboard\n LB W #\n . # .\n . # .\n . D .\n . S F\nend\n";

// The player's move models and the step timing of a landing on the destroyer.
struct ShotTrace {
    float laserShown = -1, baseHidden = -1, shake = -1, wallGone = -1, touchBack = -1,
          laserHidden = -1, explosion = -1;
};

}  // namespace

TEST_F(DestroyerTest, TheShotShakesAt06AndTakesTheWallAndItsBarrierAt07) {
    Load(kShot);
    Wall* wall = WallAt(1, 4);
    Zem2_LaserController* barrier = BarrierAt(0, 4);
    ASSERT_TRUE(wall && barrier);
    ASSERT_TRUE(barrier->gameObject()->activeSelf());
    auto* pac = player->GetComponent<PlayerAnimationController>();
    auto* tile = ComponentAt<CubeDestroyerControl>(1, 1);
    ASSERT_TRUE(tile);
    AudioEngine::ClearRecorded();

    Step(0, 1);
    // The landing is the frame the tile takes the character.
    ASSERT_TRUE(RunUntil([&] { return tile->player.get() == player; }, 2.0f));
    EXPECT_FALSE(touch->touchEnabled);
    EXPECT_TRUE(pac->LaserCube->activeSelf());
    EXPECT_EQ(TimesPlayed("laser"), 1);
    EXPECT_TRUE(tile->GetComponent<Animator>()->GetBool("Activate"));
    // The beam runs from the character to the wall's near face.
    EXPECT_NEAR(pac->Laser->GetPosition(1).z, 3.55f, 0.01f);
    EXPECT_NEAR(pac->Laser->GetPosition(1).y, 1.0f, 0.01f);
    EXPECT_EQ(tile->cubeToDestroy.get(), wall->gameObject());

    ShotTrace tr;
    LPScreenshake* shake = LPScreenshake::Get();
    ASSERT_TRUE(shake);
    ASSERT_EQ(shake->shakeIt, 0.0f);
    const float landed = Time::time;
    for (int f = 0; f < 90; ++f) {
        Engine::Get().Step(1 / 60.f);
        const float t = Time::time - landed;
        if (tr.baseHidden < 0 && !pac->baseRenderer->activeSelf()) tr.baseHidden = t;
        if (tr.shake < 0 && shake->shakeIt > 0) tr.shake = t;
        if (tr.wallGone < 0 && !wall->gameObject()->activeSelf()) tr.wallGone = t;
        if (tr.explosion < 0 && TimesPlayed("explosion") > 0) tr.explosion = t;
        if (tr.touchBack < 0 && touch->touchEnabled) tr.touchBack = t;
        if (tr.laserHidden < 0 && !pac->LaserCube->activeSelf()) tr.laserHidden = t;
    }
    const float frame = 1 / 60.f + 1e-4f;
    EXPECT_NEAR(tr.baseHidden, 0.1f, frame);
    EXPECT_NEAR(tr.shake, 0.6f, frame);
    EXPECT_NEAR(tr.wallGone, 0.7f, frame);
    EXPECT_FLOAT_EQ(tr.explosion, tr.wallGone);
    EXPECT_FLOAT_EQ(tr.touchBack, tr.wallGone);
    EXPECT_NEAR(tr.laserHidden, 0.75f, frame);
    EXPECT_TRUE(pac->baseRenderer->activeSelf());
    // The shake is the shot's: 0.3 s at 0.45 of the base amount.
    EXPECT_FLOAT_EQ(shake->shakeAmount, shake->baseShakeAmount * 0.45f);
    // The barrier ending on it went out with it; the wall's field stays.
    EXPECT_FALSE(barrier->gameObject()->activeSelf());
    EXPECT_TRUE(NamedAt("RegularField", 1, 4));
    // Not persistent: nothing in the record.
    EXPECT_FALSE(Game::Get()->GetBoolForKey("pe_wa_0"));
}

TEST_F(DestroyerTest, TheDebrisComesFromThePoolAtTheTargetAndIsPutAwayAfterTenSeconds) {
    Load(kShot);
    ASSERT_TRUE(ObjectPool::SharedInstance);
    EXPECT_EQ(ObjectPool::SharedInstance->CountFor("WallDestroyerEmitter"), 4u);
    StepAndSettle(0, 1);
    GameObject* fx = nullptr;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->tag == "WallDestroyerEmitter" && go->activeSelf()) fx = go;
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->transform().position(), Vector3(1, 1, 4));
    EXPECT_TRUE(fx->GetComponent<ParticleSystem>()->isPlaying());
    Run(9.5f);
    EXPECT_TRUE(fx->activeSelf());
    Run(0.6f);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(DestroyerTest, DebrisSplashesWhereItLandsOnWaterAndPuffsOnSand) {
    // The surface is the world's: the island's sea (level 7), the dust world's sand (level 33).
    struct Case {
        const char* colour;
        int level;
        const char* surfaceTag;
        const char* splash;
        const char* other;
    };
    const Case cases[] = {
        {"Blue", 7, "WaterSurface", "WaterSplash(Clone)", "SandLanding(Clone)"},
        {"Yellow", 33, "DesertSurface", "SandLanding(Clone)", "WaterSplash(Clone)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        Load(std::string("colour ") + c.colour +
                 "\nstars 9 12\nboard\n . W .\n . # .\n . D .\n . S F\nend\n",
             c.level);
        GameObject* surface = GameObject::FindWithTag(c.surfaceTag);
        ASSERT_TRUE(surface);
        EXPECT_NEAR(surface->transform().position().y, -3.0f, 1e-4f);
        StepAndSettle(0, 1);
        // The pieces fall from the wall's height to the surface far below; each landing
        // leaves a splash there, unturned, at 0.7 of its size.
        size_t most = 0, total = 0, misplaced = 0, others = 0;
        for (int f = 0; f < 180; ++f) {
            Engine::Get().Step(1 / 60.f);
            auto now = AllNamed(c.splash);
            most = std::max(most, now.size());
            total += now.size();
            others += AllNamed(c.other).size();
            for (GameObject* s : now)
                if (std::abs(s->transform().position().y + 3.0f) > 0.05f ||
                    s->transform().localScale() != Vector3(0.7f, 0.7f, 0.7f) ||
                    s->transform().rotation() != Quaternion::identity())
                    ++misplaced;
        }
        EXPECT_GT(most, 3u);
        EXPECT_EQ(misplaced, 0u) << "of " << total;
        EXPECT_EQ(others, 0u);
        // Each splash is gone 3 s after it was made.
        Run(3.2f);
        EXPECT_TRUE(AllNamed(c.splash).empty());
    }
}

TEST_F(DestroyerTest, APersistentWallShotIsRecordedAndAbsentOnTheNextVisitEvenAfterUndo) {
    const std::string level = std::string(kShot) + "at 1 4 id=4 persistent=yes\n";
    Load(level);
    StepAndSettle(0, 1);
    Wall* wall = WallAt(1, 4);
    EXPECT_FALSE(wall->gameObject()->activeSelf());
    EXPECT_TRUE(Game::Get()->GetBoolForKey("pe_wa_4"));
    // Written to the save file at once.
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "savegame.gd"));
    // Undo: wall and barrier are back for this visit; the record keeps the key.
    ActionManager::Get()->UndoAction();
    Run(0.2f);
    EXPECT_TRUE(wall->gameObject()->activeSelf());
    EXPECT_TRUE(BarrierAt(0, 4)->gameObject()->activeSelf());
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
    EXPECT_TRUE(Game::Get()->GetBoolForKey("pe_wa_4"));
    // The next visit starts without it and its barrier; the destroyer then finds nothing.
    Load(level);
    wall = WallAt(1, 4);
    EXPECT_TRUE(wall->isOpen);
    EXPECT_FALSE(wall->gameObject()->activeSelf());
    EXPECT_FALSE(BarrierAt(0, 4)->gameObject()->activeSelf());
    AudioEngine::ClearRecorded();
    StepAndSettle(0, 1);
    EXPECT_EQ(TimesPlayed("laser"), 0);
}

TEST_F(DestroyerTest, UndoAfterTheShotBringsTheWallAndItsBarrierBack) {
    Load(kShot);
    const size_t barriers = Zem2_LaserController::_barrierCount.size();
    StepAndSettle(0, 1);
    Wall* wall = WallAt(1, 4);
    ASSERT_FALSE(wall->gameObject()->activeSelf());
    EXPECT_EQ(Zem2_LaserController::_barrierCount.size(), barriers - 1);
    EXPECT_EQ(UndoDepth(), 1u);  // the removal rides on the step onto the tile
    ActionManager::Get()->UndoAction();
    EXPECT_TRUE(wall->gameObject()->activeSelf());
    EXPECT_TRUE(BarrierAt(0, 4)->gameObject()->activeSelf());
    EXPECT_EQ(Zem2_LaserController::_barrierCount.size(), barriers);
    Run(0.2f);
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
    EXPECT_EQ(UndoDepth(), 0u);
}

TEST_F(DestroyerTest, TheMaskPicksWhatTheShotTakesAndNothingInLineGivesInputBackAtOnce) {
    // A block two fields on, a wall behind it.
    const char* board = "stars 9 12\nboard\n . W .\n . B .\n . # .\n . D .\n . S F\nend\n";
    struct Case {
        const char* mask;  // nullptr: the default
        bool blockGone, wallGone;
    };
    const Case cases[] = {{nullptr, true, false},
                          {"walls,blocks", true, false},
                          {"walls", false, true},
                          {"blocks", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask ? c.mask : "default");
        std::string text = board;
        if (c.mask) text += std::string("at 1 1 mask=") + c.mask + "\n";
        Load(text);
        GameObject* block = NamedAt("Block", 1, 3);
        ASSERT_TRUE(block);
        StepAndSettle(0, 1);
        Run(0.1f);
        EXPECT_EQ(!block->activeSelf(), c.blockGone);
        EXPECT_EQ(!WallAt(1, 4)->gameObject()->activeSelf(), c.wallGone);
    }
    // Nothing in line (sideways off the board's edge): no shot, input back in the landing frame.
    Load("stars 9 12\nboard\n W # .\n S D F\nend\n");
    AudioEngine::ClearRecorded();
    auto* tile = ComponentAt<CubeDestroyerControl>(1, 0);
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return tile->player.get() == player; }, 2.0f));
    EXPECT_TRUE(touch->touchEnabled);
    EXPECT_EQ(TimesPlayed("laser"), 0);
    EXPECT_FALSE(player->GetComponent<PlayerAnimationController>()->LaserCube->activeSelf());
    EXPECT_TRUE(WallAt(0, 1)->gameObject()->activeSelf());
    // Leaving it puts the tile to rest.
    StepAndSettle(1, 0);
    Run(0.3f);
    EXPECT_FALSE(tile->GetComponent<Animator>()->GetBool("Activate"));
}

TEST_F(DestroyerTest, SwipesDuringTheShotAreIgnored) {
    Load(kShot);
    Step(0, 1);
    auto* tile = ComponentAt<CubeDestroyerControl>(1, 1);
    ASSERT_TRUE(RunUntil([&] { return tile->player.get() == player; }, 2.0f));
    Run(0.2f);
    Step(0, -1);  // back towards S while the laser is out
    Run(0.1f);
    EXPECT_EQ(Board(), Vector3(1, 1, 1));
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 1.0f));
    StepAndSettle(0, 1);
    EXPECT_EQ(Board(), Vector3(1, 1, 2));
}

TEST_F(DestroyerTest, TheFieldDestroyerKnocksOutTheFieldAheadWithItsBlockAndOneUndoBringsBoth) {
    Load("stars 9 12\nboard\n . # .\n . B .\n . FD .\n . S F\nend\n");
    GameObject* field = NamedAt("RegularField", 1, 2);
    GameObject* block = NamedAt("Block", 1, 2);
    ASSERT_TRUE(field && block);
    auto* tile = ComponentAt<FieldDestroyerControl>(1, 1);
    AudioEngine::ClearRecorded();
    Step(0, 1);
    // Both vanish in the landing frame and input is back at once.
    ASSERT_TRUE(RunUntil([&] { return !field->activeSelf(); }, 2.0f));
    EXPECT_FALSE(block->activeSelf());
    EXPECT_TRUE(touch->touchEnabled);
    EXPECT_EQ(TimesPlayed("knock"), 1);
    EXPECT_EQ(Board(), Vector3(1, 1, 1));
    // The bumper faces the move, and the burst is where the field was.
    EXPECT_NEAR(Quaternion::Angle(tile->BumperAnim->transform().localRotation(),
                                  Quaternion::Euler(0, 0, 0)),
                0, 0.1f);
    EXPECT_TRUE(tile->effect->gameObject()->activeSelf());
    EXPECT_EQ(tile->effect->transform().position(), Vector3(1, 0, 2));
    EXPECT_FLOAT_EQ(LPScreenshake::Get()->shakeAmount,
                    LPScreenshake::Get()->baseShakeAmount * 0.7f);
    ActionManager::Get()->UndoAction();
    EXPECT_TRUE(field->activeSelf());
    EXPECT_TRUE(block->activeSelf());
    Run(0.2f);
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
    Run(5.0f);
    EXPECT_FALSE(tile->effect->gameObject()->activeSelf());
}

TEST_F(DestroyerTest, WithNoFieldAheadOnlyTheBumperMoves) {
    Load("stars 9 12\nboard\n S FD . \n . # F\nend\n");
    auto* tile = ComponentAt<FieldDestroyerControl>(1, 1);
    std::vector<GameObject*> active;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->activeSelf() && go->name == "RegularField") active.push_back(go);
    AudioEngine::ClearRecorded();
    Step(1, 0);
    ASSERT_TRUE(
        RunUntil([&] { return tile->GetComponent<Animator>()->GetBool("Activate"); }, 2.0f));
    EXPECT_TRUE(touch->touchEnabled);
    EXPECT_EQ(TimesPlayed("knock"), 0);
    for (GameObject* go : active) EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(tile->effect->gameObject()->activeSelf());
    // Turned to face +x; the punch plays.
    EXPECT_NEAR(tile->BumperAnim->transform().localEulerAngles().y, 90, 0.1f);
    Run(0.05f);
    EXPECT_TRUE(tile->BumperAnim->GetCurrentAnimatorStateInfo().IsName("Punch"));
}

TEST(FieldDestroyer, TheBumperTurnsOnlyForAxisMoves) {
    struct Case {
        Vector3 dir;
        float angle;
    };
    const Case cases[] = {{{1, 0, 0}, 90}, {{-1, 0, 0}, 270},
                          {{0, 0, 1}, 0},  {{0, 0, -1}, 180},
                          {{0, 0, 0}, -1}, {Vector3(1, 0, 1).normalized(), -1}};
    for (const Case& c : cases) EXPECT_EQ(FieldDestroyerControl::BumperAngle(c.dir), c.angle);
}

TEST_F(DestroyerTest, WallsDropInBetween525And549SecondsEachAtItsOwnMoment) {
    Random::InitState(3);
    const float t0 = Time::time;
    Load(
        "stars 9 12\nboard\n W W W W\n # # # #\n S # # F\nend\n"
        "at 0 2 drop=yes\nat 1 2 drop=yes\nat 2 2 drop=yes\nat 3 2 drop=yes\n");
    std::vector<Wall*> walls;
    for (int x = 0; x < 4; ++x) walls.push_back(ComponentAt<Wall>(x, 2));
    for (Wall* w : walls) {
        ASSERT_TRUE(w);
        EXPECT_GT(w->transform().position().y, 900.0f);  // out of sight
        EXPECT_FALSE(w->GetComponent<WallController>()->Laser->isPlaying());
    }
    std::vector<float> leave(4, -1), land(4, -1);
    for (int f = 0; f < 60 * 7; ++f) {
        Engine::Get().Step(1 / 60.f);
        for (int i = 0; i < 4; ++i) {
            const float y = walls[i]->transform().position().y;
            if (leave[i] < 0 && y < 900.0f) {
                leave[i] = Time::time - t0;
                EXPECT_LE(y, 10.0f);  // from 9 above its place
            }
            if (land[i] < 0 && std::abs(y - 1.0f) < 1e-5f) land[i] = Time::time - t0;
        }
    }
    std::set<float> delays;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* drop = walls[i]->GetComponent<WallController>();
        delays.insert(drop->dropDelay);
        EXPECT_GE(drop->dropDelay, 5.25f - 1e-4f);
        EXPECT_LE(drop->dropDelay, 5.49f + 1e-4f);
        EXPECT_NEAR(leave[i], drop->dropDelay, 2 / 60.f);
        EXPECT_NEAR(land[i] - leave[i], 0.25f, 1.5f / 60.f);
        EXPECT_TRUE(drop->dropped);
        EXPECT_TRUE(drop->Laser->isPlaying());
        EXPECT_EQ(walls[i]->transform().position(), Vector3(float(i), 1, 2));
    }
    EXPECT_GE(delays.size(), 3u);
}

TEST_F(DestroyerTest, ABarrierEndingOnADroppingWallBelongsToIt) {
    Load("stars 9 12\nboard\n LB # W\n S # F\nend\nat 2 1 drop=yes\n");
    Wall* wall = WallAt(2, 1);
    Zem2_LaserController* barrier = BarrierAt(0, 1);
    ASSERT_TRUE(wall && barrier);
    // Laid out to the wall's place before the wall went out of sight.
    ASSERT_EQ(wall->conterparts.size(), 1u);
    EXPECT_EQ(wall->conterparts[0].get(), barrier);
    EXPECT_TRUE(barrier->gameObject()->activeSelf());
    EXPECT_NEAR(barrier->lr->GetPosition(1).x, 2.0f, 1e-4f);
    EXPECT_GT(wall->transform().position().y, 900.0f);
}

TEST_F(DestroyerTest, AWallDroppingOntoTheCharacterBurnsIt) {
    Load("stars 9 12\nboard\n S # W F\nend\nat 2 0 drop=yes\n");
    StepAndSettle(1, 0);
    StepAndSettle(1, 0);  // onto the wall's field while the wall is still away
    ASSERT_EQ(Board(), Vector3(2, 1, 0));
    ASSERT_LT(Time::time, 5.0f);
    EXPECT_FALSE(touch->blocked);
    ASSERT_TRUE(RunUntil([&] { return touch->blocked; }, 5.0f));
    EXPECT_GE(Time::time, 5.25f);
    ASSERT_TRUE(RunUntil([&] { return !touch->blocked && touch->touchEnabled; }, 2.0f));
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
}

// A barrier post first in the shot's line goes like any obstacle, and its beam with it: the
// way the solver finds over the beam's field finishes in the game.
TEST_F(DestroyerTest, AShotPostTakesItsBeamAlong) {
    const char* text =
        "stars 5 7\nboard\n . . . B .\n . . # # F\n S D # LB .\nend\nat 3 0 dir=+z\n";
    scenes::LevelError err;
    auto level = scenes::ParseLevel(text, "t", err);
    ASSERT_TRUE(level) << err.ToString();
    auto walk = scenes::ShortestWalk(*level);
    ASSERT_TRUE(walk);
    Load(text);
    const std::string finished = Game::Key000(Game::LEVEL_FINISHED, 7);
    for (const auto& [dx, dz] : walk->moves) {
        ASSERT_FALSE(touch->blocked);
        StepAndSettle(dx, dz);
        Run(0.3f);
    }
    EXPECT_TRUE(RunUntil([&] { return Game::Get()->GetBoolForKey(finished); }, 5.0f));
}

TEST(DestroyerSolver, ShotsAndKnockOutsShapeTheWay) {
    using namespace zem::scenes;
    struct Case {
        const char* level;
        std::optional<int> shortest;
    };
    const Case cases[] = {
        // The wall in the corridor burns; the destroyer takes it away on the way.
        {"board\n F\n W\n #\n D\n S\nend\n", 4},
        {"board\n F\n W\n #\n #\n S\nend\n", std::nullopt},
        // A block in line goes; with a walls-only mask the shot passes it and the block stays.
        {"board\n F\n B\n #\n D\n S\nend\n", 4},
        {"board\n F\n B\n #\n D\n S\nend\nat 0 1 mask=walls\n", std::nullopt},
        // The barrier's beam ends on the wall at (2, 1) and closes the way to F; shooting the
        // wall, or knocking out its field, puts the barrier out.
        {"board\n . . LB .\n . . # .\n . # # F\n S D W .\nend\nat 2 3 dir=-z\n", 4},
        {"board\n . . LB .\n . . # .\n . # # F\n S FD W .\nend\nat 2 3 dir=-z\n", 4},
        {"board\n . . LB .\n . . # .\n . # # F\n S # W .\nend\nat 2 3 dir=-z\n", std::nullopt},
        // A turret or barrier post first in line is an obstacle like any other: shot, it is gone
        // with its beam. Here the post's beam closes the only way until the shot.
        {"board\n . . . B .\n . . # # F\n S D # LB .\nend\nat 3 0 dir=+z\n", 5},
        {"board\n . . . B .\n . . # # F\n S # # LB .\nend\nat 3 0 dir=+z\n", std::nullopt},
        {"board\n RL .\n # .\n D F\n S .\nend\nat 0 3 range=0.5\n", 2},
        // The field destroyer takes the field ahead: a corridor cut in two.
        {"board\n F\n #\n FD\n S\nend\n", std::nullopt},
        // Sideways it takes a block with its field, and the way on stays.
        {"board\n . # F\n S FD B\nend\n", 3},
    };
    for (const Case& c : cases) {
        LevelError err;
        auto level = ParseLevel(c.level, "t", err);
        ASSERT_TRUE(level) << c.level << err.ToString();
        EXPECT_EQ(ShortestSolution(*level), c.shortest) << c.level;
    }
    LevelError err;
    EXPECT_FALSE(ParseLevel("board\n S D F\nend\nat 1 0 mask=fields\n", "t", err));
    EXPECT_EQ(err.reason, "mask is walls, blocks or walls,blocks");
    EXPECT_FALSE(ParseLevel("board\n S D F\nend\nat 1 0 mask=walls,walls\n", "t", err));
    EXPECT_FALSE(ParseLevel("board\n S FD F\nend\nat 1 0 mask=walls\n", "t", err));
    EXPECT_FALSE(ParseLevel("board\n S W F\nend\nat 1 0 drop=maybe\n", "t", err));
    EXPECT_EQ(err.reason, "drop is yes or no");
}
