// The bee path played in its scenes: the way built ahead, the restart button, the creatures,
// the slow-motion finish and the hand-over, and a record left as it was.
#include <fstream>
#include <sstream>

#include "SideModeFixture.h"
#include "board/LevelEntryExit.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "flow/MenuControl.h"
#include "frontend/Blende.h"
#include "level/LevelSolver.h"
#include "sidemodes/BeeLevelControler.h"
#include "sidemodes/BeeLevelManager.h"
#include "sidemodes/BeeLevelMenu.h"
#include "sidemodes/BeeLevelTrigger.h"
#include "sidemodes/ButterflyControl.h"
#include "sidemodes/FinishBeeLevelTrigger.h"

namespace zem::testing {
namespace {

class BeeTest : public SideModeFixture {
  protected:
    static scenes::LevelData Board(const char* scene) {
        std::ifstream in(Paths::AssetsDir() + "/scenes/bee/" + scene + ".txt");
        std::stringstream text;
        text << in.rdbuf();
        scenes::LevelError err;
        auto level = scenes::ParseLevel(text.str(), scene, err);
        EXPECT_TRUE(level) << err.ToString();
        return level ? *level : scenes::LevelData{};
    }
    // Walks `moves` of the solver's way; a step onto a field still on its way down is refused
    // as it is for a player, who then waits a moment and swipes again.
    void Walk(const std::vector<std::pair<int, int>>& moves, size_t count) {
        for (size_t i = 0; i < count && i < moves.size(); ++i) {
            const auto [dx, dz] = moves[i];
            const Vector3 target = Holder() + Vector3(float(dx), 0, float(dz));
            for (int attempt = 0; attempt < 12 && Holder() != target; ++attempt) {
                ASSERT_TRUE(StepAndSettle(dx, dz)) << "move " << i;
                if (Holder() != target) Run(0.5f);
            }
            ASSERT_EQ(Holder(), target) << "move " << i << " never taken";
        }
    }
    static std::vector<std::string> SavePoints() {
        std::vector<std::string> out;
        for (const EventTrace::Entry& e : EventTrace::Entries())
            if (e.kind == "save point") out.push_back(e.detail);
        return out;
    }
    static std::vector<float> HeightsOf(const char* group) {
        std::vector<float> out;
        if (GameObject* g = GameObject::Find(std::string("WarpGroup_") + group))
            for (Transform* f : g->transform().children()) out.push_back(f->position().y);
        return out;
    }
    static bool AllAt(const std::vector<float>& ys, float y) {
        for (float v : ys)
            if (v != y) return false;
        return !ys.empty();
    }
};

TEST_F(BeeTest, TheMeadowComesDownAheadOfTheCharacterAndLeadsIntoTheGarden) {
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel01));
    EXPECT_EQ(Holder(), Vector3(-1, 1, 0));  // the path runs along x = -1
    const Game before = *Game::Get();
    for (const char* g : {"a", "stage1", "stage2", "stage3"})
        EXPECT_FALSE(AllAt(HeightsOf(g), 0)) << g << " should still hover";

    auto walk = scenes::ShortestWalk(Board(scenes::kBeeLevel01));
    ASSERT_TRUE(walk);
    // Two steps: onto the first trigger. Its section lands; the next ones still hover.
    ASSERT_NO_FATAL_FAILURE(Walk(walk->moves, 2));
    Run(2.6f);
    EXPECT_TRUE(AllAt(HeightsOf("a"), 0));
    EXPECT_FALSE(AllAt(HeightsOf("stage1"), 0));
    EXPECT_TRUE(SavePoints().empty());

    // On to the last trigger: every section came down when its trigger was reached, and each
    // save point was passed on once.
    std::vector<std::pair<int, int>> rest(walk->moves.begin() + 2, walk->moves.end() - 1);
    ASSERT_NO_FATAL_FAILURE(Walk(rest, rest.size()));
    for (const char* g : {"stage1", "stage2", "stage3"}) EXPECT_TRUE(AllAt(HeightsOf(g), 0)) << g;
    EXPECT_EQ(SavePoints(), (std::vector<std::string>{"1", "2", "3"}));

    // The final field goes on to the garden; the meadow wrote nothing on the way.
    EXPECT_TRUE(*Game::Get() == before);
    EXPECT_FALSE(SaveFileWritten());
    Key(KeyFor(walk->moves.back().first, walk->moves.back().second));
    ASSERT_TRUE(RunUntil([this] { return Scene() == scenes::kBeeLevel02; }, 6.0f));
    Run(0.1f);
    EXPECT_TRUE(*Game::Get() == WithFinalReached(before, *Game::Get()));
    ASSERT_TRUE(SaveFileWritten());
    EXPECT_TRUE(*Saved() == WithFinalReached(before, *Saved()));
}

