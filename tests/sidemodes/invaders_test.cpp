// The invaders gallery, played in its scene: lanes and flight, the beam, kills and stages.
#include <set>

#include "SideModeFixture.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "sidemodes/EnemySpawner.h"
#include "sidemodes/InvadersEnemy.h"

namespace zem::testing {
namespace {

class InvadersTest : public SideModeFixture {
  protected:
    void OpenGallery(bool spawning) {
        ASSERT_NO_FATAL_FAILURE(Open(scenes::kInvadersScene));
        spawner = EnemySpawner::Get();
        ASSERT_NE(spawner, nullptr);
        if (!spawning) spawner->enemyInterval = 1e9f;
    }
    // An enemy from the pool, held still at (x, 1, z).
    InvadersEnemy* Put(float x, float z) {
        GameObject* go = spawner->GetPooledEnemy();
        auto* e = go->GetComponent<InvadersEnemy>();
        e->life += 1;
        e->shot = false;
        e->Move(false);
        go->transform().SetPosition({x, 1, z});
        go->transform().SetLocalScale(Vector3::one());
        return e;
    }
    // What the gun tile starts for the enemy it hit.
    void Kill(InvadersEnemy* e) {
        spawner->StartCoroutine(EnemySpawner::Shrink(e, Vector3::one() * 0.3f, 0.4f, true));
    }
    // Forward onto the gun tile in front, wait for the shot, and back.
    void Shoot() {
        ASSERT_TRUE(StepAndSettle(0, 1));
        ASSERT_TRUE(StepAndSettle(0, -1));
    }
    GameObject* Beam() const {
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == "InvadersBeam(Clone)" && go->activeSelf()) return go;
        return nullptr;
    }
    int ActiveEnemies() const {
        int n = 0;
        for (const auto& e : spawner->pooledEnemies) n += e && e->activeSelf();
        return n;
    }
    std::string Counter() const { return spawner->KillCounter ? spawner->KillCounter->text : ""; }

    EnemySpawner* spawner = nullptr;
};

TEST_F(InvadersTest, EnemiesComeDownFourLanesAndFlyOnAlongTheirForwardAxis) {
    ASSERT_NO_FATAL_FAILURE(OpenGallery(true));
    EXPECT_EQ(spawner->stage, 1);
    EXPECT_EQ(spawner->stageCounter, 3);
    EXPECT_FALSE(spawner->cutscene);
    EXPECT_EQ(Counter(), "- 000 -");
    EXPECT_EQ(spawner->pooledEnemies.size(), static_cast<size_t>(spawner->maxEnemyCount));

    struct Flight {
        InvadersEnemy* enemy;
        int life;
        float since, x;
        bool flownIn = false, flownOn = false;
    };
    std::vector<Flight> flights;
    std::map<InvadersEnemy*, int> seen;  // enemy -> life last looked at
    std::set<float> lanes;
    for (float t = 0; t < 60.0f; t += 1 / 60.f) {
        Engine::Get().Step(1 / 60.f);
        for (const auto& h : spawner->pooledEnemies) {
            auto* e = h->GetComponent<InvadersEnemy>();
            if (!h->activeSelf() || seen[e] == e->life) continue;
            seen[e] = e->life;
            // Placed at z = 30 and moved on by at most its own first frame.
            const Vector3 p = h->transform().position();
            EXPECT_NEAR(p.z, 30.0f, e->speed / 60.f + 1e-4f);
            EXPECT_EQ(p.y, 1.0f);
            lanes.insert(p.x);
            flights.push_back({e, e->life, 0, p.x});
        }
        for (Flight& f : flights) {
            f.since += 1 / 60.f;
            if (f.enemy->life != f.life) continue;
            const Vector3 p = f.enemy->transform().position();
            EXPECT_EQ(p.x, f.x);
            // 0.3 s of fly-in to z = 10, then on towards the player at its own speed.
            if (!f.flownIn && f.since >= 0.3f + 1.5f / 60.f) {
                f.flownIn = true;
                EXPECT_NEAR(p.z, 10.0f, 2 * f.enemy->speed / 60.f + 1e-3f);
            }
            if (!f.flownOn && f.since >= 2.3f) {
                f.flownOn = true;
                EXPECT_NEAR(p.z, 10.0f - 2.0f * f.enemy->speed, 0.1f);
            }
        }
    }
    EXPECT_GE(flights.size(), 20u);
    EXPECT_EQ(lanes, (std::set<float>{-1, 1, 3, 5}));
}

TEST_F(InvadersTest, AFullPoolHandsTheOldestEnemyToTheNextSpawn) {
    ASSERT_NO_FATAL_FAILURE(OpenGallery(false));
    std::vector<InvadersEnemy*> all;
    for (int i = 0; i < spawner->maxEnemyCount; ++i) all.push_back(Put(5, 12.0f + i));
    spawner->SpawnEnemies(1);
    EXPECT_EQ(all.front()->transform().position().z, 30.0f);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i]->transform().position().z, 12.0f + i);
}

