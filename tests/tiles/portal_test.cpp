// Portals: the beam's timing and placement, inverse exits, a blocked exit's fall and undo, the
// glow hand-over between the pair, the alternating intro delays; and the solver's rule.
#include "LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "level/LevelSolver.h"
#include "tiles/portal/PortalControl.h"

using namespace zem;
using namespace zem::testing;

namespace {

// Portals in the order their components were made (reading order of the board).
std::vector<PortalControl*> Portals() {
    return GameObject::FindObjectsOfType<PortalControl>();
}

PortalControl* PortalAt(int x, int z) {
    for (PortalControl* p : Portals())
        if (p->field()->position() == Vector3(float(x), 0, float(z))) return p;
    return nullptr;
}

const char* kLine = "stars 9 12\nboard\n . . . . . F\n . . . . . #\n S P1 . P1 # #\nend\n";

using PortalTest = LevelFixture;

}  // namespace

// East onto A: sink 0.5 and flatten in 0.15 s, up at B 0.4 above its origin, rise to 0.9 while
// regaining the shape in 0.15 s, then one counted step east without an undo entry of its own.
TEST_F(PortalTest, BeamSinksJumpsRisesAndWalksOn) {
    Load(kLine);
    const Vector3 start = Board();
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return Board().y < 0.999f; }, 1.0f));  // the sink has begun
    const float t0 = Time::time - 1 / 60.f;  // its first frame showed t = 0
    EXPECT_FALSE(touch->touchEnabled);
    ASSERT_TRUE(RunUntil([&] { return Board().x > 2.5f; }, 1.0f));
    EXPECT_NEAR(Time::time - t0, 0.15f, 1.5f / 60.f);
    EXPECT_NEAR(Board().y, 0.4f, 1e-4f);  // B's origin + 0.9 - 0.5
    EXPECT_EQ(Board().x, 3.0f);
    EXPECT_NEAR(player->transform().localScale().y, 0.0f, 1e-5f);
    const float t1 = Time::time;
    ASSERT_TRUE(RunUntil([&] { return Board().x > 3.5f; }, 1.0f));  // the walk-out step
    EXPECT_NEAR(Time::time - t1, 0.15f, 1.5f / 60.f);
    EXPECT_EQ(player->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(Board(), Vector3(4, 0.9f, 0));
    ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 1.0f));
    EXPECT_EQ(touch->movesDone, 2);  // the walk-out counts
    EXPECT_EQ(UndoDepth(), 1u);      // but records nothing
    EXPECT_TRUE(PortalAt(1, 0)->GetComponent<Animator>()->GetBool("Activate"));

    // One undo brings the character back before the entry portal.
    ActionManager::Get()->UndoAction();
    Run(0.15f);
    EXPECT_EQ(Board(), start);
}

// The inverse exit turns the character round (yaw 0: facing -x) and it rolls off westwards.
TEST_F(PortalTest, InverseExitSendsTheCharacterBack) {
    Load(
        "stars 9 12\nboard\n . . . . . F\n . . # . . #\n S P1 # P1 # #\nend\nat 3 0 inverse=yes\n");
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return Board().x < 2.5f && Board().x > 1.5f; }, 2.0f));
    EXPECT_EQ(Board(), Vector3(2, 0.9f, 0));
    EXPECT_NEAR(container->transform().eulerAngles().y, 0.0f, 0.01f);
    float yaw = -1;
    EXPECT_TRUE(PortalControl::FacingFor({0, -1}, yaw));
    EXPECT_EQ(yaw, 270.0f);
    EXPECT_FALSE(PortalControl::FacingFor({0.6f, 0.8f}, yaw));
}

// Nothing walkable beyond the exit (a gap, or a block): one unit on at the same height,
// "RotateOutOfPortal", "FallingToDeath" 0.3 s later, and 0.6 s after that the step onto the
// entry is undone and input returns.
TEST_F(PortalTest, BlockedExitFallsAndUndoesTheEntryStep) {
    const char* levels[] = {
        "stars 9 12\nboard\n . . . . F\n . . . . #\n S P1 . P1 .\nend\n",
        "stars 9 12\nboard\n . . . . F\n . . . . #\n S P1 . P1 B\nend\n",
    };
    for (const char* text : levels) {
        SCOPED_TRACE(text);
        Load(text);
        const Vector3 start = Board();
        Step(1, 0);
        ASSERT_TRUE(RunUntil([&] { return Board().x > 3.5f; }, 2.0f));
        const float t0 = Time::time;
        EXPECT_EQ(Board(), Vector3(4, 0.9f, 0));
        Animator* anim = touch->anim.get();
        EXPECT_TRUE(anim->GetBool("RotateOutOfPortal"));
        EXPECT_FALSE(anim->GetBool("FallingToDeath"));
        ASSERT_TRUE(RunUntil([&] { return anim->GetBool("FallingToDeath"); }, 1.0f));
        EXPECT_NEAR(Time::time - t0, 0.3f, 1.5f / 60.f);
        EXPECT_FALSE(touch->touchEnabled);
        const float t1 = Time::time;
        ASSERT_TRUE(RunUntil([&] { return touch->touchEnabled; }, 2.0f));
        EXPECT_NEAR(Time::time - t1, 0.6f, 1.5f / 60.f);
        EXPECT_FALSE(anim->GetBool("FallingToDeath"));
        EXPECT_EQ(UndoDepth(), 0u);
        EXPECT_EQ(touch->movesDone, 1);
        Run(0.15f);
        EXPECT_EQ(Board(), start);
    }
}

