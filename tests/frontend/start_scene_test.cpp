// The start scene as a player meets it: the challenge area that the stars of the normal game
// show and open, the stage fields that switch the mode and the statistics, the START button in
// both modes, the other screens' buttons, the back key and the remembered background colour.
#include <cstdio>

#include "StartSceneFixture.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "modes/Utility.h"
#include "platform/MenuFocus.h"

namespace zem::testing {
namespace {

using PD = PermaDeathManager;

TEST_F(StartSceneFixture, TheChallengeAreaShowsAt160StarsAndOpensAt190) {
    struct Case {
        int stars;
        bool area, counter, entry;
    };
    const Case cases[] = {
        {159, false, false, false},
        {160, true, true, false},
        {189, true, true, false},
        {190, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        Game::ResetForTests();
        SetStars(c.stars);
        Open();
        Run(2.0f);  // the way in rises a second after the start
        EXPECT_EQ(Shown("ChallengeArea"), c.area);
        EXPECT_EQ(Shown("ChallengeStars"), c.counter);
        char counter[32];
        std::snprintf(counter, sizeof counter, "%03d / 190", c.stars);
        EXPECT_EQ(TextOf("StarsLeft")->text, counter);
        EXPECT_EQ(Shown("WhiteCube"), c.entry);
        // The character gets over only where the way in is up.
        StepAndSettle(0, 1);
        StepAndSettle(0, 1);
        EXPECT_EQ(Holder().z, c.entry ? 4.0f : 3.0f);
    }
}

TEST_F(StartSceneFixture, StageFieldsSwitchToTheChallengeAndTheStartAreaSwitchesBack) {
    SetStars(190);
    Game::Get()->SetIntegerForKey("pe_de_be_re_1", 9);  // stage 2 is open
    Open();
    Run(2.0f);
    EXPECT_FALSE(Challenge());
    EXPECT_FALSE(StatsShown());
    EXPECT_TRUE(Shown("LastLevelText"));

    WalkToStage(1);
    EXPECT_TRUE(Challenge());
    EXPECT_EQ(PD::stage, 1);
    EXPECT_EQ(PD::Get()->LevelOrder.size(), 12u);
    EXPECT_TRUE(StatsShown());
    EXPECT_EQ(TextOf("StageNumber")->text, "1");
    EXPECT_EQ(TextOf("BestRun")->text, "08/12");
    EXPECT_FALSE(Shown("LastLevelText"));
    EXPECT_FALSE(Shown("TitleText"));
    EXPECT_FALSE(Shown("SubTitle"));
    EXPECT_FALSE(Named("LevelSelectButton")->GetComponent<Button>()->interactable);
    EXPECT_TRUE(PD::ShowGateInstant);
    Run(1.05f);
    EXPECT_EQ(Camera::main()->backgroundColor, Utility::GetColorForStage("PermaDeath"));

    // Along the corridor to the next stage's field.
    StepAndSettle(0, -1);
    StepAndSettle(0, -1);
    GoAlongCorridor(2);
    StepAndSettle(0, 1);
    StepAndSettle(0, 1);
    EXPECT_EQ(PD::stage, 2);
    EXPECT_EQ(TextOf("StageNumber")->text, "2");
    EXPECT_EQ(TextOf("BestRun")->text, "00/12");

    // Back into the start area.
    StepAndSettle(0, -1);
    StepAndSettle(0, -1);
    GoAlongCorridor(2);
    StepAndSettle(1, 0);
    EXPECT_TRUE(Challenge());  // the corridor belongs to no area
    StepAndSettle(0, -1);
    StepAndSettle(0, -1);
    EXPECT_FALSE(Challenge());
    EXPECT_FALSE(StatsShown());
    EXPECT_TRUE(Shown("LastLevelText"));
    EXPECT_TRUE(Shown("TitleText"));
    EXPECT_TRUE(Named("LevelSelectButton")->GetComponent<Button>()->interactable);
    Run(1.05f);
    EXPECT_EQ(Camera::main()->backgroundColor, Utility::GetColorForStage("Start"));
}

TEST_F(StartSceneFixture, LaterStagesShowAtAThirdOfTheStageBeforeAndOpenAtTwoThirds) {
    struct Case {
        int bestOfStage1, bestOfStage2;
        bool stage2, gate2, stage3, gate3;
    };
    const Case cases[] = {
        {3, 0, false, false, false, false}, {4, 0, true, false, false, false},
        {8, 3, true, true, false, false},   {12, 4, true, true, true, false},
        {12, 8, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bestOfStage1 << " " << c.bestOfStage2);
        Game::ResetForTests();
        SetStars(190);
        Game::Get()->SetIntegerForKey("pe_de_be_re_1", c.bestOfStage1 + 1);
        Game::Get()->SetIntegerForKey("pe_de_be_re_2", c.bestOfStage2 + 1);
        Open();
        EXPECT_EQ(Shown("StageField2"), c.stage2);
        EXPECT_EQ(Shown("StageGate2"), c.gate2);
        EXPECT_EQ(Shown("StageField3"), c.stage3);
        EXPECT_EQ(Shown("StageGate3"), c.gate3);
    }
}

TEST_F(StartSceneFixture, TheStatisticsShowTheBestRunWithItsStars) {
    struct Case {
        int best;
        const char* label;
        float a1, a2, a3;
    };
    const Case cases[] = {
        {0, "00/12", 0.2f, 0.2f, 0.2f}, {3, "03/12", 0.2f, 0.2f, 0.2f}, {4, "04/12", 1, 0.2f, 0.2f},
        {7, "07/12", 1, 0.2f, 0.2f},    {8, "08/12", 1, 1, 0.2f},       {12, "12/12", 1, 1, 1},
    };
    SetStars(190);
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        Game::Get()->SetIntegerForKey("pe_de_be_re_3", c.best + 1);
        stats->UpdateWithStage(3);
        EXPECT_EQ(stats->BestRunText->text, c.label);
        EXPECT_EQ(stats->star1->color.a, c.a1);
        EXPECT_EQ(stats->star2->color.a, c.a2);
        EXPECT_EQ(stats->star3->color.a, c.a3);
        EXPECT_EQ(stats->fromToText->text, "STAGE ");
        EXPECT_EQ(stats->stageText->text, "3");
    }
}

TEST_F(StartSceneFixture, TheRingDrainsTheLastRunOnceAndFillsWithTheCurrentOne) {
    SetStars(190);
    Open();
    Image* ring = stats->progressRing.get();
    Transform* ringHolder = ring->transform().parent();
    // Failed on the fifth level (four cleared), nothing cleared since: drains from 4/12.
    Game::Get()->SetIntegerForKey("pe_de_la_tr_1", 5);
    Game::Get()->SetIntegerForKey("pe_de_ga_pr_1", 0);
    stats->UpdateWithStage(1);
    EXPECT_EQ(Game::Get()->GetIntegerForKey("pe_de_la_tr_1"), 1);  // shown once
    EXPECT_EQ(stats->CurrentRunText->text, "0");
    Run(0.45f);
    EXPECT_NEAR(ring->fillAmount, 4.0f / 12, 1e-5f);
    EXPECT_NEAR(ringHolder->localScale().x, 0.8f, 1e-5f);
    Run(0.4f);  // half way through the 0.67 s drain
    EXPECT_GT(ring->fillAmount, 0.05f);
    EXPECT_LT(ring->fillAmount, 4.0f / 12 - 0.05f);
    Run(0.4f);
    EXPECT_EQ(ring->fillAmount, 0.0f);
    EXPECT_EQ(ringHolder->localScale().x, 1.0f);
    // The next visit has nothing to drain.
    stats->UpdateWithStage(1);
    Run(0.1f);
    EXPECT_EQ(ring->fillAmount, 0.0f);

    // A run under way fills the ring to its share; a whole run flashes and plays a star.
    Game::Get()->SetIntegerForKey("pe_de_ga_pr_1", 3);
    stats->UpdateWithStage(1);
    Run(0.3f);
    EXPECT_NEAR(ring->fillAmount, 0.25f, 1e-5f);
    EXPECT_EQ(stats->CurrentRunText->text, "3");
    EXPECT_FALSE(stats->FinishedStageEffect->activeSelf());
    Game::Get()->SetIntegerForKey("pe_de_ga_pr_1", 12);
    AudioEngine::ClearRecorded();
    stats->UpdateWithStage(1);
    Run(1.1f);
    EXPECT_EQ(ring->fillAmount, 1.0f);
    EXPECT_TRUE(stats->FinishedStageEffect->activeSelf());
    EXPECT_FALSE(AudioEngine::Recorded().empty());
}

TEST_F(StartSceneFixture, StartContinuesTheLastLevelAfterTheStartSequence) {
    Game::Get()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 7);
    HardcoreModeStartScene::PlayerPos = {0, 0.9f, 7};  // left over from a challenge run
    Open();
    EXPECT_EQ(menu->LastLevelText->text, "LEVEL 07");
    const Color bg = Camera::main()->backgroundColor;
    menu->StartGame();
    EXPECT_EQ(CameraControl::colorOrigin, bg);
    EXPECT_EQ(HardcoreModeStartScene::PlayerPos, HardcoreModeStartScene::kStartPos);
    EXPECT_TRUE(player->GetComponent<Animator>()->GetBool("Finished"));
    EXPECT_FALSE(touch->touchEnabled);  // the character stays put while the scene is left
    Run(0.35f);
    EXPECT_EQ(menu->Holder->alpha, 0.0f);
    // 1.1 s, then the camera flies out, then 1.1 s more.
    Run(1.75f);
    EXPECT_EQ(Scene(), "StartScene");
    ASSERT_TRUE(RunUntil([] { return Scene() == "Level_07"; }, 0.3f));
    // The level's camera starts from the start scene's colour.
    Engine::Get().Step(1 / 60.f);
    EXPECT_EQ(Camera::main()->backgroundColor, bg);
}

TEST_F(StartSceneFixture, StartNeverLoadsSomethingThatIsNoLevel) {
    struct Case {
        int stored;  // -1: no key at all, as in a record from the cloud
        int level;
        const char* label;
    };
    const Case cases[] = {
        {-1, 1, "LEVEL 01"},  {0, 1, "LEVEL 01"},  {45, 45, "LEVEL 45"},
        {80, 80, "LEVEL 80"}, {95, 1, "LEVEL 01"}, {-7, 1, "LEVEL 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Game::ResetForTests();
        Game::Get()->resetValues();
        if (c.stored != -1) Game::Get()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, c.stored);
        Open();
        EXPECT_EQ(menu->LastLevelText->text, c.label);
        EXPECT_EQ(MainMenu::ContinueLevel(), c.level);
        // The menu's reads store the first-run values, never 0.
        EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::PROGRESS_OVERALL, -5), 1);
        if (c.stored == -1) EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL), 1);
    }
    menu->StartGame();
    ASSERT_TRUE(RunUntil([] { return Scene() != "StartScene"; }, 2.5f));
    EXPECT_EQ(Scene(), "Level_01");
}

