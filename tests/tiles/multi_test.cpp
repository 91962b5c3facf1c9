// Multi fields: which carried field is on top, the half turn when the character leaves, the top
// field's activation and result passed on (a magnet's pull, a trampoline's throw), and the
// solver's rule.
#include <cmath>

#include "LevelFixture.h"
#include "board/Cube.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "level/LevelSolver.h"
#include "tiles/magnet/MagnetCubeController.h"
#include "tiles/multi/MulticubeControl.h"
#include "tiles/trampoline/TrampolinControl.h"

using namespace zem;
using namespace zem::testing;

namespace {

MulticubeControl* Multi() {
    return GameObject::FindObjectOfType<MulticubeControl>();
}

// A tile that answers what it is told and counts its calls.
class AnswerCube : public Cube {
    ZEM_COMPONENT(AnswerCube)
  public:
    bool answer = true;
    int activations = 0, deactivations = 0;
    bool activate(GameObject*, Vector3) override {
        ++activations;
        return answer;
    }
    void deactivate() override { ++deactivations; }
};

using MultiTest = LevelFixture;

}  // namespace

// The highest child is on top; on equal heights the earlier one stays.
TEST_F(MultiTest, TopFieldIsTheHighestChildAndTheEarlierOnATie) {
    Load("stars 2 4\nboard\n . F\n S U\nend\n");
    MulticubeControl* multi = Multi();
    Transform* holder = multi->holder();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->childCount(), 2);
    GameObject* a = holder->GetChild(0)->gameObject();
    GameObject* b = holder->GetChild(1)->gameObject();
    EXPECT_EQ(multi->TopField(), a);
    EXPECT_NEAR(a->transform().position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(b->transform().position().y, -1.0f, 1e-5f);
    b->transform().SetLocalPosition(a->transform().localPosition());
    EXPECT_EQ(multi->TopField(), a);
    b->transform().SetLocalPosition(a->transform().localPosition() + Vector3(0, 0.01f, 0));
    EXPECT_EQ(multi->TopField(), b);
}

// Leaving turns the holder half a turn about its x axis in 0.4 s, starting 0.25 s after the
// step away; the field that hung below is on top for the next visit, and after a second
// departure the first one is back.
TEST_F(MultiTest, LeavingFlipsTheHolderSoTheOtherFieldComesOnTop) {
    Load("stars 2 4\nboard\n . . F\n S U #\nend\n");
    MulticubeControl* multi = Multi();
    Transform* holder = multi->holder();
    GameObject* first = holder->GetChild(0)->gameObject();
    GameObject* second = holder->GetChild(1)->gameObject();
    StepAndSettle(1, 0);
    EXPECT_TRUE(multi->GetComponent<Animator>()->GetBool("ActivateMulticube"));
    const Quaternion before = holder->localRotation();
    Step(1, 0);  // away: deactivate 0.25 s after the step began
    const float left = Time::time;
    ASSERT_TRUE(RunUntil([&] { return !(holder->localRotation() == before); }, 1.0f));
    EXPECT_NEAR(Time::time - left, 0.25f + 1 / 60.f, 2.5f / 60.f);
    EXPECT_FALSE(multi->GetComponent<Animator>()->GetBool("ActivateMulticube"));
    Run(0.2f);  // half way through the turn: a quarter turn
    EXPECT_NEAR(Quaternion::Angle(before, holder->localRotation()), 90.0f, 12.0f);
    Run(0.25f);
    EXPECT_NEAR(Quaternion::Angle(before, holder->localRotation()), 180.0f, 1e-3f);
    EXPECT_EQ(multi->TopField(), second);
    EXPECT_NEAR(second->transform().position().y, 0.0f, 1e-5f);
    // The carried field is upright on top now.
    EXPECT_NEAR(Vector3::Dot(second->transform().up(), Vector3::up()), 1.0f, 1e-4f);

    StepAndSettle(-1, 0);
    StepAndSettle(-1, 0);
    Run(0.8f);
    EXPECT_EQ(multi->TopField(), first);
    EXPECT_NEAR(first->transform().position().y, 0.0f, 1e-5f);
}

// The top field's activation is called with the player and where it came from, and its result
// is what the landing check gets: false keeps input off until the tile gives it back. The field
// that was on top is not told when the character leaves.
TEST_F(MultiTest, TheTopFieldsResultIsPassedOn) {
    Load("stars 2 4\nboard\n . . F\n S U #\nend\n");
    Transform* holder = Multi()->holder();
    auto* top = holder->GetChild(0)->gameObject()->AddComponent<AnswerCube>();
    auto* below = holder->GetChild(1)->gameObject()->AddComponent<AnswerCube>();
    top->answer = false;
    Step(1, 0);
    ASSERT_TRUE(RunUntil([&] { return top->activations == 1; }, 1.0f));
    Run(0.5f);
    EXPECT_FALSE(touch->touchEnabled);
    EXPECT_EQ(below->activations, 0);
    touch->touchEnabled = true;  // as the tile's own sequence would
    StepAndSettle(1, 0);
    Run(0.8f);
    EXPECT_EQ(top->deactivations, 0);
    EXPECT_EQ(Multi()->TopField(), below->gameObject());
}

