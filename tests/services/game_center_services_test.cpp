// GameCenterServices on the desktop game service: sign-in, every achievement call with the
// achievements it reports, the toast, the achievements kept in the cloud folder, offline.
#include "ServiceTestSupport.h"
#include "platform/AchievementToast.h"
#include "platform/AchievementsScreen.h"

using namespace zem;
using namespace zem::test;

namespace {

// Adds nothing to ServiceTest; it gives these tests their own suite name.
class Achievements : public ServiceTest {};

}  // namespace

TEST_F(Achievements, TheFirstInstanceLivesSignsInAndOutlastsSceneLoads) {
    GameCenterServices* first = Spawn();
    // Held by a Handle because the object is about to be destroyed: the handle then tests false,
    // where a raw pointer would dangle.
    Handle<GameCenterServices> copy(Spawn());
    EXPECT_EQ(GameCenterServices::instance, first);
    // Spawning alone does not sign in; the answer needs the frames below.
    EXPECT_FALSE(first->loginSuccessful);
    Frames(2);
    EXPECT_FALSE(copy);  // destroyed at the end of its first frame
    EXPECT_TRUE(first->loginSuccessful);
    EXPECT_TRUE(Desktop().active());
    Engine::Get().LoadSceneImmediate(1);
    EXPECT_EQ(GameCenterServices::instance, first);
}

