// Warp-in triggers, invisible fields and scattered figures.
#include <cmath>
#include <map>

#include "LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/EventTrace.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RendererComponent.h"
#include "level/LevelSolver.h"
#include "progress/SavegameManagerControl.h"
#include "tiles/upgrade/ScatteredPlayerController.h"
#include "tiles/warp/InvisibleCubeControl.h"
#include "tiles/warp/WarpInTrigger.h"

using namespace zem;
using namespace zem::testing;

namespace {

// Trigger at (1, 0); a group of four fields hovering over (2, 0) … (5, 0); the final field
// beyond them.
const char* kWarpLevel =
    "stars 6 8\nboard\n S Wi Wf Wf Wf Wf F\nend\n"
    "at 1 0 groups=path save=2\n"
    "at 2 0 group=path\nat 3 0 group=path height=6\nat 4 0 group=path\nat 5 0 group=path\n";

class WarpTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        SavegameManagerControl::ResetForTests();
        EventTrace::Clear();
    }
    // The save points passed on, as the run's trace has them.
    static std::vector<std::string> SavePoints() {
        std::vector<std::string> out;
        for (const EventTrace::Entry& e : EventTrace::Entries())
            if (e.kind == "save point") out.push_back(e.detail);
        return out;
    }
    std::vector<GameObject*> WarpFields() {
        std::vector<GameObject*> out;
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == "WarpField") out.push_back(go);
        return out;
    }
};

}  // namespace

TEST(WarpRules, TheGlideStartsFastAndLandsSoftly) {
    EXPECT_FLOAT_EQ(WarpInTrigger::Ease(0), 0);
    EXPECT_NEAR(WarpInTrigger::Ease(0.5f), std::sin(Mathf::PI / 4), 1e-6f);  // 71 % after half
    EXPECT_FLOAT_EQ(WarpInTrigger::Ease(1), 1);
}

TEST_F(WarpTest, AGroupComesDownOneFieldAfterTheOtherAndLandsTwoSecondsLater) {
    Load(kWarpLevel);
    std::vector<GameObject*> fields = WarpFields();
    ASSERT_EQ(fields.size(), 4u);
    std::map<GameObject*, float> startHeight, started, landed;
    for (GameObject* f : fields) startHeight[f] = f->transform().position().y;
    EXPECT_FLOAT_EQ(startHeight[fields[1]], 6.0f);

    const float entry = Time::time;
    Step(1, 0);  // the container is in the volume at once
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Engine::Get().Step(1 / 60.f);
        for (GameObject* f : fields) {
            const float y = f->transform().position().y;
            if (!started.count(f) && y < startHeight[f]) started[f] = Time::time;
            if (!landed.count(f) && y == 0.0f) landed[f] = Time::time;
        }
    }
    float first = 1e9f;
    for (GameObject* f : fields) {
        ASSERT_TRUE(started.count(f) && landed.count(f)) << f->transform().position().x;
        first = std::min(first, started[f]);
    }
    // The first glide begins within the 0.5 s after the step (and its frames of noticing).
    EXPECT_GE(first - entry, 0.0f);
    EXPECT_LE(first - entry, 0.5f + 6 / 60.f);
    for (GameObject* f : fields) {
        // Each field waits a whole number of tenths, 0 to 0.5 s, after the entry.
        const float apart = started[f] - first;
        const float tenths = std::round(apart * 10.0f);
        EXPECT_LE(tenths, 5);
        EXPECT_NEAR(apart, tenths / 10.0f, 1.5f / 60.f);
        EXPECT_NEAR(landed[f] - started[f], 2.0f, 1.5f / 60.f);
        const Vector3 p = f->transform().position();
        EXPECT_EQ(p, Vector3(p.x, 0, 0));  // x and z kept
    }
    // The save point goes to the bee level's manager, which keeps no progress: the in-memory
    // checkpoint stays empty (the bee scenes' test checks the record).
    EXPECT_EQ(SavePoints(), std::vector<std::string>{"2"});
    EXPECT_EQ(SavegameManagerControl::savedLevelProgress(), 0);
    EXPECT_EQ(SavegameManagerControl::savedLevelBuildIndex(), 0);
}