TEST_F(BeeTest, TheLastLevelOfTheFourWorldsLeadsOnIntoTheMeadow) {
    ASSERT_NO_FATAL_FAILURE(Open(scenes::LevelSceneName(60)));
    auto* final = GameObject::FindObjectOfType<FinalCubeControl>();
    ASSERT_NE(final, nullptr);
    auto* menu = GameObject::FindObjectOfType<MenuControl>();
    ASSERT_NE(menu, nullptr);
    // The character arrives on the final field; the finished panel's next button goes on.
    final->activate(player, final->transform().position() - Vector3(0, 0, 1));
    ASSERT_TRUE(RunUntil(
        [menu] {
            return menu->FinishedPanelOpen() && menu->PlayBtn && menu->PlayBtn->IsInteractable();
        },
        8.0f));
    menu->LoadNextLevel();
    ASSERT_TRUE(RunUntil([this] { return Scene() == scenes::kBeeLevel01; }, 5.0f));
}

TEST_F(BeeTest, TheRestartButtonTurnsOnceAndReloadsTheLevelOnce) {
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel01));
    ASSERT_TRUE(StepAndSettle(0, 1));
    auto* menu = BeeLevelMenu::Get();
    ASSERT_NE(menu, nullptr);
    Transform& button = menu->ReloadBtn->transform();
    const Vector3 size = button.localScale();
    int loads = 0;
    Engine::Get().sceneLoaded.Add(this, [&loads](const zem::Scene&) { ++loads; });

    menu->ReloadBtn->onClick.Invoke();
    menu->ReloadBtn->onClick.Invoke();  // the second press finds the menu off
    EXPECT_FALSE(menu->menuEnabled);
    Run(0.2f + 1 / 120.f);
    EXPECT_NEAR(button.localScale().x, size.x * 1.4f, 1e-3f);
    Run(0.2f);
    EXPECT_NEAR(button.localEulerAngles().z, 180.0f, 0.5f);
    Run(0.2f + 1 / 30.f);
    EXPECT_NEAR(button.localScale().x, size.x, 1e-3f);
    ASSERT_TRUE(RunUntil([&loads] { return loads > 0; }, 1.0f));
    Run(1.0f);
    EXPECT_EQ(loads, 1);
    Engine::Get().sceneLoaded.Remove(this);
    FindPlayer();
    EXPECT_EQ(Scene(), scenes::kBeeLevel01);
    EXPECT_EQ(Holder(), Vector3(-1, 1, 0));  // from the start again
}

TEST_F(BeeTest, BeesOfStateOneOrTwoFlyInAndButterfliesWakeWhenTheirTriggerIsGone) {
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel01));
    auto bees = GameObject::FindObjectsOfType<BeeLevelControler>();
    ASSERT_GE(bees.size(), 3u);
    int flying = 0;
    for (BeeLevelControler* b : bees) {
        EXPECT_EQ(b->anim->GetBool("MoveIn"), b->state == 1 || b->state == 2);
        flying += b->anim->GetBool("MoveIn");
    }
    EXPECT_GE(flying, 1);

    ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel02));
    auto flies = GameObject::FindObjectsOfType<ButterflyControl>();
    ASSERT_GE(flies.size(), 1u);
    for (ButterflyControl* f : flies) EXPECT_FALSE(f->anim->enabled());
    // Walk the garden until the first butterfly's trigger has been passed.
    auto walk = scenes::ShortestWalk(Board(scenes::kBeeLevel02));
    ASSERT_TRUE(walk);
    ButterflyControl* woken = nullptr;
    for (size_t i = 0; i < walk->moves.size() - 1 && !woken; ++i) {
        ASSERT_NO_FATAL_FAILURE(Walk({walk->moves[i]}, 1));
        for (ButterflyControl* f : flies)
            if (!f->trigger->activeInHierarchy()) woken = f;
    }
    ASSERT_NE(woken, nullptr);
    Engine::Get().Step(1 / 60.f);
    EXPECT_TRUE(woken->anim->enabled());
    EXPECT_FALSE(woken->anim->GetBool("Slow"));
    Run(3.0f);
    EXPECT_TRUE(woken->anim->GetBool("Slow"));
    for (ButterflyControl* f : flies)
        if (f != woken && f->trigger->activeInHierarchy()) EXPECT_FALSE(f->anim->enabled());
}

