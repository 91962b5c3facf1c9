// Traps: hidden stones thrown once with impulses inside their bounds, the shake, lifetimes.
#include "LevelFixture.h"
#include "board/CameraControl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "level/LevelSolver.h"
#include "tiles/trap/TrapController.h"

using namespace zem;
using namespace zem::testing;

namespace {

// One row: start at x = 0, the trap at x = 1, a plain field at x = 2 and the final field at x = 3,
// so a test can walk over the trap and come back onto it.
const char* kTrapLevel =
    "stars 3 5\nboard\n S Tp # F\nend\n"
    "at 1 0 count=6 min=-1,5,-1 max=1,8,1 lifetime=3 shake=0.5,0.6\n";

using TrapTest = LevelFixture;

// Goes through all objects by name, so stones that are still switched off are found too. The
// pointers are raw: gather them again after a run that may have destroyed stones.
std::vector<GameObject*> Stones() {
    std::vector<GameObject*> out;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->name == "TrapStone") out.push_back(go);
    return out;
}

}  // namespace

TEST_F(TrapTest, TheFirstEntryThrowsEveryStoneUpWithinItsBoundsAndShakes) {
    Load(kTrapLevel);
    auto* trap = GameObject::FindObjectOfType<TrapController>();
    ASSERT_NE(trap, nullptr);
    ASSERT_EQ(Stones().size(), 6u);
    for (GameObject* s : Stones()) EXPECT_FALSE(s->activeSelf());
    LPScreenshake* shake = LPScreenshake::Get();
    ASSERT_NE(shake, nullptr);
    EXPECT_FLOAT_EQ(shake->shakeIt, 0.0f);

    Step(1, 0);
    ASSERT_TRUE(RunUntil([trap] { return trap->wasActivated; }, 0.5f));
    // The shake time counts down from 0.5, so the tolerance allows for frames already gone by; the
    // second setting, 0.6, scales the base amount.
    EXPECT_NEAR(shake->shakeIt, 0.5f, 0.05f);
    EXPECT_NEAR(shake->shakeAmount, shake->baseShakeAmount * 0.6f, 1e-6f);
    ASSERT_EQ(trap->firedImpulses.size(), 7u);  // six stones and the dust, which has no body
    const Transform& t = trap->transform();
    // Projecting onto the trap's own axes checks the bounds in the frame they are given in. The
    // dust's entry has to keep them as well.
    for (const Vector3& j : trap->firedImpulses) {
        const float a = Vector3::Dot(j, t.right()), b = Vector3::Dot(j, t.up()),
                    c = Vector3::Dot(j, t.forward());
        EXPECT_GE(b, 5.0f);
        EXPECT_LE(b, 8.0f);
        EXPECT_LE(std::abs(a), 1.0f);
        EXPECT_LE(std::abs(c), 1.0f);
    }
    // The stones are out and flying upwards (mass 1: the speed is the impulse).
    Engine::Get().Step(1 / 60.f);
    Engine::Get().Step(1 / 60.f);
    for (GameObject* s : Stones()) {
        EXPECT_TRUE(s->activeSelf());
        // The weakest throw starts at 5, so 4 leaves room for what gravity takes in the first
        // frames.
        EXPECT_GT(s->GetComponent<Rigidbody>()->velocity().y, 4.0f);
    }

    // Entering again does nothing: no new impulses, no new shake.
    StepAndSettle(1, 0);
    // Lets the 0.5 s shake run out first. A second shake would still have about 0.3 s left after
    // the later 0.2 s run, so zero there proves none began.
    Run(1.0f);
    const std::vector<Vector3> fired = trap->firedImpulses;
    StepAndSettle(-1, 0);
    Run(0.2f);
    EXPECT_EQ(trap->firedImpulses, fired);
    EXPECT_FLOAT_EQ(shake->shakeIt, 0.0f);
}

