/*
 * Checks how entering a savepoint changes the one checkpoint held in SavegameManagerControl's
 * static state. The fixture makes scene 7 the current level, the test stores a checkpoint with
 * save(), and PlayerEntered() then keeps or replaces it. The outcome turns on whether the stored
 * level is the current one and on the point's condition value. Engine and checkpoint outlive a
 * single test, so the fixture resets both before and after.
 */
#include "SaveTestSupport.h"
#include "engine/core/GameObject.h"
#include "progress/SavegameManagerControl.h"
#include "progress/SavepointControl.h"

using namespace zem;

namespace {

// Its unnamed namespace means SavepointControl's own code cannot refer to this type directly; the
// enabled() flag comes from Component.
class MeshRenderer : public Component {
    ZEM_COMPONENT(MeshRenderer)
};

class Savepoints : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        SavegameManagerControl::ResetForTests();
        std::vector<SceneEntry> list;
        for (int i = 0; i < 10; ++i) list.push_back({"Level" + std::to_string(i), [] {}});
        Engine::Get().SetBuildList(std::move(list));
        // The cases rely on 7 being current: a stored level of 7 is "same level", 4 or 0 is "other
        // level".
        Engine::Get().LoadSceneImmediate(7);
    }
    void TearDown() override {
        SavegameManagerControl::ResetForTests();
        Engine::Reset();
    }
    SavepointControl* Point(Vector3 at, int progress, int condition) {
        GameObject* go = GameObject::Create("Savepoint");
        go->transform().SetPosition(at);
        auto* sp = go->AddComponent<SavepointControl>();
        // Both values are set after AddComponent, so the component has to read them on
        // PlayerEntered(), not while it is being attached.
        sp->m_myProgressValue = progress;
        sp->m_myConditionProgressValue = condition;
        return sp;
    }
};

}  // namespace

TEST_F(Savepoints, CheckpointFollowsTheProgressConditions) {
    const Vector3 here(2, 0, 3);
    struct Case {
        const char* name;
        int storedLevel, storedProgress;
        int progress, condition;
        int level;
        Vector3 pos;
        int expectedProgress;
    };
    const Vector3 old(9, 9, 9);
    // With progress 3 stored on the same level, condition 2 keeps the checkpoint, while 3 and 4
    // replace it. Coming from another level, condition 0 or 1 stores this point, and 2 stores
    // level 7 at the origin with progress 0.
    const Case cases[] = {
        {"same level, condition below stored: nothing", 7, 3, 5, 2, 7, old, 3},
        {"same level, condition equal to stored", 7, 3, 5, 3, 7, here, 5},
        {"same level, condition above stored", 7, 3, 5, 4, 7, here, 5},
        {"other level, condition 2: level start", 4, 3, 5, 2, 7, Vector3::zero(), 0},
        {"other level, condition 1: this point", 4, 3, 5, 1, 7, here, 5},
        {"other level, condition 0: this point", 0, 0, 1, 0, 7, here, 1},
    };
    for (const Case& c : cases) {
        // Overwrites what the previous case left, so the cases do not depend on their order.
        SavegameManagerControl::save(c.storedLevel, old, c.storedProgress);
        Point(here, c.progress, c.condition)->PlayerEntered();
        if (c.pos == old) {
            EXPECT_EQ(SavegameManagerControl::savedLevelBuildIndex(), c.storedLevel) << c.name;
        } else {
            EXPECT_EQ(SavegameManagerControl::savedLevelBuildIndex(), c.level) << c.name;
        }
        EXPECT_EQ(SavegameManagerControl::savedPlayerStartPos(), c.pos) << c.name;
        EXPECT_EQ(SavegameManagerControl::savedLevelProgress(), c.expectedProgress) << c.name;
    }
}

TEST_F(Savepoints, ASavePointHidesItsMarkerMesh) {
    GameObject* go = GameObject::Create("Savepoint");
    // The mesh is added first, so it is already there when the savepoint is attached; no frame
    // runs before the check.
    auto* mesh = go->AddComponent<MeshRenderer>();
    go->AddComponent<SavepointControl>();
    EXPECT_FALSE(mesh->enabled());
}

TEST(SavegameManager, StartsEmptyAndHoldsOneCheckpoint) {
    // No fixture here, so the test clears the static checkpoint itself, at both ends.
    SavegameManagerControl::ResetForTests();
    EXPECT_EQ(SavegameManagerControl::savedLevelBuildIndex(), 0);
    EXPECT_EQ(SavegameManagerControl::savedPlayerStartPos(), Vector3::zero());
    EXPECT_EQ(SavegameManagerControl::savedLevelProgress(), 0);
    SavegameManagerControl::save(12, Vector3(1, 2, 3), 4);
    EXPECT_EQ(SavegameManagerControl::s_savedLevelBuildIndex, 12);
    EXPECT_EQ(SavegameManagerControl::s_savedPlayerStartPos, Vector3(1, 2, 3));
    EXPECT_EQ(SavegameManagerControl::s_savedLevelProgress, 4);
    SavegameManagerControl::ResetForTests();
}