TEST_F(Achievements, EveryCallReportsItsAchievement) {
    struct Case {
        std::function<void(GameCenterServices&)> call;
        // The complete list of unlocked achievements after this one call, so an extra unlock fails
        // the row too; empty where the call must report nothing.
        std::vector<std::string> unlocked;
    };
    // Similar names behave differently: PostBuddyAchievement(5) unlocks an achievement, while
    // Post5BuddyAchievement() reports nothing to this service. A world completion passes 15 and
    // still unlocks at once.
    const Case cases[] = {
        // skill upgrades, the bonfire, the hub, the portals (callers post the constant)
        {[](auto& s) { s.PostAchievement(GPGSIds::achievement_jump_upgrade, 100); },
         {"achievement_jump_upgrade"}},
        {[](auto& s) { s.PostAchievement(GPGSIds::achievement_undo_upgrade, 100); },
         {"achievement_undo_upgrade"}},
        {[](auto& s) { s.PostAchievement(GPGSIds::achievement_high_achiever, 100); },
         {"achievement_high_achiever"}},
        // buddies: only the counts with an achievement
        {[](auto& s) { s.PostBuddyAchievement(1); }, {"achievement_open_your_eyes"}},
        {[](auto& s) { s.PostBuddyAchievement(5); }, {"achievement_eagle_vision"}},
        {[](auto& s) { s.PostBuddyAchievement(10); }, {"achievement_diligent_adventurer"}},
        {[](auto& s) { s.PostBuddyAchievement(20); }, {"achievement_secret_enthusiasts"}},
        {[](auto& s) { s.PostBuddyAchievement(24); }, {"achievement_mastermind"}},
        {[](auto& s) { s.PostBuddyAchievement(7); }, {}},
        {[](auto& s) { s.PostBuddyAchievement(0); }, {}},
        // world completion: the progress argument is not used, the world's achievement unlocks
        {[](auto& s) { s.PostIncrementAchievement("marblewick.completeworld1", 15); },
         {"achievement_beachhopper"}},
        {[](auto& s) { s.PostIncrementAchievement("marblewick.completeworld2", 15); },
         {"achievement_spelunker"}},
        {[](auto& s) { s.PostIncrementAchievement("marblewick.completeworld3", 15); },
         {"achievement_mistwalker"}},
        {[](auto& s) { s.PostIncrementAchievement("marblewick.completeworld4", 15); },
         {"achievement_crater_explorer"}},
        // the other platform's identifiers are not this service's
        {[](auto& s) { s.Unlock_LearnToJump(); }, {}},
        {[](auto& s) { s.Post5BuddyAchievement(); }, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Labels a failure with the row's index, counted from 0.
        SCOPED_TRACE(n++);
        // Emptied before the new service starts, which would otherwise read the unlocks of the row
        // before from the folder.
        std::filesystem::remove_all(CloudDir());
        GameService::ResetForTests();
        GameCenterServices* s = Started();
        c.call(*s);
        Frames(2);
        EXPECT_EQ(Unlocked(), c.unlocked);
        // The first instance is the one that lives, so without this the next row's object would be
        // taken for a copy and destroyed.
        DestroyImmediate(s->gameObject());
    }
}

TEST_F(Achievements, AWorldCompletionWithAnUnknownIdReportsNothingAndSaysSo) {
    GameCenterServices* s = Started();
    // Cleared after the start, so that the warning has to be the only line in the log.
    Log::Clear();
    s->PostIncrementAchievement("marblewick.completeworld9", 15);
    Frames(2);
    EXPECT_TRUE(Unlocked().empty());
    EXPECT_EQ(Log::Lines(), std::vector<std::string>{
                                "World completion 'marblewick.completeworld9' is not a world "
                                "achievement; nothing reported"});
    // A refused id does not even cause an achievements file to be written.
    EXPECT_FALSE(Files::Exists(Desktop().achievements().OwnFilePath()));
}

TEST_F(Achievements, ProgressOnlyRisesUnlocksAt100AndToastsOnce) {
    GameCenterServices* s = Started();
    const auto id = GPGSIds::achievement_release_the_portals;
    // Reports of 25, 60 and 40 leave 60: the highest one counts, neither the latest nor the sum.
    s->PostAchievement(id, 25);
    s->PostAchievement(id, 60);
    s->PostAchievement(id, 40);  // a lower report keeps what was reached
    Frames(2);
    EXPECT_EQ(State(id).progress, 60);
    EXPECT_FALSE(State(id).unlocked);
    // The toast may not exist yet, so the pointer is tested before it is asked whether it is
    // showing.
    EXPECT_FALSE(AchievementToast::Existing() && AchievementToast::Existing()->showing());
    s->PostAchievement(id, 100);
    Frames(2);
    EXPECT_TRUE(State(id).unlocked);
    AchievementToast* toast = AchievementToast::Existing();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->showing());
    EXPECT_EQ(toast->shownHeading(), "ACHIEVEMENT UNLOCKED");
    EXPECT_EQ(toast->shownTitle(), "Release the Portals");
    s->PostAchievement(id, 100);  // already unlocked: no second toast
    Frames(2);
    // The first toast is still up after two frames, so a second one would be waiting in the queue.
    EXPECT_EQ(toast->queued(), 0u);
    // A toast's whole life: it slides in, holds and slides out, which is why the slide counts
    // twice. The 0.1 s puts the check past the end.
    Seconds(AchievementToast::kHoldSeconds + 2 * AchievementToast::kSlideSeconds + 0.1f);
    EXPECT_FALSE(toast->showing());
    EXPECT_TRUE(Log::Contains("Successfully uploaded"));
}

TEST_F(Achievements, TwoUnlocksShowOneToastAfterTheOther) {
    GameCenterServices* s = Started();
    // Toasts follow the order of the reports: the first is shown and the second waits as the one
    // queued entry.
    s->PostBuddyAchievement(1);
    s->PostAchievement(GPGSIds::achievement_jump_upgrade, 100);
    Frames(2);
    AchievementToast* toast = AchievementToast::Existing();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->shownTitle(), "Open Your Eyes");
    EXPECT_EQ(toast->queued(), 1u);
    // Long enough for the first toast to finish, so the queued one must have taken its place.
    Seconds(AchievementToast::kHoldSeconds + 2 * AchievementToast::kSlideSeconds + 0.1f);
    EXPECT_EQ(toast->shownTitle(), "Jump Upgrade");
}

TEST_F(Achievements, ASignedOutReportSignsInFirst) {
    // Spawn() instead of Started(), so that the report is made while the service is still signed
    // out and has to be held until the sign-in answers.
    GameCenterServices* s = Spawn();  // its Start has not signed in yet
    s->PostAchievement(GPGSIds::achievement_force_upgrade, 100);
    Frames(1);  // the sign-in answers, the report goes out
    Frames(1);
    EXPECT_TRUE(s->loginSuccessful);
    EXPECT_EQ(Unlocked(), std::vector<std::string>{"achievement_force_upgrade"});
}