TEST_F(StartSceneFixture, StartInTheChallengeLoadsTheRunsNextLevelAndComesBackToTheStage) {
    SetStars(190);
    Open();
    Run(2.0f);
    WalkToStage(1);
    const int first = PD::Get()->GetNextLevel();
    Run(1.05f);
    menu->StartGame();
    EXPECT_EQ(HardcoreModeStartScene::PlayerPos, Vector3(0, 0.9f, 7));
    EXPECT_FALSE(stats->gameObject()->activeSelf());
    EXPECT_EQ(CameraControl::colorOrigin, Utility::GetColorForStage("PermaDeath"));
    ASSERT_TRUE(RunUntil([] { return Scene() != "StartScene"; }, 2.5f));
    EXPECT_EQ(Scene(), scenes::LevelSceneName(first));
    EXPECT_TRUE(Challenge());
    Run(1.0f);
    // Back before the first move: the character stands on the stage's field again and the
    // stage's statistics show.
    Key(KeyCode::Escape);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 3.0f));
    player = GameObject::FindWithTag("Player");
    stats = GameObject::FindObjectOfType<HardcoreUI>();
    Run(0.2f);
    EXPECT_EQ(Holder(), Vector3(0, 0.9f, 7));
    EXPECT_TRUE(Challenge());
    EXPECT_TRUE(StatsShown());
    EXPECT_EQ(PD::Get()->GetNextLevel(), first);  // the same run goes on
}