// Carried tiles work from the top: a magnet pulls, a trampoline throws the character on (and
// the throw away counts as leaving, so the holder turns).
TEST_F(MultiTest, CarriedMagnetPullsAndCarriedTrampolineThrows) {
    Load("stars 2 4\nboard\n . . . . F\n S U . . #\nend\nat 1 0 carry=M,#\n");
    GameObject* far = nullptr;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->name == "RegularField" && go->transform().position() == Vector3(4, 0, 0)) far = go;
    ASSERT_NE(far, nullptr);
    Step(1, 0);
    ASSERT_TRUE(RunUntil([] { return Log::Contains("Magnet found Target"); }, 1.0f));
    EXPECT_FALSE(touch->touchEnabled);
    ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 2.0f));
    EXPECT_EQ(far->transform().position(), Vector3(2, 0, 0));

    Load("stars 2 4\nboard\n . . . . F\n S U . # .\nend\nat 1 0 carry=T,#\n");
    Transform* holder = Multi()->holder();
    GameObject* second = holder->GetChild(1)->gameObject();
    ASSERT_NE(holder->GetChild(0)->gameObject()->GetComponentInChildren<TrampolinControl>(true),
              nullptr);
    Step(1, 0);
    ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled && Board().x > 2.5f; }, 3.0f));
    EXPECT_EQ(Board(), Vector3(3, 1, 0));
    Run(0.8f);
    EXPECT_EQ(Multi()->TopField(), second);
}

TEST(MultiSolver, TopFieldPlaysAndLeavingTurnsTheHolder) {
    scenes::LevelError err;
    // Plain on top first, the magnet second: only the second visit pulls the final field in.
    auto level = scenes::ParseLevel("board\n S U . . F\nend\nat 1 0 carry=#,M\n", "t", err);
    ASSERT_TRUE(level) << err.ToString();
    auto w = scenes::SolverStep(scenes::StartWorld(*level), 1, 0);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w->CellAt(4, 0), "F");
    w = scenes::SolverStep(*w, -1, 0);
    ASSERT_TRUE(w);
    w = scenes::SolverStep(*w, 1, 0);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w->CellAt(2, 0), "F");
    EXPECT_EQ(*w->CellAt(1, 0), "U");
    EXPECT_EQ(scenes::ShortestSolution(*level), 4);

    for (const char* bad : {"at 1 0 carry=#\n", "at 1 0 carry=#,U\n", "at 1 0 carry=#,Q\n"}) {
        auto refused = scenes::ParseLevel(std::string("board\n S U F\nend\n") + bad, "t", err);
        EXPECT_FALSE(refused) << bad;
    }
}

// Each kind a holder can carry plays on top in the game as the solver plays it: one step onto
// the multi field leaves the character and the fields where the solver's rule says.
TEST_F(MultiTest, CarriedTilesPlayInTheGameAsTheSolverSays) {
    const char* levels[] = {
        "stars 2 4\nboard\n . . . F\n S U # .\nend\nat 1 0 carry=X,#\n",
        "stars 2 4\nboard\n . . . F\n S U . .\nend\nat 1 0 carry=X,#\n",
        "stars 2 4\nboard\n . . . . . F\n S U . . # #\nend\nat 1 0 carry=SL,#\n",
        "stars 2 4\nboard\n . . . . F\n S U . # .\nend\nat 1 0 carry=T,#\n",
        "stars 2 4\nboard\n . . . . F\n S U . . #\nend\nat 1 0 carry=M,#\n",
    };
    for (const char* text : levels) {
        SCOPED_TRACE(text);
        scenes::LevelError err;
        auto level = scenes::ParseLevel(text, "t", err);
        ASSERT_TRUE(level) << err.ToString();
        auto solved = scenes::SolverStep(scenes::StartWorld(*level), 1, 0);
        ASSERT_TRUE(solved);

        Load(text);
        Step(1, 0);
        Run(0.2f);
        ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 4.0f));
        Run(0.5f);
        EXPECT_NEAR(Board().x, float(solved->x), 1e-4f);
        EXPECT_NEAR(Board().z, float(solved->z), 1e-4f);
        // Every cell the solver holds has a field standing there in the game.
        solved->cells.ForEach([](int x, int z, const std::string* token) {
            bool found = false;
            for (GameObject* go : Engine::Get().AllObjects())
                if (go->activeInHierarchy() && go->layer() == 8 &&
                    go->GetComponent<BoxCollider>() && go->GetComponent<BoxCollider>()->enabled() &&
                    (go->transform().position() - Vector3(float(x), 0, float(z))).magnitude() <
                        1e-3f)
                    found = true;
            EXPECT_TRUE(found) << *token << " at " << x << "," << z;
        });
        // And no field stands where the solver has none.
        for (GameObject* go : Engine::Get().AllObjects()) {
            if (!go->activeInHierarchy() || go->layer() != 8 || !go->GetComponent<BoxCollider>() ||
                !go->GetComponent<BoxCollider>()->enabled())
                continue;
            const Vector3 p = go->transform().position();
            EXPECT_TRUE(solved->CellAt(int(std::lround(p.x)), int(std::lround(p.z))))
                << go->name << " at " << p.x << "," << p.z;
        }
    }
}