// Next to a portal both of the pair glow: the near one with its particles turned over. Leaving
// dims both 0.5 s later; coming back within that time keeps them lit.
TEST_F(PortalTest, GlowFollowsTheVolumeAndHandsOverAcrossThePair) {
    Load("stars 9 12\nboard\n . . . . . F\n . . . . . #\n S # # P1 . P1\nend\n");
    PortalControl* near = PortalAt(3, 0);
    PortalControl* far = PortalAt(5, 0);
    ASSERT_TRUE(near && far);
    EXPECT_FALSE(near->shine->activeSelf());
    StepAndSettle(1, 0);
    StepAndSettle(1, 0);  // next to the portal: inside its volume
    Run(0.2f);
    for (PortalControl* p : {near, far}) {
        EXPECT_TRUE(p->shine->activeSelf());
        EXPECT_EQ(p->shine->transform().localScale(), Vector3(1, 1, 1));
        EXPECT_TRUE(p->trigger->_portalEffect->activeSelf());
        EXPECT_TRUE(p->effect->isEmitting());
    }
    EXPECT_EQ(near->trigger->_particleRotator->localRotation(), Quaternion::Euler(180, 0, 0));
    EXPECT_EQ(far->trigger->_particleRotator->localRotation(), Quaternion::identity());

    StepAndSettle(-1, 0);  // out of the volume
    Run(0.3f);
    EXPECT_TRUE(near->shine->activeSelf());  // the dimming waits 0.5 s
    StepAndSettle(1, 0);                     // back in before it started
    Run(0.8f);
    EXPECT_TRUE(near->shine->activeSelf());
    EXPECT_TRUE(far->shine->activeSelf());
    EXPECT_EQ(near->shine->transform().localScale(), Vector3(1, 1, 1));

    StepAndSettle(-1, 0);
    Run(0.5f + 0.15f + 0.1f);
    for (PortalControl* p : {near, far}) {
        EXPECT_FALSE(p->shine->activeSelf());
        EXPECT_FALSE(p->trigger->_portalEffect->activeSelf());
        EXPECT_FALSE(p->effect->isEmitting());
    }
}

// Portals alternate their intro delay 1, 0, 1, … in start order, going on from where the last
// level left it: "Init" after the delay, the intro sound 5.8 s later (the delayed portal plays
// the second intro sound).
TEST_F(PortalTest, IntroDelaysAlternateInStartOrderAcrossLevels) {
    struct Case {
        int leftByLastLevel;
        float firstDelay, secondDelay;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftByLastLevel);
        PortalControl::introVersion = c.leftByLastLevel;
        AudioEngine::ClearRecorded();
        const float before = Time::time;
        Load(kLine);
        const float start = before + 1 / 60.f;  // the portals start in the scene's first frame
        Run(8.0f - (Time::time - start));
        PortalControl* first = PortalAt(1, 0);
        PortalControl* second = PortalAt(3, 0);
        EXPECT_TRUE(first->_anim->GetCurrentAnimatorStateInfo().IsName("Idle"));
        float firstAt = -1, secondAt = -1;
        std::string firstClip, secondClip;
        for (const SoundEvent& e : AudioEngine::Recorded()) {
            if (e.clip != "portal_intro_01" && e.clip != "portal_intro_02") continue;
            if (e.object == first->gameObject()->name) firstAt = e.time, firstClip = e.clip;
            if (e.object == second->gameObject()->name) secondAt = e.time, secondClip = e.clip;
        }
        EXPECT_NEAR(firstAt - start, 5.8f + c.firstDelay, 1.5f / 60.f);
        EXPECT_NEAR(secondAt - start, 5.8f + c.secondDelay, 1.5f / 60.f);
        EXPECT_EQ(firstClip, c.firstDelay > 0 ? "portal_intro_02" : "portal_intro_01");
        EXPECT_EQ(secondClip, c.secondDelay > 0 ? "portal_intro_02" : "portal_intro_01");
        EXPECT_EQ(PortalControl::introVersion, c.leftByLastLevel);  // two portals: back round
    }
}

// Switched off, a portal takes its partner with it; switched on, it brings it back.
TEST_F(PortalTest, APairComesAndGoesTogether) {
    Load(kLine);
    PortalControl* a = PortalAt(1, 0);
    PortalControl* b = PortalAt(3, 0);
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    a->gameObject()->SetActive(true);
    EXPECT_TRUE(b->gameObject()->activeSelf());
}

TEST(PortalSolver, TheBeamCountsTheWalkOutAndAFallIsRefused) {
    using namespace zem::scenes;
    LevelError err;
    auto level = ParseLevel(kLine, "t", err);
    ASSERT_TRUE(level) << err.ToString();
    auto after = SolverStep(StartWorld(*level), 1, 0);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x, 4);
    EXPECT_EQ(after->steps, 2);
    EXPECT_EQ(ShortestSolution(*level), 5);
    auto inverse =
        ParseLevel("stars 1 2\nboard\n . . . F\n S P1 . P1\nend\nat 3 0 inverse=yes\n", "t", err);
    ASSERT_TRUE(inverse);
    EXPECT_FALSE(SolverStep(StartWorld(*inverse), 1, 0));  // back into the gap at x = 2
    // A lone portal or a third one is refused by the loader.
    EXPECT_FALSE(ParseLevel("stars 1 2\nboard\n S P1 F\nend\n", "t", err));
    EXPECT_NE(err.reason.find("partner"), std::string::npos) << err.reason;
    EXPECT_FALSE(ParseLevel("stars 1 2\nboard\n S P1 F\nend\nat 1 0 inverse=maybe\n", "t", err));
}
