// Entering and finishing levels: progress keys, stars, unlocks, the next scene; the step
// counter, the finished panel, the star icons and the stage gates.
#include "LevelFixture.h"
#include "board/LevelEntryExit.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/MenuControl.h"
#include "flow/StarConditionControl.h"
#include "flow/StepCounter.h"
#include "progress/PersistanceControl.h"

using namespace zem;
using namespace zem::testing;

namespace {
using FinishTest = LevelFixture;
const char* kShort = "stars 1 2\nboard\n F\n S\nend\n";

Game* G() {
    return Game::Get();
}
}  // namespace

TEST(Stars, ForStepsAgainstTheLimits) {
    struct Case {
        int moves, stars;
    };
    const Case cases[] = {{1, 3}, {10, 3}, {11, 2}, {14, 2}, {15, 1}, {99, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(FinalCubeControl::StarsFor(c.moves, 10, 14), c.stars) << c.moves;
}

TEST_F(FinishTest, FinishingWritesProgressStarsAndUnlocksThenTheFinishedPanelGoesOn) {
    G()->SetIntegerForKey(Game::PROGRESS_OVERALL, 12);
    Load(kShort, 12);
    EXPECT_EQ(G()->GetIntegerForKey(Game::PROGRESS_OVERALL), 12);  // entering keeps it
    EXPECT_EQ(G()->GetIntegerForKey(Game::LAST_PLAYED_LEVEL), 12);
    Step(0, 1);
    Run(0.5f);                          // the roll lands at 0.3 s
    EXPECT_FALSE(touch->touchEnabled);  // the level is finishing
    EXPECT_EQ(G()->GetIntegerForKey(Game::PROGRESS_OVERALL), 13);
    EXPECT_EQ(G()->GetIntegerForKey("st_fo_le12"), 3);
    Run(1.3f);  // moveOut 1.5 s after the landing, loadScene a frame later
    EXPECT_TRUE(G()->GetBoolForKey("lvl_fin_012"));
    EXPECT_TRUE(G()->GetBoolForKey("lvl_unl_013"));
    // The finished panel shows and waits for the player; nothing loads on its own.
    Run(3.0f);
    MenuControl* menu = MenuControl::instance;
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->FinishedPanelOpen());
    EXPECT_EQ(Engine::Get().activeScene().buildIndex, 12);
    menu->LoadNextLevel();
    menu->LoadNextLevel();  // a second press changes nothing
    Run(1.6f);
    EXPECT_EQ(Engine::Get().activeScene().buildIndex, 13);
    // The record was written to the save file.
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "savegame.gd"));
}

TEST_F(FinishTest, AnEarlierLevelLeavesProgressAndStarsAreNeverLowered) {
    G()->SetIntegerForKey(Game::PROGRESS_OVERALL, 9);
    G()->SetIntegerForKey("st_fo_le5", 3);
    Load("stars 1 1\nboard\n F\n #\n S\nend\n", 5);  // two steps: 1 star this time
    StepAndSettle(0, 1);
    StepAndSettle(0, 1);
    Run(2.0f);
    EXPECT_EQ(G()->GetIntegerForKey(Game::PROGRESS_OVERALL), 9);
    EXPECT_EQ(G()->GetIntegerForKey("st_fo_le5"), 3);
}

