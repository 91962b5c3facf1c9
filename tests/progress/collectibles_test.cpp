// Collectibles, secrets and tutorials in played levels: the buddy's flight and catch, keys and
// the start fields they open, the bonfire and undo from then on, the secret indicator, the
// achievement places, and the tutorial overlays with their timing.
#include "progress/Collectibles.h"
#include "../board/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "flow/MenuControl.h"
#include "flow/Tutorial.h"
#include "platform/DesktopGameService.h"
#include "progress/HubParts.h"
#include "progress/PersistanceControl.h"
#include "services/GameCenterServices.h"

using namespace zem;
using namespace zem::testing;

namespace {

using Collect = LevelFixture;

Game* G() {
    return Game::Get();
}
// The progress the game service holds for an achievement (its answers come a few frames on).
double Progress(std::string_view id) {
    Engine::Get().RunFor(0.1f);
    auto* service = dynamic_cast<DesktopGameService*>(&GameService::Get());
    return service ? service->achievements().StateOf(std::string(id)).progress : 0;
}
bool Posted(std::string_view id) {
    return Progress(id) > 0;
}
std::unique_ptr<Game> OnDisk() {
    std::string error;
    return PersistanceControl::ReadFile(PersistanceControl::SavePath(), error);
}
int Played(std::string_view clip, size_t from = 0) {
    int n = 0;
    const auto& rec = AudioEngine::Recorded();
    for (size_t i = from; i < rec.size(); ++i) n += rec[i].clip == clip;
    return n;
}

// A long straight board: the buddy waits two fields ahead, the final field far away.
const char* kBuddyBoard =
    "stars 20 30\nboard\n F\n #\n #\n #\n #\n #\n #\n #\n #\n #\n Bd\n #\n S\nend\n";

}  // namespace

TEST_F(Collect, TheBuddyFleesWhenApproachedAndIsCaughtByATapOnIt) {
    Load(kBuddyBoard, 7);
    auto* buddy = GameObject::FindObjectOfType<Zem2_BuddyController>();
    ASSERT_NE(buddy, nullptr);
    EXPECT_EQ(buddy->id, 7);
    auto* secret = UISecretController::_instance;
    ASSERT_NE(secret, nullptr);
    EXPECT_TRUE(secret->_secretImage->enabled());

    // A tap before it has ever been approached does nothing.
    buddy->OnPointerDown({});
    buddy->OnPointerClick({});
    EXPECT_TRUE(buddy->gameObject()->activeSelf());

    const Vector3 before = buddy->transform().position();
    StepAndSettle(0, 1);  // next to it: it flees
    EXPECT_TRUE(buddy->_wasTriggered);
    RunUntil([&] { return !buddy->mutex; }, 5.0f);
    const Vector3 after = buddy->transform().position();
    EXPECT_GT(Vector3::Distance(after, before), 3.0f);
    // On a field more than 5 away, scattered by at most 0.35 along x and z.
    EXPECT_GT(Vector3::Distance(after, container->transform().position()),
              Zem2_BuddyController::kMinFromPlayer - Zem2_BuddyController::kScatter * 1.415f);
    EXPECT_NEAR(after.y, 0.5f, 1e-4f);  // over a field, at hover height

    // A press on it released after leaving it does nothing.
    buddy->OnPointerDown({});
    buddy->OnPointerExit({});
    buddy->OnPointerClick({});
    EXPECT_TRUE(buddy->gameObject()->activeSelf());

    // A real tap on where it shows catches it.
    const size_t sounds = AudioEngine::Recorded().size();
    Vector3 s =
        Camera::main()->WorldToScreenPoint(buddy->transform().position() + Vector3(0, 0.45f, 0));
    Input::FeedPointerDown({s.x, s.y});
    Run(1 / 60.f);
    Input::FeedPointerUp({s.x, s.y});
    Run(2 / 60.f);
    EXPECT_FALSE(buddy->gameObject()->activeSelf());
    EXPECT_EQ(G()->GetIntegerForKey("bu_fo_7"), 1);
    EXPECT_EQ(G()->GetIntegerForKey("bu_fo_co"), 1);
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->GetIntegerForKey("bu_fo_7"), 1);
    EXPECT_TRUE(Posted(GPGSIds::achievement_open_your_eyes));
    EXPECT_FALSE(secret->_secretImage->enabled());
    EXPECT_EQ(Played("firework", sounds), 1);
    // Its tutorial opens a second later, once.
    EXPECT_EQ(G()->GetIntegerForKey("ui_tu_buddy"), 0);
    Run(1.1f);
    EXPECT_EQ(G()->GetIntegerForKey("ui_tu_buddy"), 1);

    // A caught buddy is never shown again in its level.
    Load(kBuddyBoard, 7);
    EXPECT_EQ(GameObject::FindObjectOfType<Zem2_BuddyController>(), nullptr);
    EXPECT_FALSE(UISecretController::_instance->_secretImage->enabled());
}

