// The world-map hub as a player meets it: which page shows, what the entries and the path say
// about the record, dragging and the taps a drag swallows, the settings' reset and unlock-all,
// the back key, and cloud changes arriving while the map is open.
#include <fstream>

#include "HubFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/SettingsPanels.h"
#include "platform/CloudFolderStore.h"
#include "platform/DesktopGameService.h"
#include "progress/PersistanceControl.h"
#include "services/GameCenterServices.h"

using namespace zem;
using namespace zem::testing;

namespace {

Game* G() {
    return Game::Get();
}
void Unlock(int upTo) {
    for (int i = 1; i <= upTo; ++i) G()->SetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, i), true);
}
int WooshesSince(size_t from) {
    int n = 0;
    const auto& rec = AudioEngine::Recorded();
    for (size_t i = from; i < rec.size(); ++i)
        if (rec[i].clip.find("woosh") != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST(HubPages, PageOfALevelNumber) {
    struct Case {
        int level, page;
    };
    const Case cases[] = {{0, 0},  {1, 0},  {15, 0}, {16, 1}, {30, 1}, {31, 2},
                          {45, 2}, {46, 3}, {61, 3}, {62, 0}, {80, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Zem2LevelSelectInputController::PageForLevel(c.level), c.page) << c.level;
}

using Hub = HubFixture;

TEST_F(Hub, OpensOnThePageOfTheLastPlayedLevel) {
    struct Case {
        int last, page;
    };
    for (const Case c : {Case{15, 0}, Case{16, 1}, Case{46, 3}, Case{62, 0}}) {
        G()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, c.last);
        OpenHub();
        EXPECT_EQ(input->camPos, c.page) << c.last;
        EXPECT_FLOAT_EQ(HolderX(), input->camPositions[c.page].x) << c.last;
        // The title is shown on the first page only.
        EXPECT_EQ(input->_TitleAnim->GetBool("FirstPage"), c.page == 0) << c.last;
    }
}

TEST_F(Hub, EntriesAndThePathFollowTheRecord) {
    Unlock(5);
    G()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 4);
    G()->SetIntegerForKey(Game::PROGRESS_OVERALL, 5);
    G()->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 2), 2);
    G()->SetIntegerForKey(Game::Key(Game::BUDDY_FOUND_, 3), 1);
    OpenHub();
    for (int level : {1, 2, 3, 4, 5}) {
        Zem2LevelSelectEntry* e = Entry(level);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->_disabled) << level;
        EXPECT_TRUE(e->_GFX->activeSelf()) << level;
        EXPECT_TRUE(e->Level->gameObject()->activeSelf()) << level;
    }
    EXPECT_TRUE(Entry(4)->LastPlayedMarker->activeSelf());
    EXPECT_FALSE(Entry(3)->LastPlayedMarker->activeSelf());
    EXPECT_TRUE(Entry(3)->BuddyFound->activeSelf());
    EXPECT_FALSE(Entry(3)->BuddyNotFound->activeSelf());
    // Stars: the second level shows two of three.
    EXPECT_EQ(Entry(2)->_stars->text, Zem2LevelSelectEntry::StarsMarkup(2));
    EXPECT_EQ(Zem2LevelSelectEntry::StarsMarkup(2),
              "<color=#FFCC4D>\u25CF\u25CF</color><color=#CCCCD1>\u25CF</color>");
    EXPECT_EQ(Zem2LevelSelectEntry::StarsMarkup(0), "<color=#CCCCD1>\u25CF\u25CF\u25CF</color>");
    // A locked entry hides its graphics, label and both buddy markers, and takes no tap.
    Zem2LevelSelectEntry* locked = Entry(6);
    EXPECT_TRUE(locked->_disabled);
    EXPECT_FALSE(locked->_GFX->activeSelf());
    EXPECT_FALSE(locked->Level->gameObject()->activeSelf());
    EXPECT_FALSE(locked->BuddyFound->activeSelf());
    EXPECT_FALSE(locked->BuddyNotFound->activeSelf());
    EXPECT_FALSE(locked->Tap());

    // The path runs through the five open entries (and the bends between rows) and ends on
    // the first locked one.
    auto* line = GameObject::Find("StageLine1")->GetComponent<Zem2_StageLineController>();
    const Vector3 end = line->points().back();
    const Vector3 six = Entry(6)->transform().position() - Vector3(0, 1.5f, 0);
    EXPECT_EQ(end, six);
    EXPECT_EQ(line->line->positions(), line->points());
    EXPECT_EQ(line->additionalLine->positions(), line->points());
    // The clouds over the second world stay until its first level has been reached.
    EXPECT_TRUE(GameObject::Find("WorldFog2")->activeSelf());
}