// Continue goes where the final field unlocked, never to a locked level; a level that returns
// to the map has its finish and stars on disk before anything else happens.
TEST_F(FinishTest, ContinueGoesToTheUnlockedSuccessorAndReturnsToTheMapWithTheRecordSaved) {
    Load("next 20\nstars 1 2\nboard\n F\n S\nend\n", 7);
    StepAndSettle(0, 1);
    Run(1.8f);
    EXPECT_TRUE(G()->GetBoolForKey("lvl_unl_020"));
    EXPECT_FALSE(G()->GetBoolForKey("lvl_unl_008"));
    Run(0.5f);
    MenuControl::instance->LoadNextLevel();
    Run(1.6f);
    EXPECT_EQ(Engine::Get().activeScene().buildIndex, 20);

    Load("return_to_select\nstars 1 2\nboard\n F\n S\nend\n", 8);
    StepAndSettle(0, 1);
    Run(2.0f);
    EXPECT_FALSE(G()->GetBoolForKey("lvl_unl_009"));
    EXPECT_TRUE(G()->GetBoolForKey("lvl_fin_008"));
    // A kill now would lose nothing: the file already holds the finish and the stars.
    std::string error;
    auto saved = PersistanceControl::ReadFile(PersistanceControl::SavePath(), error);
    ASSERT_TRUE(saved) << error;
    EXPECT_TRUE(saved->GetBoolForKey("lvl_fin_008"));
    EXPECT_EQ(saved->GetIntegerForKey("st_fo_le8"), 3);
    MenuControl::instance->LoadNextLevel();
    Run(1.6f);
    EXPECT_EQ(Engine::Get().activeScene().name, "Zem2_LevelSelect");
}

// Opened without a finish behind it, continue only goes on to an open level.
TEST_F(FinishTest, ContinueWithoutAFinishNeverLoadsALockedLevel) {
    Load(kShort, 9);
    MenuControl* menu = MenuControl::instance;
    int level = 0;
    std::string scene;
    menu->NextDestination(level, scene);
    EXPECT_EQ(level, -1);
    EXPECT_EQ(scene, "Zem2_LevelSelect");
    G()->SetBoolForKey("lvl_unl_010", true);
    menu->NextDestination(level, scene);
    EXPECT_EQ(level, 10);
    G()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 80);
    menu->NextDestination(level, scene);
    EXPECT_EQ(scene, "AboutScene");
}

TEST(StepCounterView, ShowsTheLimitStillReachable) {
    struct Case {
        int steps;
        const char* text;
        bool s1, s2, s3;
    };
    const Case cases[] = {{8, "08 / 08", true, true, true},
                          {9, "09 / 12", true, true, false},
                          {12, "12 / 12", true, true, false},
                          {13, "13", false, true, false},
                          {105, "105", false, true, false}};
    for (const Case& c : cases) {
        StepCounter::View v = StepCounter::ViewFor(c.steps, 8, 12);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.star1, c.s1);
        EXPECT_EQ(v.star2, c.s2);
        EXPECT_EQ(v.star3, c.s3);
    }
}

TEST_F(FinishTest, CounterOnlyOnReplaysOfFinishedLevelsInLightColourFrom61) {
    Load("stars 8 12\nboard\n F\n #\n S\nend\n", 60);
    EXPECT_FALSE(StepCounter::instance->text->enabled());  // first attempt: hidden
    G()->SetBoolForKey("lvl_fin_061", true);
    Load("stars 8 12\nboard\n F\n #\n S\nend\n", 61);
    StepCounter* sc = StepCounter::instance;
    ASSERT_TRUE(sc->text->enabled());
    EXPECT_EQ(sc->text->text, "00 / 08");
    EXPECT_EQ(sc->text->color, sc->LightColor);
    StepAndSettle(0, 1);
    Run(0.35f);
    EXPECT_EQ(sc->text->text, "01 / 08");
    // A scene without a counter leaves no counter behind for the player's steps to update.
    Engine::Get().ReplaceScene("empty", -1, [] {});
    EXPECT_EQ(StepCounter::instance, nullptr);
}

TEST_F(FinishTest, StageGatesAddUpTheStoredStars) {
    Load(kShort, 3);
    LevelConditionManager* lcm = LevelConditionManager::Get();
    ASSERT_NE(lcm, nullptr);
    EXPECT_EQ(LevelConditionManager::GetStageForLevel(10), 1);
    EXPECT_EQ(LevelConditionManager::GetStageForLevel(11), 2);
    EXPECT_EQ(LevelConditionManager::GetStageForLevel(80), 8);
    // Twelve levels with three stars and one more with three: 39 stars.
    for (int i = 1; i <= 12; ++i) G()->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, i), 3);
    G()->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 14), 3);
    EXPECT_EQ(lcm->TotalStars(), 39);
    EXPECT_TRUE(lcm->IsStageUnlocked(2));
    EXPECT_FALSE(lcm->IsStageUnlocked(3));
    EXPECT_EQ(lcm->GetConditionForStage(9), 1);
}