TEST_F(InvadersTest, AStepOntoAGunFiresAlongTheStepAndDestroysOnlyTheFirstEnemyInLine) {
    ASSERT_NO_FATAL_FAILURE(OpenGallery(false));
    ASSERT_EQ(Holder(), Vector3(1, 1, 0));
    InvadersEnemy* nearest = Put(1, 5);
    InvadersEnemy* behind = Put(1, 8);
    InvadersEnemy* beside = Put(3, 5);

    Key(KeyCode::Up);
    ASSERT_TRUE(RunUntil([this] { return Beam() != nullptr; }, 1.5f));
    EXPECT_FALSE(touch->touchEnabled);
    GameObject* beam = Beam();
    // From the gun's muzzle (1, 1, 1) to the enemy (1, 1, 5): stretched along z only.
    EXPECT_NEAR(beam->transform().position().z, 3.0f, 1e-4f);
    EXPECT_NEAR(beam->transform().localScale().z, 0.14f + 4.0f, 1e-4f);
    EXPECT_NEAR(beam->transform().localScale().x, 0.14f, 1e-4f);
    EXPECT_TRUE(beam->GetComponent<Animator>()->GetBool("Rotate_z"));
    EXPECT_EQ(spawner->destroyedEnemies, 1);  // counted as the beam hits

    ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 2.0f));
    EXPECT_EQ(Beam(), nullptr);
    Run(1.0f);
    EXPECT_FALSE(nearest->gameObject()->activeSelf());
    EXPECT_EQ(nearest->transform().localScale(), Vector3::one());  // back in the pool as new
    for (InvadersEnemy* e : {behind, beside}) {
        EXPECT_TRUE(e->gameObject()->activeSelf());
        EXPECT_EQ(e->transform().localScale(), Vector3::one());
    }
    EXPECT_EQ(spawner->destroyedEnemies, 1);
    EXPECT_EQ(Counter(), "- 001 -");

    // Down, one to the right and up again: lane 2 is empty within 10 units, so nothing fires
    // and the character may go on at once.
    ASSERT_TRUE(StepAndSettle(0, -1));
    ASSERT_TRUE(StepAndSettle(1, 0));
    Key(KeyCode::Up);
    ASSERT_TRUE(
        RunUntil([this] { return Holder() == Vector3(2, 1, 1) && touch->touchEnabled; }, 1.5f));
    Run(0.3f);
    EXPECT_EQ(Beam(), nullptr);
    EXPECT_EQ(spawner->destroyedEnemies, 1);
}

TEST_F(InvadersTest, TheShotThatEndsAStageCountsOnceAndTheSweptEnemiesNotAtAll) {
    ASSERT_NO_FATAL_FAILURE(OpenGallery(false));
    for (int shot = 1; shot <= 3; ++shot) {
        Put(1, 5);
        std::vector<InvadersEnemy*> others;
        if (shot == 3) others = {Put(3, 6), Put(5, 9), Put(-1, 12)};
        ASSERT_NO_FATAL_FAILURE(Shoot());
        EXPECT_EQ(spawner->destroyedEnemies, shot);
        if (shot < 3) {
            EXPECT_EQ(spawner->stage, 1);
            EXPECT_EQ(spawner->stageCounter, 3 - shot);
            continue;
        }
        // The third kill opens stage 2 and sweeps the field: the enemy just hit is not
        // counted again, and the swept ones are no kills.
        EXPECT_EQ(spawner->stage, 2);
        EXPECT_EQ(spawner->stageCounter, 10);
        Run(1.0f);
        for (InvadersEnemy* e : others) EXPECT_FALSE(e->gameObject()->activeSelf());
        EXPECT_EQ(spawner->destroyedEnemies, 3);
        EXPECT_EQ(Counter(), "- 003 -");
    }
}