TEST_F(Achievements, TheFileSurvivesARestartAndAnotherInstallationSeesIt) {
    Started()->PostBuddyAchievement(5);
    Frames(2);
    const std::string own = Desktop().achievements().OwnFilePath();
    EXPECT_TRUE(Files::Exists(own));
    // A restart: a new service reads the file.
    Engine::Reset();
    // The cloud folder stays as it is, so the file in it is all that carries the unlock over to
    // the new service.
    GameService::ResetForTests();
    Engine::Get().SetBuildList({{"A", [] {}}});
    Engine::Get().LoadSceneImmediate(0);
    Desktop().achievements().Refresh();
    EXPECT_EQ(Unlocked(), std::vector<std::string>{"achievement_eagle_vision"});
    // Another installation sharing the cloud folder sees it and adds its own.
    DesktopGameService::Settings other;
    other.cloudDir = CloudDir();
    // The id has to differ from ours, so that the second service counts as another installation in
    // the shared folder.
    other.installationId = "secondinstall";
    other.cataloguePath = DesktopGameService::DefaultCataloguePath();
    DesktopGameService second(other);
    second.achievements().Refresh();
    EXPECT_TRUE(second.achievements().StateOf("achievement_eagle_vision").unlocked);
    // The second service has no GameCenterServices to sign it in, so the test does that before
    // reporting.
    second.AuthenticateLocalUser({});
    second.ReportProgress("achievement_mastermind", 100, {});
    // What the other installation wrote is taken in by a refresh; the result is the union of both
    // sets of unlocks.
    Desktop().achievements().Refresh();
    EXPECT_EQ(Unlocked(),
              (std::vector<std::string>{"achievement_eagle_vision", "achievement_mastermind"}));
}

TEST_F(Achievements, ADamagedFileIsMovedAsideAndTheAchievementsStartOver) {
    Started()->PostAchievement(GPGSIds::achievement_laser_upgrade, 100);
    Frames(2);
    const std::string own = Desktop().achievements().OwnFilePath();
    auto text = Files::ReadAllText(own);
    ASSERT_TRUE(text);
    // Losing the last five characters is enough for the file to count as damaged.
    Files::WriteAllText(own, text->substr(0, text->size() - 5));  // cut short
    // Read back before the restart, to be compared with the file that is moved aside.
    const std::string damaged = *Files::ReadAllText(own);

    Engine::Reset();
    GameService::ResetForTests();
    Engine::Get().SetBuildList({{"A", [] {}}});
    Engine::Get().LoadSceneImmediate(0);
    // Cleared before the start, so that the message about starting over is caught whether the file
    // is read at the start or at the refresh.
    Log::Clear();
    GameCenterServices* s = Started();
    Desktop().achievements().Refresh();
    EXPECT_TRUE(Unlocked().empty());
    const std::string moved = Desktop().achievements().brokenPath();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(Files::ReadAllText(moved), damaged);  // kept, never deleted
    EXPECT_TRUE(Log::Contains("the achievements start over"));
    // Starting over must leave a working store: a new unlock is recorded and the file exists again
    // under its usual name.
    s->PostAchievement(GPGSIds::achievement_slide_upgrade, 100);
    Frames(2);
    EXPECT_EQ(Unlocked(), std::vector<std::string>{"achievement_slide_upgrade"});
    EXPECT_TRUE(Files::Exists(own));
}

TEST_F(Achievements, TheShippedCatalogueHoldsEveryConstant) {
    std::string error;
    auto list = AchievementStore::LoadCatalogue(DesktopGameService::DefaultCataloguePath(), error);
    ASSERT_EQ(list.size(), GPGSIds::All().size()) << error;
    // The fixed count catches a constant and its catalogue entry disappearing together, which the
    // comparison of the two sizes would miss.
    ASSERT_EQ(GPGSIds::All().size(), 17u);
    // Equal sizes alone would let a misspelt id through, so each constant is looked up by name.
    for (std::string_view id : GPGSIds::All()) {
        bool found = false;
        for (const AchievementInfo& a : list) found = found || a.id == id;
        EXPECT_TRUE(found) << id;
    }
}