TEST_F(Hub, ObjectsListedForRemovalGoOnceProgressReachesTheirLevel) {
    G()->SetIntegerForKey(Game::PROGRESS_OVERALL, 16);
    OpenHub();
    GameObject* fog2 = nullptr;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->name == "WorldFog2") fog2 = go;
    ASSERT_NE(fog2, nullptr);
    EXPECT_FALSE(fog2->activeSelf());
    EXPECT_TRUE(GameObject::Find("WorldFog3")->activeSelf());
}

TEST_F(Hub, DragsSnapBackTurnOnePageAndStayWithinTheBorders) {
    G()->SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 20);  // page 1
    OpenHub();
    const float page1 = input->camPositions[1].x;

    size_t sounds = AudioEngine::Recorded().size();
    Drag(0.2f);  // a tap: nothing
    Run(1.0f);
    EXPECT_EQ(input->camPos, 1);
    EXPECT_NEAR(HolderX(), page1 + 0.2f, 0.02f);
    EXPECT_EQ(WooshesSince(sounds), 0);

    sounds = AudioEngine::Recorded().size();
    Drag(0.3f);  // too short to turn: the map snaps back, with a woosh
    Run(1.0f);
    EXPECT_EQ(input->camPos, 1);
    EXPECT_FLOAT_EQ(HolderX(), page1);
    EXPECT_EQ(WooshesSince(sounds), 1);

    Drag(9.0f);  // a long drag turns exactly one page
    Run(1.0f);
    EXPECT_EQ(input->camPos, 2);
    Drag(-1.6f);
    Run(1.0f);
    EXPECT_EQ(input->camPos, 1);

    // Never past the last page, and the holder never leaves the borders while dragging.
    Drag(30.0f);
    Run(1.0f);
    Drag(30.0f);
    Run(1.0f);
    Drag(30.0f, false);
    EXPECT_LE(HolderX(), input->bordersClockwiseFromBottom[3]);
    Input::FeedPointerUp({0, 700});
    Frame();
    Run(1.0f);
    EXPECT_EQ(input->camPos, 3);
    Drag(-200.0f, false);
    EXPECT_GE(HolderX(), input->bordersClockwiseFromBottom[1]);
    Input::FeedPointerUp({1000, 700});
    Frame();
    Run(1.0f);
    EXPECT_EQ(input->camPos, 2);
}

TEST_F(Hub, APageChangeSetsTheLightAndTheTitle) {
    OpenHub();
    // Triggers are taken by the light's transitions: the state it plays tells which one fired.
    Key(KeyCode::PageDown);
    Run(1.0f);
    EXPECT_EQ(input->camPos, 1);
    EXPECT_TRUE(input->LightAnim->GetCurrentAnimatorStateInfo().IsName("Stage2") ||
                input->LightAnim->GetNextAnimatorStateInfo().IsName("Stage2"));
    EXPECT_FALSE(input->_TitleAnim->GetBool("FirstPage"));
    Key(KeyCode::Home);
    Run(1.0f);
    EXPECT_EQ(input->camPos, 0);
    EXPECT_TRUE(input->_TitleAnim->GetBool("FirstPage"));
    // The wheel and the arrow keys turn pages too, one per notch or press.
    Input::FeedScroll({0, -1});
    Frame();
    Run(1.0f);
    EXPECT_EQ(input->camPos, 1);
    Key(KeyCode::Right);
    Run(1.0f);
    EXPECT_EQ(input->camPos, 2);
    Key(KeyCode::End);
    Run(1.0f);
    EXPECT_EQ(input->camPos, 3);
    Key(KeyCode::Right);
    Run(1.0f);
    EXPECT_EQ(input->camPos, 3);
}

TEST_F(Hub, ATapStartsTheLevelButADragOverAnEntryDoesNot) {
    Unlock(3);
    OpenHub();
    // A drag of 0.3 that ends over entry 2: the map snaps back and no level starts.
    const Vector2 over = ScreenOf(2);
    Drag(0.3f, true, {over.x + PixelsFor(0.3f), over.y});
    EXPECT_FALSE(Entry(2)->SelectedMarker->activeSelf());
    EXPECT_FALSE(Zem2LevelSelectInputController::buttonTouchEnabled);
    // While the page animation runs taps are ignored; once it has ended they work.
    EXPECT_FALSE(Entry(2)->Tap());
    Run(1.0f);
    EXPECT_TRUE(Zem2LevelSelectInputController::buttonTouchEnabled);
    TapEntry(2);
    EXPECT_TRUE(Entry(2)->SelectedMarker->activeSelf());
}

