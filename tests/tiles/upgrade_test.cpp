// Skill upgrades: the ceremony's timeline, the record key, skill-gated fields, the shrine.
#include "LevelFixture.h"
#include "board/CameraControl.h"
#include "board/PlayerAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/ParticleSystem.h"
#include "flow/MenuControl.h"
#include "level/LevelSolver.h"
#include "platform/DesktopGameService.h"
#include "services/GameCenterServices.h"
#include "tiles/upgrade/InactiveController.h"
#include "tiles/upgrade/ScatteredPlayerController.h"
#include "tiles/upgrade/UpgradeController.h"
#include "tiles/upgrade/UpgradePortalController.h"

using namespace zem;
using namespace zem::testing;

namespace {

// The upgrade at (1, 0), the final field at its far side, and a field of the same skill at
// (1, 1) that only exists once the skill is owned.
std::string UpgradeLevel(int skill) {
    const std::string s = std::to_string(skill);
    return "stars 2 4\nboard\n . Sk .\n S Up F\nend\nat 1 0 skill=" + s + "\nat 1 1 skill=" + s +
           "\n";
}

class UpgradeTest : public LevelFixture {
  protected:
    UpgradeController* Tile() { return GameObject::FindObjectOfType<UpgradeController>(); }
    Animator* CameraPivot() {
        GameObject* cam = GameObject::FindWithTag("MainCamera");
        return cam ? cam->transform().parent()->gameObject()->GetComponent<Animator>() : nullptr;
    }
    Animator* Blende() {
        return MenuControl::instance ? MenuControl::instance->Blende.get() : nullptr;
    }
    GameObject* BaseLook() {
        return player->GetComponent<PlayerAnimationController>()->baseRenderer.get();
    }
    // Steps onto the upgrade and returns the time its ceremony began.
    float StartCeremony() {
        Step(1, 0);
        EXPECT_TRUE(RunUntil([this] { return Tile()->wasActivated; }, 1.0f));
        return Time::time;
    }
    void RunTo(float t) {
        while (Time::time + 1e-4f < t) Engine::Get().Step(1 / 60.f);
    }
    bool Played(const std::string& clip, float after = 0) {
        for (const SoundEvent& e : AudioEngine::Recorded())
            if (e.clip == clip && e.time >= after) return true;
        return false;
    }
    // What the game service holds as unlocked.
    std::vector<std::string> Unlocked() {
        auto& service = dynamic_cast<DesktopGameService&>(GameService::Get());
        std::vector<std::string> ids;
        for (const AchievementInfo& a : service.achievements().catalogue())
            if (service.achievements().StateOf(a.id).unlocked) ids.push_back(a.id);
        return ids;
    }
    float PlayedAt(const std::string& clip) {
        for (const SoundEvent& e : AudioEngine::Recorded())
            if (e.clip == clip) return e.time;
        return -1;
    }
};

}  // namespace

TEST(UpgradeRules, SkillKeysAndAchievements) {
    EXPECT_EQ(UpgradeController::SkillKey(3), "sk_03");
    EXPECT_EQ(UpgradeController::SkillKey(12), "sk_12");
    const std::pair<int, std::string_view> cases[] = {
        {1, "achievement_jump_upgrade"},
        {2, "achievement_laser_upgrade"},
        {3, "achievement_slide_upgrade"},
        {4, "achievement_switch_upgrade"},
        {5, "achievement_force_upgrade"},
        {0, ""},
        {6, ""},
        {12, ""},
    };
    for (const auto& [skill, id] : cases)
        EXPECT_EQ(UpgradeController::AchievementFor(skill), id) << skill;
}