// A level file played without a number (build index -1) shows its buddy and lets it be caught,
// but keeps no key of it in the record.
TEST_F(Collect, ABuddyInALevelWithoutANumberLeavesTheRecordAlone) {
    Load(kBuddyBoard, -1);
    auto* buddy = GameObject::FindObjectOfType<Zem2_BuddyController>();
    ASSERT_NE(buddy, nullptr);
    buddy->_wasTriggered = true;
    buddy->Catch();
    EXPECT_FALSE(buddy->gameObject()->activeSelf());
    for (const auto& [key, value] : *G()->UserDataInt)
        EXPECT_EQ(key.rfind("bu_fo", 0), std::string::npos) << key << " = " << value;
}

TEST_F(Collect, ABuddyWithNoFarFieldStaysOnTheBoard) {
    // Nothing 5 units away: it takes the farthest field there is instead of the world origin.
    Load("stars 4 6\nboard\n F # #\n # Bd #\n S # #\nend\n", 7);
    auto* buddy = GameObject::FindObjectOfType<Zem2_BuddyController>();
    ASSERT_NE(buddy, nullptr);
    // Move the board away from the origin so that flying there would leave it.
    const Vector3 place = buddy->ChooseNewPlace(container->transform().position());
    bool onAField = false;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->tag == "RegularField" || go->name == "BuddyField")
            onAField = onAField || Vector3::Distance(go->transform().position(), place) < 0.51f;
    EXPECT_TRUE(onAField);
    EXPECT_NE(place, Vector3(0, 0, 0));
}

TEST(BuddyAchievements, OnlyTheCountsThatHaveOne) {
    struct Case {
        int count;
        std::string_view id;
    };
    const Case cases[] = {{1, GPGSIds::achievement_open_your_eyes},
                          {4, ""},
                          {5, GPGSIds::achievement_eagle_vision},
                          {7, ""},
                          {10, GPGSIds::achievement_diligent_adventurer},
                          {20, GPGSIds::achievement_secret_enthusiasts},
                          {24, GPGSIds::achievement_mastermind},
                          {25, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(GameCenterServices::BuddyAchievementFor(c.count), c.id) << c.count;
}

TEST_F(Collect, AKeyIsKeptAndItsStartFieldIsOfferedFromThen) {
    const char* withKey = "stars 3 5\nboard\n F\n #\n Ky\n S\nend\nat 0 1 id=3\n";
    Load(withKey, 4);
    EXPECT_FALSE(G()->GetBoolForKey("ke_fou_3"));
    StepAndSettle(0, 1);
    EXPECT_TRUE(G()->GetBoolForKey("ke_fou_3"));
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->GetBoolForKey("ke_fou_3"));

    // A level with a start field behind key 3 now begins with the choice of start.
    scenes::LevelError err;
    auto level = scenes::ParseLevel(
        "stars 3 5\nboard\n F # KS\n # . #\n S . #\nend\nat 2 2 key=3\n", "keys", err);
    ASSERT_TRUE(level) << err.ToString();
    level_ = *level;
    Engine::Get().ReplaceScene(scenes::LevelSceneName(9), 9,
                               [this] { scenes::BuildLevel(level_); });
    Run(0.1f);
    auto* select = GameObject::FindObjectOfType<Zem2_StartSelectUI>();
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->Buttons.size(), 2u);
    EXPECT_TRUE(select->Buttons[1]->interactable);
    GameObject* box = nullptr;
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->tag == "PlayerContainer") box = go;
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->activeSelf());  // waiting for the choice
    select->Buttons[1]->onClick.Invoke();
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(box->transform().position(), Vector3(2, 1, 2));
    EXPECT_FALSE(select->gameObject()->activeSelf());
}