TEST_F(StartSceneFixture, StartOnACompleteStageEndsItBeforeAskingForTheNextLevel) {
    SetStars(190);
    Game* g = Game::Get();
    g->SetStringForKey("pe_de_ga_le_1", "3s4s5s6s7s8s9s10s11s12s13s14");
    g->SetIntegerForKey("pe_de_ga_pr_1", 12);
    g->SetIntegerForKey("pe_de_la_tr_1", 13);
    g->SetIntegerForKey("pe_de_be_re_1", 13);
    Open();
    Run(2.0f);
    WalkToStage(1);
    EXPECT_EQ(stats->CurrentRunText->text, "12");
    EXPECT_TRUE(PD::Get()->IsStageFinished());
    menu->StartGame();
    EXPECT_FALSE(PD::Get()->IsStageFinished());
    EXPECT_EQ(PD::Get()->indexOfNextLevel, 0);
    EXPECT_NE(g->GetStringForKey("pe_de_ga_le_1"), "3s4s5s6s7s8s9s10s11s12s13s14");
    EXPECT_EQ(g->GetIntegerForKey("pe_de_be_re_1"), 13);
    const int first = PD::Get()->GetNextLevel();
    ASSERT_TRUE(RunUntil([] { return Scene() != "StartScene"; }, 2.5f));
    EXPECT_EQ(Scene(), scenes::LevelSceneName(first));
}