TEST_F(TrapTest, ThrownStonesAreGoneAfterTheirLifetime) {
    Load(kTrapLevel);
    auto* trap = GameObject::FindObjectOfType<TrapController>();
    // Handles test false once their object is destroyed, where raw pointers would dangle.
    std::vector<Handle<GameObject>> stones;
    for (GameObject* s : Stones()) stones.emplace_back(s);
    Step(1, 0);
    ASSERT_TRUE(RunUntil([trap] { return trap->wasActivated; }, 0.5f));
    // 2.9 s is just short of the lifetime of 3, and the next 0.2 s passes it.
    Run(2.9f);
    for (auto& s : stones) EXPECT_TRUE(s);
    Run(0.2f);
    for (auto& s : stones) EXPECT_FALSE(s);
}

TEST_F(TrapTest, ALifetimeOfZeroKeepsThem) {
    Load("stars 2 3\nboard\n S Tp F\nend\nat 1 0 count=2 lifetime=0\n");
    auto* trap = GameObject::FindObjectOfType<TrapController>();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([trap] { return trap->wasActivated; }, 0.5f));
    Run(5.0f);
    EXPECT_EQ(Stones().size(), 2u);
}

// The impulse follows the trap's own axes, not the world's.
TEST(TrapRules, ImpulsesUseTheTrapsAxes) {
    // There is no fixture here, so the test clears the engine itself, before and after.
    Engine::Reset();
    Random::InitState(5);
    GameObject* root = GameObject::Create("Trap");
    root->transform().SetRotation(Quaternion::Euler(0, 0, 90));  // its up is the world's -x
    GameObject* stone = GameObject::Create("Stone");
    stone->AddComponent<SphereCollider>();
    stone->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* trap = root->AddComponent<TrapController>();
    trap->TrapObjects = {stone};
    // Equal bounds leave the random draw a single value, so the impulse can be compared exactly:
    // (0, 5, 0) turned by 90 degrees about z is (-5, 0, 0).
    trap->startForceA = {0, 5, 0};
    trap->startForceB = {0, 5, 0};
    // Called by hand once the stones and forces are set; the stone must be hidden afterwards.
    trap->Awake();
    EXPECT_FALSE(stone->activeSelf());
    trap->PlayerEntered();
    EXPECT_TRUE(stone->activeSelf());
    ASSERT_EQ(trap->firedImpulses.size(), 1u);
    EXPECT_EQ(trap->firedImpulses[0], Vector3(-5, 0, 0));
    trap->PlayerEntered();
    EXPECT_EQ(trap->firedImpulses.size(), 1u);
    Engine::Reset();
}

TEST(TrapLevelFile, SettingsAreChecked) {
    using namespace zem::scenes;
    // Each text breaks one setting: count too low or too high, a vector of two numbers, min above
    // max, a negative lifetime, a shake without its second number.
    const char* bad[] = {
        "board\nS Tp F\nend\nat 1 0 count=0\n",
        "board\nS Tp F\nend\nat 1 0 count=13\n",
        "board\nS Tp F\nend\nat 1 0 min=1,2\n",
        "board\nS Tp F\nend\nat 1 0 min=2,0,0 max=1,1,1\n",
        "board\nS Tp F\nend\nat 1 0 lifetime=-1\n",
        "board\nS Tp F\nend\nat 1 0 shake=1\n",
    };
    for (const char* text : bad) {
        LevelError err;
        EXPECT_FALSE(ParseLevel(text, "t", err)) << text;
    }
    LevelError err;
    // Built like the refused texts, so those fail only by their setting; min may equal max, as on
    // x and z.
    auto ok = ParseLevel("board\nS Tp F\nend\nat 1 0 count=3 min=0,1,0 max=0,2,0\n", "t", err);
    ASSERT_TRUE(ok) << err.ToString();
    EXPECT_EQ(ShortestSolution(*ok), 2);  // a trap is walked like a field
}