TEST_F(Collect, WithoutItsKeyTheLevelStartsAsUsual) {
    Load("stars 3 5\nboard\n F # KS\n # . #\n S . #\nend\nat 2 2 key=3\n", 9);
    EXPECT_EQ(GameObject::FindObjectOfType<Zem2_StartSelectUI>(), nullptr);
    EXPECT_EQ(container->transform().position(), Vector3(0, 1, 0));
}

TEST_F(Collect, TheBonfireUnlocksUndoForGoodAndLeavingEarlyStopsIt) {
    const char* bonfire = "stars 3 5\nboard\n F\n #\n Bf\n S\nend\n";
    Load(bonfire, 3);
    MenuControl* menu = MenuControl::instance;
    EXPECT_FALSE(menu->UndoOffered());
    StepAndSettle(0, 1);  // onto the bonfire
    Run(1.5f);
    StepAndSettle(0, 1);  // away before it caught: nothing kept
    Run(3.0f);
    EXPECT_EQ(G()->GetIntegerForKey(Game::KINDLED), 0);
    EXPECT_FALSE(menu->UndoOffered());

    Load(bonfire, 3);
    StepAndSettle(0, 1);
    Run(2.2f);
    EXPECT_EQ(G()->GetIntegerForKey(Game::KINDLED), 1);
    EXPECT_TRUE(Posted(GPGSIds::achievement_undo_upgrade));
    EXPECT_FALSE(MenuControl::instance->UndoOffered());  // offered once the sequence ends
    Run(4.6f);
    EXPECT_TRUE(MenuControl::instance->UndoOffered());
    EXPECT_TRUE(MenuControl::instance->_undoRight->activeSelf());

    // From then on every level offers undo, also after the program starts again.
    Game::ResetForTests();
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->GetIntegerForKey(Game::KINDLED), 1);
    Load("stars 2 3\nboard\n F\n #\n S\nend\n", 4);
    EXPECT_TRUE(MenuControl::instance->UndoOffered());
}

TEST(Bonfire, TheUnlockedPanelFollowsTheScreenShape) {
    EXPECT_STREQ(BonfireController::TriggerForAspect(2400.0f / 1080.0f), "iPhoneX");
    EXPECT_STREQ(BonfireController::TriggerForAspect(1920.0f / 1080.0f), "1080");
    EXPECT_STREQ(BonfireController::TriggerForAspect(2048.0f / 1536.0f), "iPad");
}

TEST_F(Collect, TheSecretIndicatorShowsOnlyInLevelsWithABuddy) {
    Load("stars 2 3\nboard\n F\n #\n S\nend\n", 5);
    ASSERT_NE(UISecretController::_instance, nullptr);
    EXPECT_FALSE(UISecretController::_instance->_secretImage->enabled());
    // Nothing of the indicator is drawn: its eyes go with its face.
    Run(0.1f);
    for (Image* img : UISecretController::_instance->gameObject()->GetComponentsInChildren<Image>())
        EXPECT_FALSE(img->enabled()) << img->gameObject()->name;
}