TEST_F(InvadersTest, StagesChangeAtTheirKillCountsAndAfterTheFifthNoEnemyComes) {
    ASSERT_NO_FATAL_FAILURE(OpenGallery(false));
    struct Step {
        int kills, stage, left;
    };
    const Step steps[] = {{2, 1, 1},   {3, 2, 10},  {12, 2, 1}, {13, 3, 10},
                          {23, 4, 10}, {33, 5, 10}, {42, 5, 1}, {43, 6, 10}};
    for (const Step& s : steps) {
        while (spawner->destroyedEnemies < s.kills) {
            Kill(Put(5, 20));
            Engine::Get().Step(1 / 60.f);
        }
        EXPECT_EQ(spawner->stage, s.stage) << s.kills << " kills";
        EXPECT_EQ(spawner->stageCounter, s.left) << s.kills << " kills";
        if (s.stage == 5 && s.left == 10) {
            // Stage 5 still brings enemies.
            spawner->enemyInterval = 2.2f;
            EXPECT_TRUE(RunUntil([this] { return ActiveEnemies() > 0; }, 5.0f));
            spawner->enemyInterval = 1e9f;
        }
    }
    EXPECT_TRUE(spawner->cutscene);
    GameObject* ship = GameObject::Find("Mothership");
    ASSERT_NE(ship, nullptr);
    const Vector3 shipAt = ship->transform().position();
    Run(1.0f);
    EXPECT_EQ(ActiveEnemies(), 0);
    EXPECT_EQ(ship->transform().position(), shipAt);
    spawner->enemyInterval = 2.2f;
    for (float t = 0; t < 20.0f; t += 1 / 60.f) {
        Engine::Get().Step(1 / 60.f);
        ASSERT_EQ(ActiveEnemies(), 0) << "an enemy after the last stage, at " << t << " s";
    }
    EXPECT_EQ(Counter(), "- 043 -");
    // The mothership has flown off: the gallery is over.
    EXPECT_FALSE(ship->activeSelf());
}

TEST_F(InvadersTest, EachSpawnAddsAFiftiethOfTheKillsToThatEnemysSpeed) {
    ASSERT_NO_FATAL_FAILURE(OpenGallery(false));
    auto* first = spawner->pooledEnemies.front()->GetComponent<InvadersEnemy>();
    const float before = first->speed;
    spawner->destroyedEnemies = 20;
    spawner->SpawnEnemies(1);
    EXPECT_NEAR(first->speed, before + 0.4f, 1e-5f);
}

TEST_F(InvadersTest, StageTwoOpensWithTheMothershipChangingWhileEnemiesKeepComing) {
    ASSERT_NO_FATAL_FAILURE(OpenGallery(false));
    Transform* oldPart = spawner->oldShipParts.at(0).get();
    Transform* newPart = spawner->newShipParts.at(0).get();
    const Vector3 oldFrom = oldPart->position(), newFrom = newPart->position();
    for (int i = 0; i < 3; ++i) {
        Kill(Put(5, 20));
        Engine::Get().Step(1 / 60.f);
    }
    ASSERT_EQ(spawner->stage, 2);
    EXPECT_FALSE(spawner->cutscene);
    Run(1.9f);
    EXPECT_EQ(oldPart->position(), oldFrom);
    // The new part waits out of sight until it moves.
    EXPECT_FALSE(newPart->gameObject()->activeSelf());
    EXPECT_TRUE(oldPart->gameObject()->activeSelf());
    Run(0.2f);
    EXPECT_TRUE(newPart->gameObject()->activeSelf());
    Run(1.9f);  // 2 s, then 0.25 + 0.1 + 0.75 + 0.1 + 0.75 s of moves: 3.95 s
    EXPECT_EQ(oldPart->position(), oldFrom + Vector3(0, -3, -1));
    EXPECT_EQ(newPart->position(), newFrom + Vector3(0, 3, 1));
    EXPECT_FALSE(oldPart->gameObject()->activeSelf());
    EXPECT_TRUE(newPart->gameObject()->activeSelf());
    EXPECT_FALSE(spawner->cutscene);
}

}  // namespace
}  // namespace zem::testing
