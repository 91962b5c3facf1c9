// A level played in the challenge mode, built as the game builds it: falling, burning in a
// laser or at a wall ends the run; clearing it moves the run on; quitting after a move fails it.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/MenuControl.h"
#include "modes/HardcoreLevelMod.h"
#include "modes/PermadeathData.h"

namespace zem::testing {
namespace {

using PD = PermaDeathManager;

// Stage 1's run, with the fixture's level (build index 7) third.
const char* kRun = "3s4s7s5s6s8s9s10s11s12s13s14";

class ChallengeLevel : public LevelFixture {
  protected:
    // Selects stage 1 with the run above, `cleared` levels of it behind, in the challenge mode.
    void Enter(const char* run = kRun, int cleared = 2) {
        Game* g = Game::Get();
        g->SetStringForKey("pe_de_ga_le_1", run);
        g->SetIntegerForKey("pe_de_ga_pr_1", cleared);
        PD::SetStage(1);
        GameModeManager::Get()->m_currentMode = GameModeManager::GameMode::PERMADEATH;
    }
    static int Int(const char* key) { return Game::Get()->GetIntegerForKey(key, -100); }
    // The run after a failure on the third level: recorded, and a new run drawn.
    void ExpectFailedOnThird() {
        EXPECT_EQ(Int("pe_de_la_tr_1"), 3);
        EXPECT_EQ(Int("pe_de_be_re_1"), 3);
        EXPECT_EQ(Int("pe_de_ga_pr_1"), 0);
        EXPECT_NE(Game::Get()->GetStringForKey("pe_de_ga_le_1"), kRun);
        EXPECT_FALSE(Game::Get()->GetBoolForKey("pe_de_mo_do_1", true));
    }
};

TEST_F(ChallengeLevel, TheLevelShowsTheRunsLevelAndTheFirstStepSwapsBackForGiveUp) {
    Enter();
    Load("stars 2 4\nboard\n S # F\nend\n");
    auto* menu = MenuControl::instance;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->LevelNumberLabelHardcore->text, "LEVEL 07");
    EXPECT_TRUE(menu->BackBtn->gameObject()->activeSelf());
    EXPECT_FALSE(menu->FailBtn->gameObject()->activeSelf());
    EXPECT_FALSE(PD::Get()->moveDone);
    StepAndSettle(1, 0);
    EXPECT_TRUE(PD::Get()->moveDone);
    EXPECT_TRUE(Game::Get()->GetBoolForKey("pe_de_mo_do_1"));
    EXPECT_FALSE(menu->BackBtn->gameObject()->activeSelf());
    EXPECT_TRUE(menu->FailBtn->gameObject()->activeSelf());
}

TEST_F(ChallengeLevel, FallingBurningOrTouchingAWallEndsTheRun) {
    struct Case {
        const char* name;
        const char* level;
        std::vector<std::pair<int, int>> steps;  // the last one is the fatal step
    };
    const Case cases[] = {
        {"fall", "stars 3 5\nboard\n # F\n BM #\n S .\nend\n", {{0, 1}}},
        {"laser", "stars 3 6\nboard\n S # # F\n LB # # W\nend\nat 0 0 dir=+x\n", {{1, 0}, {0, -1}}},
        {"wall", "stars 3 6\nboard\n S W F\nend\n", {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::ResetForTests();
        Enter();
        Load(c.level);
        for (size_t i = 0; i + 1 < c.steps.size(); ++i)
            StepAndSettle(c.steps[i].first, c.steps[i].second);
        Step(c.steps.back().first, c.steps.back().second);
        ASSERT_TRUE(RunUntil([] { return MenuControl::instance->failedBackPressed; }, 2.0f));
        const float failedAt = Time::time;
        ExpectFailedOnThird();
        // No revive: the character bursts after 0.583 s and the start scene follows 1.5 s +
        // 1.1 s after that.
        Run(3.0f);
        EXPECT_EQ(Scene(), scenes::LevelSceneName(7));
        EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
        ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 1.0f));
        EXPECT_NEAR(Time::time - failedAt, 0.583f + 2.6f, 0.05f);
        // One failure, one result: nothing was recorded twice.
        EXPECT_EQ(Int("pe_de_la_tr_1"), 3);
    }
}

TEST_F(ChallengeLevel, ClearingTheLevelMovesTheRunOnAndLoadsItsNextLevel) {
    Enter();
    Game::Get()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 12);
    Load("stars 2 4\nboard\n S # F\nend\n");
    StepAndSettle(1, 0);
    Step(1, 0);
    ASSERT_TRUE(RunUntil([] { return PD::Get()->indexOfNextLevel == 3; }, 3.0f));
    EXPECT_FALSE(PD::Get()->moveDone);
    EXPECT_EQ(Int("pe_de_ga_pr_1"), 3);
    EXPECT_EQ(Int("pe_de_la_tr_1"), 4);
    EXPECT_EQ(Int("pe_de_be_re_1"), 4);
    // A challenge level is neither the last level played nor finished in the normal game.
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL, 0), 12);
    EXPECT_FALSE(Game::Get()->GetBoolForKey("lvl_fin_007"));
    EXPECT_FALSE(Game::Get()->GetBoolForKey("lvl_unl_008"));
    ASSERT_TRUE(RunUntil([] { return Scene() == scenes::LevelSceneName(5); }, 2.0f));
}