TEST_F(Collect, WorldCompletionIsReportedInTheFirstLevelOfTheNextWorld) {
    Load("stars 2 3\nboard\n F\n Aw\n S\nend\nat 0 1 world=1\n", 17);
    EXPECT_FALSE(Posted(GPGSIds::achievement_beachhopper));
    Load("stars 2 3\nboard\n F\n Aw\n S\nend\nat 0 1 world=1\n", 16);
    EXPECT_TRUE(Posted(GPGSIds::achievement_beachhopper));
}

TEST_F(Collect, ThePortalsSecretPlaceReportsItsPercentage) {
    Load("stars 2 3\nboard\n F\n Ar\n S\nend\nat 0 1 percent=40\n", 33);
    StepAndSettle(0, 1);
    EXPECT_EQ(Progress(GPGSIds::achievement_release_the_portals), 40);
}

TEST(CollectibleTokens, BadSettingsAreRefusedWithTheirPlace) {
    const char* bad[] = {
        "board\n F Bd\n Bd S\nend\n",                 // two buddies
        "board\n F Ky\n # S\nend\n",                  // a key without its number
        "board\n F Ky\n # S\nend\nat 1 1 id=100\n",   // out of range
        "board\n F KS\n # S\nend\n",                  // a start without its key
        "board\n F Aw\n # S\nend\nat 1 1 world=5\n",  // no such world
        "tutorial dance\nboard\n F\n S\nend\n",       // no such tutorial
        "tutorial swipe\ntutorial swipe\nboard\n F\n S\nend\n",
    };
    for (const char* text : bad) {
        scenes::LevelError err;
        EXPECT_FALSE(scenes::ParseLevel(text, "bad", err)) << text;
        EXPECT_GT(err.line, 0) << text;
    }
}

// ---------------------------------------------------------------- tutorials

TEST_F(Collect, ADialogTutorialShowsOnceAfterSevenSeconds) {
    G()->SetIntegerForKey(Game::KINDLED, 1);
    const char* lesson = "tutorial undo\nstars 2 3\nboard\n F\n #\n S\nend\n";
    Load(lesson, 4);
    auto* dialog = GameObject::FindObjectOfType<Zem2TutorialController>();
    ASSERT_NE(dialog, nullptr);
    const size_t sounds = AudioEngine::Recorded().size();
    Engine::Get().RunFor(6.5f - Time::time);
    EXPECT_EQ(G()->GetIntegerForKey("ui_tu_undo"), 0);
    Run(1.0f);
    EXPECT_EQ(G()->GetIntegerForKey("ui_tu_undo"), 1);
    EXPECT_EQ(OnDisk()->GetIntegerForKey("ui_tu_undo"), 1);
    // Showing plays the appear sound only.
    EXPECT_EQ(Played("tutorial_show", sounds), 1);
    EXPECT_EQ(Played("tutorial_hide", sounds), 0);
    dialog->Hide();
    EXPECT_EQ(Played("tutorial_hide", sounds), 1);
    // On the next visit it stays away, and a delayed call does not bring it back either.
    Load(lesson, 4);
    dialog = GameObject::FindObjectOfType<Zem2TutorialController>();
    ASSERT_NE(dialog, nullptr);
    const size_t again = AudioEngine::Recorded().size();
    dialog->ShowDelayed(1);
    Run(9.0f);
    EXPECT_EQ(Played("tutorial_show", again), 0);
}

TEST_F(Collect, ADialogAlreadyShownSomeOtherWayDoesNotComeTwice) {
    G()->SetIntegerForKey(Game::KINDLED, 1);
    Load("tutorial undo\nstars 2 3\nboard\n F\n #\n S\nend\n", 4);
    auto* dialog = GameObject::FindObjectOfType<Zem2TutorialController>();
    const size_t sounds = AudioEngine::Recorded().size();
    dialog->Show();
    Run(8.0f);
    EXPECT_EQ(Played("tutorial_show", sounds), 1);
}