TEST_F(FinishTest, FinishedPanelBringsInTheEarnedStarsAndCountsTheSteps) {
    Load("stars 8 12\nboard\n F\n #\n #\n S\nend\n", 7);
    StepAndSettle(0, 1);
    StepAndSettle(0, 1);  // two steps made
    MenuControl* menu = MenuControl::instance;
    ASSERT_NE(menu, nullptr);
    Transform* holder = menu->FinishedUI->transform().GetChild(9);
    auto star = [&](int k) { return holder->GetChild(k); };
    auto alpha = [&](int k) { return star(k)->gameObject()->GetComponent<Image>()->color.a; };
    auto steps = [&] { return holder->GetChild(7)->gameObject()->GetComponent<Text>()->text; };
    const Vector3 s = star(0)->localScale();

    menu->ShowLevelFinishedUI(2);
    EXPECT_EQ(alpha(0), 0.0f);
    EXPECT_EQ(alpha(2), 0.0f);
    EXPECT_EQ(steps(), "00 : 08");
    EXPECT_EQ(holder->GetChild(3)->gameObject()->GetComponent<Text>()->text, "-  7  -");
    Run(0.75f);
    EXPECT_EQ(alpha(0), 0.0f);  // the first star comes at 0.8 s
    Run(0.1f);
    EXPECT_GT(alpha(0), 0.0f);
    EXPECT_GT(star(0)->localScale().x, 10.0f * s.x);  // starts large and shrinks
    Run(1.5f);
    // Both earned stars end at 1.3 times the first star's original size; the third stays out.
    EXPECT_EQ(alpha(0), 1.0f);
    EXPECT_EQ(alpha(1), 1.0f);
    EXPECT_EQ(alpha(2), 0.0f);
    EXPECT_EQ(star(0)->localScale(), s * 1.3f);
    EXPECT_EQ(star(1)->localScale(), s * 1.3f);
    EXPECT_EQ(steps(), "02 : 08");
    EXPECT_EQ(menu->FinishedUI->gameObject()->GetComponent<CanvasGroup>()->alpha, 1.0f);
}

TEST(StarAnimation, FliesTowardsItsTargetAfterTheDelay) {
    Engine::Reset();
    GameObject* target = GameObject::Create("target");
    RectTransform::Of(target).anchoredPosition = {300, 100};
    GameObject* icon = GameObject::Create("icon");
    RectTransform::Of(icon).anchoredPosition = {0, 0};
    auto* star = icon->AddComponent<StarAnimationControl>();
    star->m_targetObject = target;
    Engine::Get().Step(1 / 60.f);
    EXPECT_EQ(star->m_fadeOutTarget, Vector2(300, 100));

    star->StartFadeOut(0.5f);
    Engine::Get().RunFor(0.45f);
    EXPECT_FALSE(star->m_fadeOutActive);
    EXPECT_EQ(RectTransform::Of(icon).anchoredPosition, Vector2(0, 0));
    Engine::Get().RunFor(0.1f);
    EXPECT_TRUE(star->m_fadeOutActive);
    Engine::Get().RunFor(1.0f);
    // Ease-out: most of the way after a second at speed 3, never past the target.
    const Vector2 p = RectTransform::Of(icon).anchoredPosition;
    EXPECT_GT(p.x, 270.0f);
    EXPECT_LT(p.x, 300.0f);
    EXPECT_NEAR(p.y, p.x / 3.0f, 1e-3f);
    Engine::Reset();
}