TEST_F(StartSceneFixture, TheScreenButtonsLeaveWithTheirButtonsAnimation) {
    struct Case {
        const char* scene;
        const char* button;
        bool storesPlace;
    };
    const Case cases[] = {
        {"LevelSelectNew", "LevelSelectButton", false},
        {"AboutScene", "AboutButton", true},
        {"ShopScene", "AboutButton", true},  // the hats share the about button's animation
        {"SettingsScene", "SettingsButton", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        HardcoreModeStartScene::ResetPlayerPos();
        Open();
        StepAndSettle(1, 0);
        GameModeManager::Get()->m_currentMode = GameModeManager::GameMode::PERMADEATH;
        const Color bg = Camera::main()->backgroundColor;
        menu->LoadScene(c.scene);
        EXPECT_FALSE(Challenge());
        EXPECT_EQ(CameraControl::colorOrigin, bg);
        EXPECT_FALSE(stats->gameObject()->activeSelf());
        EXPECT_EQ(HardcoreModeStartScene::PlayerPos,
                  c.storesPlace ? Vector3(4, 0.9f, 2) : HardcoreModeStartScene::kStartPos);
        Run(0.55f);
        EXPECT_NEAR(Named(c.button)->transform().localScale().x, 8.0f, 1e-4f);
        for (const char* other : {"LevelSelectButton", "AboutButton", "SettingsButton"})
            if (std::string(other) != c.button)
                EXPECT_EQ(Named(other)->transform().localScale().x, 1.0f) << other;
        // 0.25 s, the camera's restart, 1.1 s.
        Run(0.75f);
        EXPECT_EQ(Scene(), "StartScene");
        ASSERT_TRUE(RunUntil([&] { return Scene() == c.scene; }, 0.2f));
    }
}

// Without a mouse: the arrows walk the character, the page keys (a controller's shoulder
// buttons) walk the menu's buttons, and Confirm presses the one in the ring.
TEST_F(StartSceneFixture, ThePageKeysWalkTheMenuWhileTheArrowsWalkTheCharacter) {
    Open();
    Run(2.0f);
    auto* focus = GameObject::FindObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->focused(), nullptr);
    auto focused = [&] { return focus->focused() ? focus->focused()->gameObject()->name : ""; };
    const Vector3 before = Holder();
    StepAndSettle(1, 0);
    EXPECT_GT(Holder().x, before.x + 0.5f) << "the arrows still walk the character";
    EXPECT_EQ(focused(), "");
    Key(KeyCode::PageDown);
    EXPECT_EQ(focused(), "StartButton");
    Key(KeyCode::PageDown);
    EXPECT_EQ(focused(), "LevelSelectButton");
    Key(KeyCode::PageDown);
    EXPECT_EQ(focused(), "AboutButton");
    Key(KeyCode::PageUp);
    EXPECT_EQ(focused(), "LevelSelectButton");
    EXPECT_TRUE(GameObject::Find("FocusRing"));
    // Confirm presses the focused button, not START.
    Key(KeyCode::Return);
    Run(0.5f);
    EXPECT_NEAR(Named("LevelSelectButton")->transform().localScale().x, 8.0f, 1e-3f);
    EXPECT_FALSE(player->GetComponent<Animator>()->GetBool("Finished")) << "START was not pressed";
    ASSERT_TRUE(RunUntil([] { return Scene() == "LevelSelectNew"; }, 2.5f));
}