TEST(TutorialTexts, PickTheLanguageSlotOrFallBackToEnglish) {
    Zem2TutorialController c;
    c._localizedTitle = {"Hello", "Hallo", "Hej", "Hei", "Salut"};
    c._currentLanguage = SystemLanguage::Norwegian;  // slot 9: past the list
    EXPECT_EQ(c.GetLocalizedTitle(), "Hello");
    c._currentLanguage = SystemLanguage::French;
    EXPECT_EQ(c.GetLocalizedTitle(), "Salut");
    c._currentLanguage = SystemLanguage::Chinese;  // without a script: English here
    EXPECT_EQ(c.GetLocalizedTitle(), "Hello");
    EXPECT_EQ(c.GetLocalizedText(), "");
}

TEST_F(Collect, TheSwipeHintFadesInAfterTheStartAndOutAtATouch) {
    Load("tutorial swipe\nstars 3 5\nboard\n F\n #\n #\n S\nend\n", 1);
    auto* hint = GameObject::FindObjectOfType<Tutorial>();
    ASSERT_NE(hint, nullptr);
    Run(2.0f);
    EXPECT_EQ(hint->Holder->alpha, 1.0f);
    Input::FeedPointerDown({100, 100});
    Run(0.15f);
    EXPECT_LT(hint->Holder->alpha, 1.0f);
    Input::FeedPointerUp({100, 100});
    Run(0.25f);
    EXPECT_EQ(hint->Holder->alpha, 0.0f);
}

TEST(TutorialOverlay, InvisibleFirstFullyShownAtOneAndThreeQuarterSeconds) {
    Engine::Reset();
    Input::Install();
    Input::Clear();
    GameObject* go = GameObject::Create("Overlay");
    auto* group = go->AddComponent<CanvasGroup>();
    group->alpha = 0;
    auto* t = go->AddComponent<Tutorial>();
    t->Holder = group;
    Engine::Get().RunFor(0.74f);
    EXPECT_EQ(group->alpha, 0.0f);
    Engine::Get().RunFor(1.03f);
    EXPECT_EQ(group->alpha, 1.0f);

    // With a trigger: nothing until the watched object goes, then three 2-second pulses.
    GameObject* cue = GameObject::Create("Cue");
    GameObject* go2 = GameObject::Create("Overlay2");
    auto* g2 = go2->AddComponent<CanvasGroup>();
    g2->alpha = 0;
    auto* t2 = go2->AddComponent<Tutorial>();
    t2->Holder = g2;
    t2->hasTrigger = true;
    t2->trigger = cue;
    Engine::Get().RunFor(3.0f);
    EXPECT_EQ(g2->alpha, 0.0f);
    cue->SetActive(false);
    Engine::Get().RunFor(1.05f);
    EXPECT_GT(g2->alpha, 0.9f);
    Engine::Get().RunFor(1.0f);
    EXPECT_LT(g2->alpha, 0.1f);
    Engine::Get().RunFor(3.0f);
    EXPECT_GT(g2->alpha, 0.0f);  // the third pulse
    Engine::Get().RunFor(1.5f);
    EXPECT_EQ(g2->alpha, 0.0f);
    Engine::Reset();
}

TEST_F(Collect, TheRestartHintComesOnceTheWayIsLost) {
    Load("tutorial restart\nstars 2 3\nboard\n F # #\n # # #\n S # #\nend\n", 6);
    GameObject* restart = GameObject::FindWithTag("RestartButton");
    ASSERT_NE(restart, nullptr);
    auto* anim = restart->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    for (int i = 0; i < 3; ++i) {
        StepAndSettle(1, 0);
        StepAndSettle(-1, 0);
        if (i < 1) EXPECT_FALSE(anim->GetBool("Tutorial"));
    }
    Run(0.1f);
    EXPECT_TRUE(anim->GetBool("Tutorial"));
}