TEST_F(WarpTest, HoveringFieldsCannotBeWalkedUntilTheyHaveLanded) {
    Load(kWarpLevel);
    StepAndSettle(1, 0);
    // Straight on while the fields are still high: there is no ground ahead.
    Step(1, 0);
    Run(0.3f);
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
    EXPECT_EQ(touch->movesDone, 1);
    Run(3.0f);
    for (int i = 0; i < 5; ++i) StepAndSettle(1, 0);
    EXPECT_EQ(Board(), Vector3(6, 1, 0));
}

TEST_F(WarpTest, EnteringAgainMovesNothingThatHasLanded) {
    Load(kWarpLevel);
    StepAndSettle(1, 0);
    Run(3.0f);
    StepAndSettle(-1, 0);
    StepAndSettle(1, 0);
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Engine::Get().Step(1 / 60.f);
        for (GameObject* f : WarpFields()) ASSERT_EQ(f->transform().position().y, 0.0f);
    }
}

TEST_F(WarpTest, TheVolumeIsInvisibleAndATriggerWithoutSavePointRecordsNone) {
    Load("stars 2 3\nboard\n S Wi Wf F\nend\nat 1 0 groups=a\nat 2 0 group=a\n");
    auto* warp = GameObject::FindObjectOfType<WarpInTrigger>();
    ASSERT_NE(warp, nullptr);
    EXPECT_FALSE(warp->GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(warp->isSavepoint);
    StepAndSettle(1, 0);
    EXPECT_TRUE(SavePoints().empty());
}

TEST_F(WarpTest, AnInvisibleFieldCarriesTheCharacterAndShowsItselfThen) {
    Load("stars 2 3\nboard\n S Iv F\nend\n");
    auto* hidden = GameObject::FindObjectOfType<InvisibleCubeControl>();
    ASSERT_NE(hidden, nullptr);
    ASSERT_FALSE(hidden->allRenderer.empty());
    for (auto& r : hidden->allRenderer) EXPECT_FALSE(r->enabled());
    Animator* anim = hidden->topParent->GetComponent<Animator>();
    EXPECT_FALSE(anim->GetBool("WarpIn"));
    StepAndSettle(1, 0);
    EXPECT_EQ(Board(), Vector3(1, 1, 0));
    for (auto& r : hidden->allRenderer) EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(anim->GetBool("WarpIn"));
    StepAndSettle(1, 0);
    EXPECT_EQ(Board(), Vector3(2, 1, 0));
}

TEST(WarpSolver, GroupFieldsCountOnlyOnceTheirTriggerWasEntered) {
    using namespace zem::scenes;
    LevelError err;
    // The short way over the group needs the trigger first, one field off the way.
    auto level = ParseLevel(
        "board\n"
        " .  Wi .\n"
        " S  Wf F\n"
        " #  #  #\n"
        "end\nat 1 2 groups=g\nat 1 1 group=g\n",
        "t", err);
    ASSERT_TRUE(level) << err.ToString();
    EXPECT_EQ(ShortestSolution(*level), 4);  // down, right, right, up
    SolverWorld w = StartWorld(*level);
    EXPECT_FALSE(SolverStep(w, 1, 0));  // still hovering
}

TEST(WarpLevelFile, GroupsMustMatchTheirTriggers) {
    using namespace zem::scenes;
    const char* bad[] = {
        "board\nS Wi Wf F\nend\nat 2 0 group=a\n",                     // trigger without groups
        "board\nS Wi Wf F\nend\nat 1 0 groups=a\nat 2 0 group=b\n",    // nobody brings b
        "board\nS Wi Wf F\nend\nat 1 0 groups=a,c\nat 2 0 group=a\n",  // c has no fields
        "board\nS Wi Wf F\nend\nat 1 0 groups=a\nat 2 0 group=a height=1\n",
        "board\nS Wi Wf F\nend\nat 1 0 groups=a save=-1\nat 2 0 group=a\n",
    };
    for (const char* text : bad) {
        LevelError err;
        EXPECT_FALSE(ParseLevel(text, "t", err)) << text;
    }
    LevelError err;
    EXPECT_TRUE(
        ParseLevel("board\nS Wi Wf F\nend\nat 1 0 groups=a save=0\nat 2 0 group=a\n", "t", err))
        << err.ToString();
}

// ---- scattered figures

class ScatteredFigureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Random::InitState(3);
        figure = GameObject::Create("Figure");
        figure->transform().SetPosition({0, 5, 0});
        figure->SetActive(false);
        const Vector3 offsets[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 0.5f}};
        for (Vector3 o : offsets) {
            GameObject* p = GameObject::Create("Piece");
            p->transform().SetParent(&figure->transform(), false);
            p->transform().SetLocalPosition(o);
            p->AddComponent<SphereCollider>();
            auto* rb = p->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetDrag(0);
            rb->SetAngularDrag(0);
            pieces.push_back(rb);
        }
        pointer = GameObject::Create("Pointer");
        pointer->transform().SetPosition({0, 10, 0});
        control = figure->AddComponent<ScatteredPlayerController>();
        control->_pointer = &pointer->transform();
    }
    void TearDown() override { Engine::Reset(); }
    void Fixed() { Engine::Get().Step(0.02f); }  // one frame, one physics step

    GameObject* figure = nullptr;
    GameObject* pointer = nullptr;
    ScatteredPlayerController* control = nullptr;
    std::vector<Rigidbody*> pieces;
};