TEST_F(Hub, WhileADragHasMovedTheMapHalfAUnitNoEntryTakesATap) {
    Unlock(3);
    OpenHub();
    Drag(0.4f, false);
    EXPECT_TRUE(Zem2LevelSelectInputController::buttonTouchEnabled);
    EXPECT_FALSE(Zem2LevelSelectInputController::TapAllowed());  // moved: not a tap
    Input::FeedPointerMove({540 - PixelsFor(0.7f), 700});        // on to 0.7 from the press
    Frame();
    EXPECT_FALSE(Zem2LevelSelectInputController::buttonTouchEnabled);
    Input::FeedPointerUp({540, 700});
    Frame();
    Run(1.0f);
    EXPECT_TRUE(Zem2LevelSelectInputController::buttonTouchEnabled);
}

TEST_F(Hub, AStartedLevelIsTheOnlyOne) {
    Unlock(3);
    OpenHub();
    TapEntry(2);
    EXPECT_FALSE(Entry(3)->Tap());
    Run(2.2f);
    EXPECT_EQ(Engine::Get().activeScene().buildIndex, 2);
}

TEST_F(Hub, ResetBringsBackTheFirstRunRecordAndDeletesNothingElse) {
    Unlock(12);
    G()->SetIntegerForKey(Game::PROGRESS_OVERALL, 12);
    G()->SetIntegerForKey(Game::KINDLED, 1);
    G()->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 3), 3);
    G()->flush();
    std::ofstream(dataDir_ / "notes.txt") << "mine";
    PlayerPrefs::SetInt("P_MODE", 1);
    PlayerPrefs::Save();
    OpenHub();
    ui->ShowSettings();
    ui->ResetProgressDialog();
    ui->ResetSavegame();
    Run(0.5f);
    EXPECT_FALSE(Zem2_LevelSelectUI::IsSettingsPanelActive());
    // The record on disk is the first-run record, as a first start would read it.
    std::string error;
    auto disk = PersistanceControl::ReadFile(PersistanceControl::SavePath(), error);
    ASSERT_TRUE(disk) << error;
    auto first = Game::FirstRun();
    EXPECT_EQ(*disk->UserDataBool, *first->UserDataBool);
    EXPECT_EQ(disk->GetIntegerForKey(Game::PROGRESS_OVERALL), 1);
    EXPECT_EQ(disk->GetIntegerForKey(Game::KINDLED), 0);
    EXPECT_FALSE(disk->GetBoolForKey("lvl_unl_002"));
    // Other files stay, and the map shows the new state after its reload.
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "notes.txt"));
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE"), 1);
    EXPECT_TRUE(Entry(2)->_disabled);
    EXPECT_FALSE(Entry(1)->_disabled);
}

TEST_F(Hub, UnlockAllOpensSixtyLevelsAndClearsTheRest) {
    G()->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 3), 3);
    G()->SetIntegerForKey(Game::Key(Game::BUDDY_FOUND_, 3), 1);
    OpenHub();
    ui->UnlockAll();
    Run(0.5f);
    Game* g = G();
    EXPECT_EQ(g->GetIntegerForKey(Game::PROGRESS_OVERALL), 60);
    for (int i : {1, 30, 60}) {
        EXPECT_TRUE(g->GetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, i))) << i;
        EXPECT_TRUE(g->GetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, i))) << i;
    }
    EXPECT_FALSE(g->GetBoolForKey("lvl_unl_061"));
    EXPECT_EQ(g->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 3)), 0);
    EXPECT_EQ(g->GetIntegerForKey(Game::Key(Game::BUDDY_FOUND_, 3)), 0);
    EXPECT_FALSE(Entry(60)->_disabled);
    EXPECT_TRUE(Entry(61)->_disabled);
    // The cloud mirror received the opened levels.
    EXPECT_EQ(NativeCloudStorage::store()->Get("lvl_unl_060").value_or(std::string()), "True");
}