TEST_F(UpgradeTest, TheCeremonyRunsItsTwelveSecondsAndKeepsTheSkill) {
    AudioEngine::SetRecording(true);
    Load(UpgradeLevel(3));
    UpgradeController* up = Tile();
    ASSERT_NE(up, nullptr);
    GameObject* mimic = up->playerMimic.get();
    ASSERT_NE(mimic, nullptr);
    EXPECT_FALSE(mimic->activeSelf());
    GameObject* gatedField = up->activeCubes.back().get();
    ASSERT_NE(gatedField, nullptr);
    EXPECT_FALSE(gatedField->activeSelf());  // no field above the upgrade yet

    const float t0 = StartCeremony();
    Engine::Get().Step(1 / 60.f);
    EXPECT_FALSE(touch->touchEnabled);
    EXPECT_TRUE(Played("upgrade"));
    EXPECT_FLOAT_EQ(touch->nextIdleIn, 12.0f);
    EXPECT_FALSE(BaseLook()->activeSelf());
    EXPECT_TRUE(mimic->activeSelf());
    EXPECT_TRUE(up->effect->isPlaying());
    RunTo(t0 + 0.2f);
    EXPECT_TRUE(CameraPivot()->GetCurrentAnimatorStateInfo().IsName("UpgradeZoomIn"));
    EXPECT_TRUE(Blende()->GetCurrentAnimatorStateInfo().IsName("Dim"));  // the interface hides

    // Shakes grow at 5, 6, 7 and 8 s; none before.
    LPScreenshake* shake = LPScreenshake::Get();
    ASSERT_NE(shake, nullptr);
    RunTo(t0 + 4.9f);
    EXPECT_FLOAT_EQ(shake->shakeIt, 0.0f);
    const float boosts[] = {0.2f, 0.3f, 0.4f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        RunTo(t0 + 5.05f + float(i));
        EXPECT_NEAR(shake->shakeAmount, shake->baseShakeAmount * boosts[i], 1e-5f) << i;
        EXPECT_GT(shake->shakeIt, 0.0f);
    }
    // The ceremony's pieces hold still under the halo before the climax.
    RunTo(t0 + 8.5f);
    EXPECT_EQ(mimic->GetComponent<ScatteredPlayerController>()->_phase, 3);

    // 9.8 s: the glow stops and collapses (t², so it is still large half-way), then bursts.
    RunTo(t0 + 9.75f);
    EXPECT_TRUE(up->effect->isEmitting());
    const float fullScale = up->effect->transform().localScale().x;
    RunTo(t0 + 9.85f);
    EXPECT_FALSE(up->effect->isEmitting());
    EXPECT_GT(up->effect->transform().localScale().x, 0.5f * fullScale);
    EXPECT_FALSE(up->shockwave->isPlaying());
    RunTo(t0 + 9.95f);
    EXPECT_EQ(up->effect->transform().localScale(), Vector3::zero());
    EXPECT_TRUE(up->shockwave->isPlaying());
    RunTo(t0 + 10.1f);
    EXPECT_TRUE(CameraPivot()->GetCurrentAnimatorStateInfo().IsName("UpgradeZoomBack"));

    // About 11.05 s: the active look replaces the inactive one.
    RunTo(t0 + 10.95f);
    EXPECT_FALSE(gatedField->activeSelf());
    EXPECT_FALSE(BaseLook()->activeSelf());
    RunTo(t0 + 11.15f);
    EXPECT_TRUE(gatedField->activeSelf());
    for (auto& g : up->inactiveCubes) EXPECT_FALSE(g->activeSelf()) << g->name;
    for (auto& g : up->activeCubes) EXPECT_TRUE(g->activeSelf()) << g->name;
    EXPECT_TRUE(BaseLook()->activeSelf());
    EXPECT_FALSE(mimic->activeSelf());

    // About 12.05 s: the skill is kept, posted, and input and interface come back.
    RunTo(t0 + 11.95f);
    EXPECT_FALSE(touch->touchEnabled);
    EXPECT_EQ(Game::Get()->GetIntegerForKey("sk_03"), 0);
    EXPECT_TRUE(Unlocked().empty());
    RunTo(t0 + 12.15f);
    EXPECT_TRUE(touch->touchEnabled);
    EXPECT_EQ(Game::Get()->GetIntegerForKey("sk_03"), 1);
    EXPECT_EQ(Unlocked(), std::vector<std::string>{"achievement_slide_upgrade"});
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "savegame.gd"));  // flushed
    RunTo(t0 + 12.6f);
    EXPECT_TRUE(Blende()->GetCurrentAnimatorStateInfo().IsName("Clear"));
    EXPECT_TRUE(CameraPivot()->GetCurrentAnimatorStateInfo().IsName("Rest"));

    // The new field is there to walk on; the undo history never saw the ceremony.
    EXPECT_EQ(UndoDepth(), 1u);
    StepAndSettle(0, 1);
    EXPECT_EQ(Board(), Vector3(1, 1, 1));
}