TEST_F(Achievements, OfflineEveryCallFailsTheWayTheGameExpects) {
    // Set before Started(), since that is where the first sign-in is tried.
    GameService::SetOffline(true);
    // A value to find again at the end, showing that the failed cloud load left the record alone.
    Game::Get()->SetIntegerForKey(Game::PROGRESS_OVERALL, 7);
    GameCenterServices* s = Started();
    EXPECT_FALSE(s->loginSuccessful);
    Log::Clear();
    s->PostAchievement(GPGSIds::achievement_jump_upgrade, 100);
    Frames(2);
    s->PostAchievement(GPGSIds::achievement_jump_upgrade, 100);  // tries to sign in again
    Frames(2);
    s->PostIncrementAchievement("marblewick.completeworld1", 15);  // signed out: no attempt
    s->PostBuddyAchievement(1);
    Frames(2);
    bool saved = false, loaded = false;
    Game::SaveToGoogleCloud([&] { saved = true; });
    Frames(3);
    Game::LoadFromGoogleCloud([&] { loaded = true; });
    Frames(3);
    s->ShowAchievements();
    Frames(1);
    // The whole log is compared, so an attempt to sign in by the world completion, or any other
    // message from these calls, would show up as an extra line.
    EXPECT_EQ(Log::Lines(),
              (std::vector<std::string>{"unsuccessful", "unsuccessful", "unsuccessful"}));
    EXPECT_FALSE(s->loginSuccessful);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(Unlocked().empty());
    // Not even the folders are made, so being offline leaves no trace in the cloud directory.
    EXPECT_FALSE(Files::Exists(CloudDir() + "/achievements"));
    EXPECT_FALSE(Files::Exists(CloudDir() + "/savedgames"));
    EXPECT_FALSE(AchievementsScreen::Existing() && AchievementsScreen::Existing()->isOpen());
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::PROGRESS_OVERALL), 7);
}

TEST_F(Achievements, TheCatalogueReadsTranslationsAndRefusesMalformedLines) {
    std::string error;
    // An achievement is a line of id, title and description separated by tabs. A line that begins
    // with a tab translates the achievement above it: language, title, description.
    auto list = AchievementStore::ParseCatalogue(
        "# comment\na_b\tBeach Hopper\tComplete the first world.\n"
        "\tde\t\tSchließe die erste Welt ab.\n\tja\tビーチ\tワールド1をクリアする。\n",
        error);
    ASSERT_EQ(list.size(), 1u) << error;
    EXPECT_EQ(list[0].TitleIn("de"), "Beach Hopper");  // no title: the English name
    EXPECT_EQ(list[0].DescriptionIn("de"), "Schließe die erste Welt ab.");
    EXPECT_EQ(list[0].TitleIn("ja"), "ビーチ");
    // A language without a line of its own falls back to the English text, just as the empty
    // German title does.
    EXPECT_EQ(list[0].DescriptionIn("fr"), "Complete the first world.");
    // In order: a translation with no achievement above it, a missing description, an id used
    // twice, an id with characters that are not allowed, and a translation one field short. A
    // single bad line empties the whole list, even where the line before it was good.
    for (const char* bad : {"\tde\t\tno achievement above\n", "a\tTitle\n", "a\tT\tD\na\tT\tD\n",
                            "bad id!\tT\tD\n", "a\tT\tD\n\tde\tT\n"}) {
        // Cleared each time, so that the message from the previous text cannot satisfy the check
        // below.
        error.clear();
        EXPECT_TRUE(AchievementStore::ParseCatalogue(bad, error).empty()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // Every shipped achievement speaks every language the game does.
    auto shipped =
        AchievementStore::LoadCatalogue(DesktopGameService::DefaultCataloguePath(), error);
    for (const AchievementInfo& a : shipped) EXPECT_EQ(a.translations.size(), 7u) << a.id;
}