TEST_F(StartSceneFixture, TheBackKeyLeavesForTheWorldMapInTheNormalGame) {
    SetStars(190);
    Open();
    Run(2.0f);
    WalkToStage(1);
    ASSERT_TRUE(Challenge());
    Key(KeyCode::Escape);
    EXPECT_FALSE(Challenge());
    ASSERT_TRUE(RunUntil([] { return Scene() == "Zem2_LevelSelect"; }, 1.5f));
}

}  // namespace
}  // namespace zem::testing

namespace zem::testing {
namespace {

// The board shows between the menu's bands when the screen stands upright and between its
// columns when it is wide; turning the screen moves the menu and the board with it.
TEST_F(StartSceneFixture, TheBoardShowsClearOfTheMenuOnUprightAndWideScreens) {
    SetStars(190);
    struct Case {
        int width, height;
    };
    Open();
    for (const Case& c : {Case{1080, 1920}, Case{1920, 1080}, Case{1080, 1920}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Screen::Set(c.width, c.height, 440);
        Run(2.5f);
        // What the menu covers: its elements' rectangles on the screen.
        auto rectOf = [](const char* name) {
            const auto corners = RectTransform::Of(Named(name)).GetWorldCorners();
            return std::pair{Vector2{corners[0].x, corners[0].y},
                             Vector2{corners[2].x, corners[2].y}};
        };
        for (GameObject* go : Engine::Get().AllObjects()) {
            if (!go->activeInHierarchy() || go->tag != "RegularField") continue;
            const Vector3 s = Camera::main()->WorldToScreenPoint(go->transform().position());
            EXPECT_GT(s.x, 0);
            EXPECT_LT(s.x, c.width);
            for (const char* name :
                 {"Title", "StartButton", "LastLevelText", "SettingsButton", "LevelSelectButton"}) {
                const auto [lo, hi] = rectOf(name);
                const bool inside = s.x > lo.x && s.x < hi.x && s.y > lo.y && s.y < hi.y;
                EXPECT_FALSE(inside)
                    << go->name << " at " << s.x << "," << s.y << " under " << name;
            }
        }
    }
}

TEST_F(StartSceneFixture, TheMenusWordsGoLightOverADarkWorld) {
    // Brightness of the title, subtitle and level label once the scene is up.
    auto ink = [this](int lastLevel) {
        Game::Get()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, lastLevel);
        Open();
        std::vector<float> out;
        for (const char* name : {"TitleText", "SubTitle", "LastLevelText"}) {
            const Color c = GameObject::Find(name)->GetComponent<Text>()->color;
            out.push_back((c.r + c.g + c.b) / 3);
        }
        return out;
    };
    for (float v : ink(7)) EXPECT_LT(v, 0.5f) << "dark ink over the island";
    for (float v : ink(20)) EXPECT_GT(v, 0.8f) << "light ink in the cave";
}

}  // namespace
}  // namespace zem::testing
