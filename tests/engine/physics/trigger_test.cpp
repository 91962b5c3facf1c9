// Trigger enter/exit between any pair where one collider is a trigger, with or without bodies.
#include "PhysicsFixture.h"

using namespace zem;
using zem::test::PhysicsTest;

namespace {

std::vector<std::string> g_log;

// Logs "<own object>.Enter(<other collider's object>)" and the like.
class TriggerLog : public Component {
    ZEM_COMPONENT(TriggerLog)
  public:
    void OnTriggerEnter(Collider* other) override {
        g_log.push_back(gameObject()->name + ".Enter(" + other->gameObject()->name + ")");
        if (destroyOtherOnEnter) DestroyImmediate(other->gameObject());
    }
    void OnTriggerExit(Collider* other) override {
        g_log.push_back(gameObject()->name + ".Exit(" + other->gameObject()->name + ")");
    }
    bool destroyOtherOnEnter = false;
};

struct TriggerTest : PhysicsTest {
    void SetUp() override {
        PhysicsTest::SetUp();
        g_log.clear();
    }
    static GameObject* Trigger(const std::string& name, Vector3 pos) {
        GameObject* go = Box(name, pos);
        go->GetComponent<BoxCollider>()->SetIsTrigger(true);
        go->AddComponent<TriggerLog>();
        return go;
    }
    static std::vector<std::string> Steps(int frames) {
        g_log.clear();
        Engine::Get().Run(frames);
        return g_log;
    }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(TriggerTest, StaticTriggerAndColliderMovedByCodeEnterOnceAndExitOnce) {
    Trigger("gate", {0, 0, 0});
    GameObject* player = Box("player", {3, 0, 0});
    player->AddComponent<TriggerLog>();
    EXPECT_EQ(Steps(5), V{});

    player->transform().SetPosition({0.5f, 0, 0});
    // Both sides hear of it, each naming the other.
    EXPECT_EQ(Steps(3), (V{"gate.Enter(player)", "player.Enter(gate)"}));
    // Still overlapping, and moving within the trigger: nothing new.
    player->transform().SetPosition({-0.3f, 0, 0});
    EXPECT_EQ(Steps(10), V{});

    player->transform().SetPosition({-1.0f, 0, 0});  // only touching now
    EXPECT_EQ(Steps(3), (V{"gate.Exit(player)", "player.Exit(gate)"}));
    EXPECT_EQ(Steps(5), V{});
}

TEST_F(TriggerTest, TriggerOnAChildOfABodyAlsoTellsTheBodysObject) {
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    root->AddComponent<TriggerLog>();
    GameObject* sensor = Trigger("sensor", {0, 0, 0});
    sensor->transform().SetParent(&root->transform(), false);
    Box("wall", {0.8f, 0, 0});
    EXPECT_EQ(Steps(2), (V{"sensor.Enter(wall)", "root.Enter(wall)"}));
    // The body carries its trigger away.
    root->transform().SetPosition({0, 5, 0});
    EXPECT_EQ(Steps(2), (V{"sensor.Exit(wall)", "root.Exit(wall)"}));
}

TEST_F(TriggerTest, CollidersOfOneObjectOrOneBodyDoNotTriggerEachOther) {
    GameObject* tile = Trigger("tile", {0, 0, 0});
    tile->AddComponent<BoxCollider>();  // a solid box on the same object
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    root->transform().SetPosition({0, 10, 0});
    Trigger("a", {0, 0, 0})->transform().SetParent(&root->transform(), false);
    Box("b", {0.5f, 0, 0}, {1, 1, 1}, 0, &root->transform());
    EXPECT_EQ(Steps(3), V{});
}

TEST_F(TriggerTest, DisabledOrDestroyedCollidersEndTheirPairsSilently) {
    Trigger("gate", {0, 0, 0});
    GameObject* a = Box("a", {0.5f, 0, 0});
    GameObject* b = Box("b", {-0.5f, 0, 0});
    EXPECT_EQ(Steps(2), (V{"gate.Enter(a)", "gate.Enter(b)"}));

    a->GetComponent<BoxCollider>()->SetEnabled(false);
    DestroyImmediate(b);
    EXPECT_EQ(Steps(3), V{});
    // Enabled again while still inside: a new enter, and later one exit.
    a->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(Steps(2), V{"gate.Enter(a)"});
    a->transform().SetPosition({4, 0, 0});
    EXPECT_EQ(Steps(2), V{"gate.Exit(a)"});

    // Deactivating the trigger's own object ends its pairs too, without an exit.
    GameObject* c = Box("c", {0, 0, 0.5f});
    EXPECT_EQ(Steps(2), V{"gate.Enter(c)"});
    GameObject::Find("gate")->SetActive(false);
    c->transform().SetPosition({0, 0, 5});
    EXPECT_EQ(Steps(3), V{});
}

TEST_F(TriggerTest, CallbackThatDestroysTheOtherObjectIsSafe) {
    GameObject* gate = Trigger("gate", {0, 0, 0});
    gate->GetComponent<TriggerLog>()->destroyOtherOnEnter = true;
    GameObject* a = Box("a", {0.5f, 0, 0});
    a->AddComponent<TriggerLog>();
    Box("b", {-0.5f, 0, 0});
    // a is gone before it could be told; b's enter still comes.
    EXPECT_EQ(Steps(2), (V{"gate.Enter(a)", "gate.Enter(b)"}));
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    EXPECT_EQ(Steps(3), V{});
}

TEST_F(TriggerTest, TwoTriggersMeetAndIgnoredLayersNever) {
    Trigger("t1", {0, 0, 0});
    GameObject* t2 = Trigger("t2", {0.5f, 0, 0});
    EXPECT_EQ(Steps(2), (V{"t1.Enter(t2)", "t2.Enter(t1)"}));

    t2->SetLayer(8);
    Physics::IgnoreLayerCollision(0, 8);
    EXPECT_EQ(Steps(2), (V{"t1.Exit(t2)", "t2.Exit(t1)"}));
    Physics::IgnoreLayerCollision(0, 8, false);
    EXPECT_EQ(Steps(2), (V{"t1.Enter(t2)", "t2.Enter(t1)"}));
}

TEST_F(TriggerTest, SphereTriggerUsesItsRealShape) {
    GameObject* s = Sphere("orb", {0, 0, 0}, 0.5f);
    s->GetComponent<SphereCollider>()->SetIsTrigger(true);
    s->AddComponent<TriggerLog>();
    // Inside the sphere's bounding box, outside the sphere.
    GameObject* box = Box("box", {0.65f, 0.65f, 0}, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(Steps(3), V{});
    box->transform().SetPosition({0.55f, 0.55f, 0});
    EXPECT_EQ(Steps(2), V{"orb.Enter(box)"});
}

TEST_F(TriggerTest, FallingBodyPassesThroughATrigger) {
    Trigger("zone", {0, 0, 0});
    GameObject* ball = Sphere("ball", {0, 3, 0}, 0.25f);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<TriggerLog>();
    std::vector<std::string> log = Steps(120);
    EXPECT_EQ(log,
              (V{"zone.Enter(ball)", "ball.Enter(zone)", "zone.Exit(ball)", "ball.Exit(zone)"}));
    EXPECT_LT(ball->transform().position().y, -1.0f);  // a trigger does not stop anything
}
