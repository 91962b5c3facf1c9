/*
 * Pins down the order in which the engine calls component hooks. Recorder appends its id and the
 * hook's name to one global list; Frame empties that list, steps the engine once and returns what
 * was added, and the tests compare it with a full expected sequence. Changes made between frames,
 * such as SetActive, write to the same list, so tests clear it by hand before checking them.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"

using namespace zem;

namespace {
std::vector<std::string> g_calls;

class Recorder : public Component {
    ZEM_COMPONENT(Recorder)
  public:
    Recorder() = default;
    // Takes the id up front, because a component added outside a batch runs Awake before the
    // caller could assign it.
    explicit Recorder(std::string i) : id(std::move(i)) {}
    std::string id;
    bool spawnChildOnce = false;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void Update() override {
        g_calls.push_back(id + ".Update");
        if (spawnChildOnce) {
            // Cleared before the child is made, so later updates don't spawn another.
            spawnChildOnce = false;
            GameObject* c = GameObject::Create("child");
            c->transform().SetParent(&transform());
            c->AddComponent<Recorder>("C");  // wakes at once, outside any batch
        }
    }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// Calls logged before the step are discarded, so only those made during this frame are returned.
std::vector<std::string> Frame(float dt) {
    g_calls.clear();
    Engine::Get().Step(dt);
    return g_calls;
}

struct LifecycleTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        g_calls.clear();
    }
    void TearDown() override { Engine::Reset(); }
};
}  // namespace

using V = std::vector<std::string>;

TEST_F(LifecycleTest, OrderAcrossComponentsAndAChildCreatedMidFrame) {
    GameObject* go = GameObject::Create("go");
    Recorder* a;
    {
        Engine::Batch batch;  // as a scene builder: fields are set before Awake
        a = go->AddComponent<Recorder>();
        a->id = "A";
        auto* b = go->AddComponent<Recorder>();
        b->id = "B";
        // The child then appears during A's Update, ahead of B's, which puts C's waking in the
        // middle of the expected list.
        a->spawnChildOnce = true;
        EXPECT_TRUE(g_calls.empty());
    }
    EXPECT_EQ(g_calls, (V{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

    // 0.02 s frames: one fixed step each.
    EXPECT_EQ(Frame(0.02f),
              (V{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "C.Awake",
                 "C.OnEnable", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    // The child starts in the next frame and only then runs its updates.
    EXPECT_EQ(Frame(0.02f),
              (V{"C.Start", "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update",
                 "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));

    g_calls.clear();
    go->SetActive(false);
    EXPECT_EQ(g_calls, (V{"A.OnDisable", "B.OnDisable", "C.OnDisable"}));
    // Inactive objects get no hooks at all, not even fixed updates.
    EXPECT_EQ(Frame(0.02f), V{});

    g_calls.clear();
    go->SetActive(true);
    // Destruction waits for the end of the frame, so the objects go through one more full round of
    // updates first.
    Destroy(go);
    Frame(0.02f);
    // Deactivated objects are re-enabled without a second Awake or Start; destruction
    // disables everything before anything is destroyed.
    EXPECT_EQ(g_calls,
              (V{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update", "B.Update",
                 "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "A.OnDisable",
                 "B.OnDisable", "C.OnDisable", "A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivation) {
    GameObject* go = GameObject::Create("go");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Setting the id after AddComponent works here because the object is inactive and Awake has
    // not run yet.
    r->id = "R";
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (V{"R.Awake", "R.OnEnable"}));
    g_calls.clear();
    // Disabled before its first frame, so Start is still owed and has to come after the
    // re-enabling.
    r->SetEnabled(false);
    EXPECT_EQ(g_calls, V{"R.OnDisable"});
    EXPECT_EQ(Frame(0.01f), V{});  // a disabled component does not start
    g_calls.clear();
    r->SetEnabled(true);
    EXPECT_EQ(g_calls, V{"R.OnEnable"});
    // One 0.01 s frame is too short for a fixed step, but the previous frame left 0.01 s over and
    // together they reach 0.02. Start still comes first.
    EXPECT_EQ(Frame(0.01f), (V{"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Recorder>()->id = "R";
    auto count = [](const V& calls) {
        return std::count(calls.begin(), calls.end(), std::string("R.FixedUpdate"));
    };
    int fixed = 0;
    for (int i = 0; i < 60; ++i) fixed += static_cast<int>(count(Frame(1 / 60.f)));
    // Leftover time has to carry over between frames: a 1/60 s frame is shorter than a fixed step,
    // so some frames run none.
    EXPECT_EQ(fixed, 50);  // one second of 0.02 s steps
    EXPECT_EQ(count(Frame(0.1f)), 5);
    // Time still passes, but scaled to zero, so no fixed steps fall due. The scale is static and
    // is put back below.
    Time::timeScale = 0.0f;
    EXPECT_EQ(count(Frame(0.1f)), 0);
    Time::timeScale = 1.0f;
}