TEST_F(ChallengeLevel, ClearingTheLastLevelOfTheRunReturnsToTheStartScene) {
    Enter("3s4s5s6s8s9s10s11s12s13s14s7", 11);
    Load("stars 2 4\nboard\n S # F\nend\n");
    StepAndSettle(1, 0);
    Step(1, 0);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 5.0f));
    EXPECT_TRUE(PD::Get()->IsStageFinished());
    EXPECT_EQ(Int("pe_de_be_re_1"), 13);
    EXPECT_EQ(PD::Get()->GetBestRun(1), 12);
}

TEST_F(ChallengeLevel, TheFinishedPanelOfACompleteStageGoesBackToTheStartScene) {
    Enter("3s4s5s6s8s9s10s11s12s13s14s7", 12);
    Load("stars 2 4\nboard\n S # F\nend\n");
    MenuControl* menu = MenuControl::instance;
    menu->ShowLevelFinishedUI(true, 3);
    // The stage stays complete while the panel shows, so its continue ends the stage.
    EXPECT_TRUE(PD::Get()->IsStageFinished());
    EXPECT_FALSE(menu->BackBtn->gameObject()->activeSelf());
    EXPECT_EQ(Int("pe_de_ga_pr_1"), 12);
    Run(0.5f);
    menu->LoadNextLevel();
    EXPECT_TRUE(menu->hardcoreStageFinished);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 3.0f));
}

TEST_F(ChallengeLevel, QuittingAfterTheFirstMoveFailsTheRunAndBeforeItKeepsIt) {
    Enter();
    Load("stars 2 4\nboard\n S # F\nend\n");
    Engine::Get().Quit();
    EXPECT_EQ(Game::Get()->GetStringForKey("pe_de_ga_le_1"), kRun);
    EXPECT_EQ(Int("pe_de_ga_pr_1"), 2);

    StepAndSettle(1, 0);
    Engine::Get().Quit();
    ExpectFailedOnThird();
    // In the save file too: the next start shows the failed run, not the interrupted one.
    Game::ResetForTests();
    PD::ResetForTests();
    EXPECT_EQ(Int("pe_de_la_tr_1"), 3);
    PD::SetStage(1);
    EXPECT_EQ(PD::Get()->indexOfNextLevel, 0);
    EXPECT_EQ(Int("pe_de_la_tr_1"), 3);  // not failed a second time
}

TEST_F(ChallengeLevel, ALevelWithTheModifierIsPlayedHalfATurnRound) {
    struct Case {
        bool challenge;
        Vector3 expected;
    };
    for (const Case& c : {Case{true, {-1, 0, 8}}, Case{false, {3, 0, 0}}}) {
        GameModeManager::Get()->m_currentMode = c.challenge ? GameModeManager::GameMode::PERMADEATH
                                                            : GameModeManager::GameMode::DEFAULT;
        GameObject* field = nullptr;
        Engine::Get().ReplaceScene("Turned", -1, [&] {
            GameObject* container = GameObject::Create("LevelContainer");
            field = GameObject::Create("Field");
            field->transform().SetParent(&container->transform(), false);
            field->transform().SetPosition({3, 0, 0});
            GameObject::Create("Mod")->AddComponent<HardcoreLevelMod>();
        });
        EXPECT_EQ(field->transform().position(), c.expected);
        EXPECT_EQ(GameObject::Find("LevelContainerPivot") != nullptr, c.challenge);
    }
}

}  // namespace
}  // namespace zem::testing