TEST_F(ScatteredFigureTest, ShowingItBurstsThePiecesOutwardsAndGathersThemAfterTwoSeconds) {
    EXPECT_FLOAT_EQ(control->_initForcePower, 30.0f);
    EXPECT_FLOAT_EQ(control->_forcePower, 30.0f);
    figure->SetActive(true);
    Fixed();
    // Impulse 30 × (piece − figure) on a body of mass 1.
    EXPECT_NEAR(pieces[0]->velocity().x, 30.0f, 1e-3f);
    EXPECT_NEAR(pieces[1]->velocity().x, -30.0f, 1e-3f);
    EXPECT_NEAR(pieces[2]->velocity().z, 15.0f, 1e-3f);
    for (Rigidbody* rb : pieces) {
        const Vector3 w = rb->angularVelocity();
        EXPECT_GT(w.magnitude(), 0.0f);  // a random spin of whole numbers from -30 to 29
    }
    EXPECT_EQ(control->_phase, 0);
    Engine::Get().RunFor(1.9f, 0.02f);
    EXPECT_EQ(control->_phase, 0);
    Engine::Get().RunFor(0.15f, 0.02f);
    EXPECT_EQ(control->_phase, 2);
    // Pulled towards the pointer with 2 × 30 × 0.02 = 1.2 (mass 1): over half a second the
    // speed towards it grows by about 0.6.
    for (Rigidbody* rb : pieces) {
        const Vector3 towards = (pointer->transform().position() - rb->position()).normalized();
        const Vector3 before = rb->velocity();
        Engine::Get().RunFor(0.5f, 0.02f);
        EXPECT_NEAR(Vector3::Dot(rb->velocity() - before, towards), 0.6f, 0.06f);
    }
}

TEST_F(ScatteredFigureTest, PhaseOneKicksOnceAndPhaseThreeHoldsStill) {
    figure->SetActive(true);
    Fixed();
    for (Rigidbody* rb : pieces) rb->SetVelocity(Vector3::zero());
    control->_phase = 1;
    Fixed();
    Fixed();
    EXPECT_EQ(control->_phase, 0);
    for (Rigidbody* rb : pieces) EXPECT_NEAR(rb->velocity().y, 30.0f * 0.02f, 1e-3f);  // one kick
    control->SwitchPhase(0.1f, 3);
    Engine::Get().RunFor(0.2f, 0.02f);
    EXPECT_EQ(control->_phase, 3);
    for (Rigidbody* rb : pieces) EXPECT_EQ(rb->velocity(), Vector3::zero());
}