TEST_F(Hub, TheBackKeyClosesWhatIsOpenThenAsksWhetherToQuit) {
    OpenHub();
    auto visible = [](const Handle<CanvasGroup>& g) { return g->alpha >= 1.0f; };
    auto groupOf = [](Component* c) { return c->gameObject()->GetComponent<CanvasGroup>(); };
    ui->ShowSettings();
    ui->ShowAudioSettings();
    Run(0.5f);
    ASSERT_EQ(groupOf(ui->_audioSettings)->alpha, 1.0f);
    Key(KeyCode::Escape);  // the audio panel first
    Run(0.5f);
    EXPECT_EQ(groupOf(ui->_audioSettings)->alpha, 0.0f);
    EXPECT_TRUE(Zem2_LevelSelectUI::IsSettingsPanelActive());
    ui->ResetProgressDialog();
    Key(KeyCode::Escape);  // then the reset dialog
    EXPECT_FALSE(visible(ui->_resetProgressDialog));
    EXPECT_TRUE(Zem2_LevelSelectUI::IsSettingsPanelActive());
    Key(KeyCode::Escape);  // then the settings panel
    EXPECT_FALSE(Zem2_LevelSelectUI::IsSettingsPanelActive());
    Key(KeyCode::Escape);  // with nothing open: the exit dialog
    EXPECT_TRUE(visible(ui->_exitDialog));
    EXPECT_TRUE(Zem2_LevelSelectUI::IsDialogOpen());
    Key(KeyCode::Escape);  // again: it closes
    EXPECT_FALSE(visible(ui->_exitDialog));
    EXPECT_FALSE(Application::quitRequested());
    Key(KeyCode::Escape);
    ui->ExitGame();  // its yes: the program ends
    EXPECT_TRUE(Application::quitRequested());
    Application::ResetQuitRequest();
}

TEST_F(Hub, TheMapTakesNoTouchesWhileTheSettingsAreOpen) {
    Unlock(2);
    OpenHub();
    ui->ShowSettings();
    const float x = HolderX();
    Drag(9.0f);
    Run(1.0f);
    EXPECT_EQ(HolderX(), x);
    EXPECT_FALSE(Entry(2)->Tap());
    ui->HideSettings();
    EXPECT_TRUE(Entry(2)->Tap());
}

TEST_F(Hub, PerformanceModeIsAPreferenceOutsideTheRecord) {
    OpenHub();
    ui->PerformanceMode();  // off: asks first
    EXPECT_FALSE(ui->isPerformance);
    EXPECT_TRUE(Zem2_LevelSelectUI::IsDialogOpen());
    ui->ActivatePerformanceMode();
    EXPECT_TRUE(ui->isPerformance);
    EXPECT_FLOAT_EQ(Renderer::renderScale(), ui->renderScalePerformanceMode);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE"), 1);
    ui->PerformanceMode();  // on: off at once
    EXPECT_FLOAT_EQ(Renderer::renderScale(), 1.0f);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE"), 0);
}

TEST_F(Hub, ACloudChangeMadeElsewhereShowsOnTheOpenMap) {
    OpenHub();
    EXPECT_TRUE(Entry(2)->_disabled);
    CloudFolderStore other((dataDir_ / "cloud").string(), "otherinstall");
    other.Put("lvl_unl_002", "True");
    other.Put("pro_ove", "2");
    Run(NativeCallsDelegate::kPollInterval + 0.5f);
    EXPECT_FALSE(Entry(2)->_disabled);
    auto* line = GameObject::Find("StageLine1")->GetComponent<Zem2_StageLineController>();
    const Vector3 three = Entry(3)->transform().position() - Vector3(0, 1.5f, 0);
    EXPECT_EQ(line->points().back(), three);
}

TEST_F(Hub, ACloudLoadReloadsTheMapWhenThePanelCloses) {
    OpenHub();
    ui->ShowSettings();
    ui->ShowCloudSettings();
    ui->HideCloudSettings();  // nothing loaded: the map stays
    Run(0.1f);
    EXPECT_EQ(Zem2_LevelSelectUI::instance, ui);

    Unlock(4);
    ui->ShowCloudSettings();
    ui->SaveGameToGoogleCloud();
    Run(0.1f);  // the game service answers on later frames
    EXPECT_TRUE(ui->_saveSuccessfulIcon->activeSelf());
    Game::ResetSequence();  // progress lost here; the cloud copy still has it
    ui->LoadGameFromGoogleCloud();
    Run(0.1f);
    EXPECT_TRUE(ui->_cloudSaveLoaded);
    ui->HideCloudSettings();
    Run(0.1f);
    EXPECT_NE(Zem2_LevelSelectUI::instance, ui);
    EXPECT_FALSE(Zem2_LevelSelectUI::IsSettingsPanelActive());
    Run(0.5f);
    EXPECT_FALSE(Entry(4)->_disabled);
}

TEST_F(Hub, HighAchieverIsPostedFromProgressSixty) {
    G()->SetIntegerForKey(Game::PROGRESS_OVERALL, 60);
    OpenHub();
    ASSERT_NE(GameCenterServices::instance, nullptr);
    Run(0.1f);  // the service answers on the next frames
    auto& service = dynamic_cast<DesktopGameService&>(GameService::Get());
    EXPECT_TRUE(
        service.achievements().StateOf(std::string(GPGSIds::achievement_high_achiever)).unlocked);
}