TEST_F(BeeTest, TheGardensEndSlowsTheCharacterAndHandsOverToTheFinalSequence) {
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel02));
    auto* finish = GameObject::FindObjectOfType<FinishBeeLevelTrigger>();
    ASSERT_NE(finish, nullptr);
    ASSERT_TRUE(finish->playerAnimator);
    ASSERT_TRUE(finish->finalSequence);
    ASSERT_TRUE(finish->finalSequence->blende);
    Image* cover = finish->finalSequence->blende.get();
    EXPECT_EQ(cover->color.a, 0.0f);
    Animator* anim = player->GetComponent<Animator>();
    // The garden holds the final sequence: reaching it is kept at once; the path after it
    // keeps nothing.
    ASSERT_TRUE(SaveFileWritten());
    EXPECT_TRUE(Saved()->GetBoolForKey(Game::FINAL_SCENE_REACHED));
    const Game before = *Game::Get();
    const Game savedBefore = *Saved();

    // Something else than the character in the volume changes nothing.
    GameObject* stray = GameObject::Create("Stray");
    auto* box = stray->AddComponent<BoxCollider>();
    finish->OnTriggerEnter(box);
    EXPECT_FALSE(finish->finishing);

    auto walk = scenes::ShortestWalk(Board(scenes::kBeeLevel02));
    ASSERT_TRUE(walk);
    ASSERT_NO_FATAL_FAILURE(Walk(walk->moves, walk->moves.size() - 1));
    Key(KeyFor(walk->moves.back().first, walk->moves.back().second));
    ASSERT_TRUE(RunUntil([finish] { return finish->finishing; }, 1.0f));
    EXPECT_TRUE(touch->IsBlocked());
    Run(0.5f);
    EXPECT_NEAR(anim->speed, FinishBeeLevelTrigger::SlowSpeed(0.5f), 0.03f);
    EXPECT_LT(anim->speed, 1.0f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(anim->speed, 0.25f);
    Run(2.5f);  // 3 s after the slow-down the final sequence starts closing the picture
    EXPECT_EQ(cover->color.a, 0.0f);
    ASSERT_TRUE(RunUntil([cover] { return cover->color.a > 0; }, 0.5f));
    EXPECT_EQ(Scene(), scenes::kBeeLevel02);
    ASSERT_TRUE(RunUntil([cover] { return cover->color.a == 1.0f; }, 3.2f));
    ASSERT_TRUE(RunUntil([this] { return Engine::Get().activeScene().buildIndex == 61; }, 2.2f));
    // Nothing more was kept; the music switch was read (and so stored at its default) as the
    // sequence's music started.
    Game expected = WithFinalReached(before, *Game::Get());
    expected.SetBoolForKey(Game::MUSIC, true);
    EXPECT_TRUE(*Game::Get() == expected);
    EXPECT_TRUE(*Saved() == savedBefore);
}

TEST_F(BeeTest, WithoutAFinalSequenceTheGardenEndsInTheClosingSceneAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel02));
    auto* finish = GameObject::FindObjectOfType<FinishBeeLevelTrigger>();
    ASSERT_NE(finish, nullptr);
    finish->finalSequence = nullptr;
    finish->HandOver();
    ASSERT_TRUE(RunUntil([] { return Engine::Get().activeScene().buildIndex == 61; }, 0.5f));
    EXPECT_FLOAT_EQ(FinishBeeLevelTrigger::SlowSpeed(0), 1.0f);
    EXPECT_FLOAT_EQ(FinishBeeLevelTrigger::SlowSpeed(1), 0.25f);
}

TEST_F(BeeTest, ASavePointPutsTheLevelAsItStandsThereAndOtherValuesChangeNothing) {
    struct Case {
        int progress;
        const char* group;
        float z;
    };
    const Case cases[] = {{1, "stage1", 8}, {2, "stage2", 18}, {3, "stage3", 28}};
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel01));
        auto* manager = BeeLevelManager::Get();
        ASSERT_NE(manager, nullptr);
        const Vector3 family = manager->Family->position();
        manager->InitLevel(c.progress);
        EXPECT_EQ(Holder(), Vector3(-1, 1, c.z)) << c.progress;
        EXPECT_TRUE(AllAt(HeightsOf(c.group), 0)) << c.progress;
        EXPECT_EQ(manager->Family->position(), family + Vector3(0, 0, 32));
        // The character goes on from there.
        ASSERT_TRUE(StepAndSettle(0, 1)) << c.progress;
        EXPECT_EQ(Holder(), Vector3(-1, 1, c.z + 1)) << c.progress;
    }
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel01));
    auto* manager = BeeLevelManager::Get();
    const Vector3 family = manager->Family->position();
    for (int other : {0, 4, -1}) manager->InitLevel(other);
    EXPECT_EQ(Holder(), Vector3(-1, 1, 0));
    EXPECT_EQ(manager->Family->position(), family);
    for (const char* g : {"stage1", "stage2", "stage3"}) EXPECT_FALSE(AllAt(HeightsOf(g), 0));
}

TEST_F(BeeTest, TheBeeTriggerFadesTheInterfaceAndOpensTheMeadow) {
    ASSERT_NO_FATAL_FAILURE(Open(scenes::kBeeLevel02));
    auto* trigger = GameObject::Create("BeeLevelTrigger")->AddComponent<BeeLevelTrigger>();
    trigger->FadeOut();
    Run(0.6f);
    auto* group = GameObject::FindWithTag("IngameGUI")->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->interactable);
    trigger->LoadBeeLevel01();
    Run(0.1f);
    EXPECT_EQ(Scene(), scenes::kBeeLevel01);
}

}  // namespace
}  // namespace zem::testing