TEST_F(UpgradeTest, ASecondLandingInTheSameVisitGivesInputBackAtOnce) {
    Load(UpgradeLevel(3));
    const float t0 = StartCeremony();
    RunTo(t0 + 12.2f);
    ASSERT_TRUE(touch->touchEnabled);
    StepAndSettle(-1, 0);
    Step(1, 0);
    // Landing comes with the roll's end; input is back in the same frame.
    ASSERT_TRUE(
        RunUntil([this] { return Board() == Vector3(1, 1, 0) && touch->touchEnabled; }, 1.0f));
    Run(1.0f);
    EXPECT_TRUE(BaseLook()->activeSelf());
    EXPECT_EQ(Unlocked(), std::vector<std::string>{"achievement_slide_upgrade"});
}

TEST_F(UpgradeTest, AfterCollectingTheLevelShowsTheActiveFormFromTheStart) {
    Game::Get()->SetIntegerForKey("sk_03", 1);
    Load(UpgradeLevel(3));
    UpgradeController* up = Tile();
    EXPECT_TRUE(up->wasActivated);
    for (auto& g : up->inactiveCubes) EXPECT_FALSE(g->activeSelf()) << g->name;
    for (auto& g : up->activeCubes) EXPECT_TRUE(g->activeSelf()) << g->name;
    // The spent shrine never bursts.
    Run(2.0f);
    EXPECT_FALSE(Named("ShrineImpact")->GetComponent<Animator>()->enabled());
    // The gated field is open, and the tile does nothing any more.
    StepAndSettle(1, 0);
    EXPECT_TRUE(touch->touchEnabled);
    StepAndSettle(0, 1);
    EXPECT_EQ(Board(), Vector3(1, 1, 1));
}

TEST_F(UpgradeTest, AGatedFieldOfAnotherSkillStaysAway) {
    Game::Get()->SetIntegerForKey("sk_02", 1);
    Load("stars 1 2\nboard\n Sk Sk\n S F\nend\nat 0 1 skill=2\nat 1 1 skill=4\n");
    std::vector<InactiveController*> gated = GameObject::FindObjectsOfType<InactiveController>();
    ASSERT_EQ(gated.size(), 1u);  // the owned one has given way to its field
    EXPECT_EQ(gated[0]->skillID, 4);
    EXPECT_FALSE(gated[0]->conterpart->activeSelf());
    StepAndSettle(0, 1);
    EXPECT_EQ(Board(), Vector3(0, 1, 1));
    StepAndSettle(1, 0);  // nothing to stand on: refused
    EXPECT_EQ(Board(), Vector3(0, 1, 1));
}

TEST_F(UpgradeTest, SkillTwelveIsStoredButPostsNothing) {
    Load(UpgradeLevel(12));
    const float t0 = StartCeremony();
    RunTo(t0 + 12.2f);
    EXPECT_EQ(Game::Get()->GetIntegerForKey("sk_12"), 1);
    EXPECT_TRUE(Unlocked().empty());
    EXPECT_TRUE(touch->touchEnabled);
}

TEST_F(UpgradeTest, TheShrineWarmsUpAndBurstsWithItsTwoSoundsWhenSpent) {
    AudioEngine::SetRecording(true);
    Load(UpgradeLevel(1));
    auto* portal = GameObject::FindObjectOfType<UpgradePortalController>();
    ASSERT_NE(portal, nullptr);
    // The fixture has run until the character arrived; the warm-up has ended by then or soon.
    RunUntil([portal] { return portal->_upgradePortalAnim->enabled(); }, 2.0f);
    EXPECT_TRUE(portal->_upgradePortalAnim->enabled());
    EXPECT_NEAR(portal->_mainObject->transform().position().z, 0.0f, 1e-3f);
    const float t0 = StartCeremony();
    RunTo(t0 + 11.0f);
    EXPECT_FALSE(Played("upgrade_portal_a"));
    RunTo(t0 + 11.2f);
    Animator* impact = portal->_upgradePortalAnim.get();
    EXPECT_TRUE(impact->GetCurrentAnimatorStateInfo().IsName("Impact"));
    RunTo(t0 + 12.0f);
    const float a = PlayedAt("upgrade_portal_a"), b = PlayedAt("upgrade_portal_b");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NEAR(b - a, 0.6f, 0.05f);
}

TEST_F(UpgradeTest, TheHubShowsUpgradesAsTheyWereFirstMet) {
    Game::Get()->SetIntegerForKey("sk_03", 1);
    scenes::LevelError err;
    auto level = scenes::ParseLevel(UpgradeLevel(3), "hub", err);
    ASSERT_TRUE(level);
    Engine::Get().ReplaceScene("Zem2_LevelSelect", 0, [&] { scenes::BuildLevel(*level); });
    UpgradeController* up = Tile();
    EXPECT_FALSE(up->wasActivated);
    EXPECT_TRUE(up->inactiveCubes[0]->activeSelf());
}

TEST(UpgradeSolver, AGatedWayOpensOnlyAfterItsUpgrade) {
    using namespace zem::scenes;
    LevelError err;
    // The short way runs over the gated field; the upgrade lies one field off it.
    auto level = ParseLevel(
        "board\n"
        " Up Sk F\n"
        " S  .  #\n"
        " #  #  #\n"
        "end\nat 0 2 skill=1\nat 1 2 skill=1\n",
        "t", err);
    ASSERT_TRUE(level) << err.ToString();
    EXPECT_EQ(ShortestSolution(*level), 3);  // up, right, right
    auto without = ParseLevel("board\n S Sk F\nend\nat 1 0 skill=1\n", "t", err);
    ASSERT_TRUE(without);
    EXPECT_EQ(ShortestSolution(*without), std::nullopt);
}

TEST(UpgradeLevelFile, SkillsAreCheckedWhenTheFileIsRead) {
    using namespace zem::scenes;
    const char* bad[] = {"board\nS Up F\nend\n", "board\nS Up F\nend\nat 1 0 skill=0\n",
                         "board\nS Sk F\nend\nat 1 0 skill=x\n",
                         "board\nS Up F\nend\nat 1 0 skill=2 colour=red\n"};
    for (const char* text : bad) {
        LevelError err;
        EXPECT_FALSE(ParseLevel(text, "t", err)) << text;
        EXPECT_EQ(err.line > 0, true) << text;
    }
}

// Leaving before the skill is taken (restart or back, at any moment) switches the shrine off
// as its scene goes: nothing it would start then runs, on freed objects or at all, and the
// next visit goes the same way.
TEST_F(UpgradeTest, LeavingBeforeTheSkillIsTakenStartsNothingOnTheWayOut) {
    AudioEngine::SetRecording(true);
    const struct {
        const char* how;
        bool restart;
        float after;  // seconds after the character arrived
    } cases[] = {{"restart at once", true, 0.0f},
                 {"restart mid-warm-up", true, 0.4f},
                 {"back after the warm-up", false, 1.5f}};
    for (const auto& c : cases) {
        for (int visit = 1; visit <= 2; ++visit) {
            SCOPED_TRACE(std::string(c.how) + ", visit " + std::to_string(visit));
            Load(UpgradeLevel(2));
            ASSERT_NE(GameObject::FindObjectOfType<UpgradePortalController>(), nullptr);
            ASSERT_NE(MenuControl::instance, nullptr);
            Engine::Get().RunFor(c.after);
            AudioEngine::ClearRecorded();
            if (c.restart)
                MenuControl::instance->levelRestart();
            else
                MenuControl::instance->ShowLevelSelect();
            const int before = Engine::Get().activeScene().handle;
            ASSERT_TRUE(
                RunUntil([&] { return Engine::Get().activeScene().handle != before; }, 3.0f));
            EXPECT_EQ(GameObject::FindObjectOfType<UpgradePortalController>(), nullptr);
            Engine::Get().RunFor(2.0f);  // past both sounds' delays
            EXPECT_FALSE(Played("upgrade_portal_a"));
            EXPECT_FALSE(Played("upgrade_portal_b"));
        }
    }
}
