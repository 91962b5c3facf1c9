// The settings screen and the hub's two settings panels, as a player uses them: every setting
// is written to the record (mirrored where it is mirrored, saved at once) and takes effect.
#include "FrontEndFixture.h"
#include "audio/MusicManagerControl.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Gamepad.h"
#include "engine/ui/Image.h"
#include "frontend/SettingsMenu.h"
#include "frontend/SettingsPanels.h"
#include "platform/CloudFolderStore.h"
#include "platform/GameActions.h"
#include "platform/Links.h"
#include "platform/MenuFocus.h"
#include "platform/ShareSheet.h"
#include "progress/Zem2LevelSelectEntry.h"

namespace zem::testing {
namespace {

// Works the settings screen, the social page and the hub's two panels through their buttons, keys
// and a controller, and checks where each choice ends up. Open() loads the screen and waits for it
// to settle, and must come before menu is used. After a tap the tests look in several places: the
// look of the switch, the saved record through Saved(), the mirrored copy through Cloud(), and the
// sound manager or mixer that has to obey. NewProcess() separates what was stored from what lived
// only in memory. The panels' tests build their objects by hand instead of loading a screen.
class Settings : public FrontEndFixture {
  protected:
    void Open() {
        Load("SettingsScene");
        menu = GameObject::FindObjectOfType<SettingsMenu>();
        ASSERT_NE(menu, nullptr);
        Run(1.6f);  // the columns have slid in
    }
    static std::string Cloud(const std::string& key) {
        // A missing key gives "(none)", which differs from each value the tests expect, so a
        // mirror that was never written fails visibly.
        return NativeCloudStorage::store()->Get(key).value_or("(none)");
    }
    // A switch's look: its "On" or "Off" child shown.
    static bool LooksOn(const std::string& toggle) {
        GameObject* go = Shown(toggle);
        // Both children have to agree; a switch showing both or neither does not look on. It is
        // false as well when the switch itself is not shown.
        return go && go->transform().Find("On")->gameObject()->activeSelf() &&
               !go->transform().Find("Off")->gameObject()->activeSelf();
    }
    static std::string LabelOf(const std::string& name) {
        Text* t = TextOf(name);
        return t ? t->text : "(none)";
    }
    SettingsMenu* menu = nullptr;
};

TEST_F(Settings, TheSwitchesAreStoredMirroredSavedAndGateTheSoundManager) {
    Open();
    MusicManagerControl* music = MusicManagerControl::instance;
    ASSERT_NE(music, nullptr);
    // The music has to be audible first, otherwise the silence checked after the tap would prove
    // nothing.
    music->PlayMenu();
    Run(1.0f);
    ASSERT_GT(music->ASMenu->volume, 0.5f);
    EXPECT_TRUE(LooksOn("MusicToggle"));
    EXPECT_TRUE(LooksOn("SoundToggle"));

    ASSERT_TRUE(Tap("MusicToggle"));
    EXPECT_FALSE(LooksOn("MusicToggle"));
    // The default is the opposite of what is expected, so a key that was never saved fails the
    // check. The later reads of the switches do the same.
    EXPECT_FALSE(Saved()->GetBoolForKey(Game::MUSIC, true));
    EXPECT_EQ(Cloud("set_mus"), "False");
    Run(2.1f);
    EXPECT_EQ(music->ASMenu->volume, 0.0f) << "the menu music faded out";
    // Asking for the music again must not get round the switch: the request is made while it is
    // off and the volume stays at 0.
    music->PlayMenu();
    Run(1.0f);
    EXPECT_EQ(music->ASMenu->volume, 0.0f) << "and stays silent while music is off";
    ASSERT_TRUE(Tap("MusicToggle"));
    EXPECT_TRUE(Saved()->GetBoolForKey(Game::MUSIC, false));
    EXPECT_EQ(Cloud("set_mus"), "True");
    Run(1.0f);
    EXPECT_GT(music->ASMenu->volume, 0.5f) << "back on";

    ASSERT_TRUE(Tap("SoundToggle"));
    EXPECT_FALSE(Saved()->GetBoolForKey(Game::SOUND, true));
    EXPECT_EQ(Cloud("set_sou"), "False");
    // Effects are judged by the number of recorded sounds: two calls that would normally play
    // something must add none.
    const size_t before = AudioEngine::Recorded().size();
    music->PlayStep();
    music->GetCubeActivated();
    EXPECT_EQ(AudioEngine::Recorded().size(), before) << "effects are silent";

    // A new start reads the switches back.
    NewProcess();
    Open();
    EXPECT_TRUE(LooksOn("MusicToggle"));
    EXPECT_FALSE(LooksOn("SoundToggle"));
}

TEST_F(Settings, TheVolumeButtonCyclesItsThreeLevels) {
    Open();
    EXPECT_EQ(LabelOf("VolumeBtnLabel"), "100%");
    // From 100 the cycle goes to 175, 25 and back to 100; the fourth tap shows that it starts
    // over. The number is a percentage, so 175 gives a master volume of 1.75.
    for (int level : {175, 25, 100, 175}) {
        ASSERT_TRUE(Tap("VolumeBtn"));
        EXPECT_EQ(Saved()->GetIntegerForKey(Game::VOLUME_LEVEL, 0), level);
        EXPECT_EQ(Cloud("vo_lv"), std::to_string(level));
        EXPECT_EQ(LabelOf("VolumeBtnLabel"), std::to_string(level) + "%");
        EXPECT_FLOAT_EQ(MusicManagerControl::instance->masterVolume, level / 100.0f);
    }
}

TEST_F(Settings, TheLanguageButtonNamesEachLanguageInItsOwnScriptAndTheNextScreensSpeakIt) {
    // The device language is fixed first, so the starting label does not depend on the machine
    // that runs the test.
    Application::SetSystemLanguage(SystemLanguage::English);
    Open();
    EXPECT_EQ(LabelOf("LanguageBtnLabel"), "English");
    // Seven taps: after Deutsch the cycle returns to Norsk and not to English. It ends on
    // Simplified Chinese, which is why the start button below is expected in that language.
    const char* const cycle[] = {"Norsk",   "简体中文", "繁體中文", "Français",
                                 "Deutsch", "Norsk",    "简体中文"};
    for (const char* name : cycle) {
        ASSERT_TRUE(Tap("LanguageBtn"));
        EXPECT_EQ(LabelOf("LanguageBtnLabel"), name);
    }
    EXPECT_EQ(LabelOf("Title"), "SETTINGS") << "what is shown stays as it was";
    // The screen the player goes to next speaks the language.
    Key(KeyCode::Escape);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 2.5f));
    Frame();
    EXPECT_EQ(LabelOf("StartButtonText"), "开始");
    // The choice is not stored: the next start speaks the device language again.
    NewProcess();
    // Changed to a third language, so the label tells apart the device language, the last choice
    // and the first start.
    Application::SetSystemLanguage(SystemLanguage::German);
    Open();
    EXPECT_EQ(LabelOf("LanguageBtnLabel"), "Deutsch");
    EXPECT_EQ(LabelOf("Title"), "EINSTELLUNGEN");
    // The device language is set through a static call, so it is put back for the tests that
    // follow.
    Application::SetSystemLanguage(SystemLanguage::English);
}

TEST_F(Settings, EveryTenthTapOnTheTitleMarksTheFirstEightyLevelsFinishedWithThreeStars) {
    Open();
    auto* dialog = menu->CheatDialog.get();
    // Nine taps must leave no trace at all: no stars and no dialog.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(Tap("CheatTarget"));
    EXPECT_FALSE(Game::Get()->HasKey(Game::Key(Game::STARS_FOR_LEVEL, 1)));
    EXPECT_EQ(dialog->alpha, 0.0f);

    ASSERT_TRUE(Tap("CheatTarget"));
    // Taken straight after the tenth tap, without running on, so the cheat has to save at once.
    // The samples include both ends of the range, and level 81 below shows where it stops.
    auto saved = Saved();
    for (int n : {1, 37, 61, 80}) {
        EXPECT_EQ(saved->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, n)), 3) << n;
        EXPECT_TRUE(saved->GetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, n))) << n;
        EXPECT_EQ(Cloud(Game::Key(Game::STARS_FOR_LEVEL, n)), "3");
        EXPECT_EQ(Cloud(Game::Key000(Game::LEVEL_FINISHED, n)), "True");
    }
    EXPECT_FALSE(saved->HasKey(Game::Key(Game::STARS_FOR_LEVEL, 81)));
    EXPECT_EQ(saved->GetIntegerForKey(Game::LAST_PLAYED_LEVEL), 1);
    EXPECT_FALSE(saved->GetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, 2)))
        << "the map is not opened by the cheat";
    Run(0.6f);
    EXPECT_EQ(dialog->alpha, 1.0f);
    // 3.6 s after the tap in total, just past the 3.5 s for which the dialog is shown.
    Run(3.0f);
    EXPECT_EQ(dialog->alpha, 0.0f) << "shown for 3.5 s";

    // One level is lowered to tell a second run of the cheat from the results of the first. Taps
    // 11 to 19 leave it at 1 and the twentieth sets it to 3 again.
    Game::Get()->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 5), 1);
    for (int i = 0; i < 9; ++i) Tap("CheatTarget");
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 5)), 1);
    Tap("CheatTarget");
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 5)), 3);
}

TEST_F(Settings, UnlockAllOpensTheFirstSixtyLevelsOnTheMapAndInTheCloud) {
    // Stars stored beforehand show that unlocking starts from a reset record: their key is gone
    // afterwards, although level 4 is finished.
    Game::Get()->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 4), 2);
    Game::Get()->flush();
    Open();
    // The unlock button is on the panel that the reset button opens, so the order of the two taps
    // matters.
    ASSERT_TRUE(Tap("ResetBtn"));
    ASSERT_TRUE(Tap("UnlockAllBtn"));
    auto saved = Saved();
    for (int n : {1, 2, 30, 60}) {
        EXPECT_TRUE(saved->GetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, n))) << n;
        EXPECT_TRUE(saved->GetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, n))) << n;
        EXPECT_EQ(Cloud(Game::Key000(Game::LEVEL_UNLOCKED, n)), "True") << n;
        EXPECT_EQ(Cloud(Game::Key000(Game::LEVEL_FINISHED, n)), "True") << n;
    }
    // Level 61 is the first one beyond the range and must stay locked.
    EXPECT_FALSE(saved->GetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, 61)));
    EXPECT_EQ(saved->GetIntegerForKey(Game::PROGRESS_OVERALL), 60);
    EXPECT_EQ(saved->GetIntegerForKey(Game::LAST_PLAYED_LEVEL), 1);
    EXPECT_FALSE(saved->HasKey(Game::Key(Game::STARS_FOR_LEVEL, 4))) << "the reset came first";
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 2.5f));

    // The map shows them open.
    Load("Zem2_LevelSelect");
    Run(0.5f);
    // Counts the open entries over the whole map, so an extra level open anywhere would be
    // noticed, not only a missing one.
    int open = 0;
    for (auto* e : GameObject::FindObjectsOfType<Zem2LevelSelectEntry>())
        if (!e->_disabled) ++open;
    EXPECT_EQ(open, 60);
}

// With a controller alone: the stick or d-pad moves a ring from button to button, A presses the
// one it is on, B leaves as the back key does.
TEST_F(Settings, AControllerAloneMovesTheFocusPressesAndGoesBack) {
    GameActions::Install();
    Gamepad::FeedConnected(0, "Test pad");
    // Press and release each get 0.05 s, so frames see the button go down and come up. Without the
    // release, a second press of the same button would not be a new one.
    auto press = [&](GamepadButton b) {
        Gamepad::FeedButton(0, b, true);
        Run(0.05f);
        Gamepad::FeedButton(0, b, false);
        Run(0.05f);
    };
    Open();
    auto* focus = GameObject::FindObjectOfType<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    press(GamepadButton::DPadDown);
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->gameObject()->name, "BackBtn") << "the first button, top left";
    EXPECT_TRUE(Shown("FocusRing"));
    // Down the left column to the music switch, and A flips it.
    for (int i = 0;
         i < 8 && focus->focused() && focus->focused()->gameObject()->name != "MusicToggle"; ++i)
        press(GamepadButton::DPadDown);
    ASSERT_NE(focus->focused(), nullptr);
    ASSERT_EQ(focus->focused()->gameObject()->name, "MusicToggle");
    EXPECT_TRUE(LooksOn("MusicToggle"));
    press(GamepadButton::A);
    EXPECT_FALSE(LooksOn("MusicToggle"));
    EXPECT_FALSE(Saved()->GetBoolForKey(Game::MUSIC, true));
    // The hidden tap target on the title is no stop on the way.
    for (Button* b : focus->Targets()) EXPECT_NE(b->gameObject()->name, "CheatTarget");
    press(GamepadButton::B);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 2.0f));
    Gamepad::Clear();
}

TEST_F(Settings, TheResetGoesBackToTheStartSceneWithTheFirstRunRecord) {
    // The record is made to differ from a first run in three ways: a switch, a level's stars and
    // the overall progress. It is saved before the screen opens.
    Game* g = Game::Get();
    g->SetBoolForKey(Game::MUSIC, false);
    g->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, 3), 3);
    g->SetIntegerForKey(Game::PROGRESS_OVERALL, 9);
    g->flush();
    Open();
    EXPECT_FALSE(LooksOn("MusicToggle"));
    ASSERT_TRUE(Tap("ResetBtn"));
    // The back key closes the panel before it leaves.
    Key(KeyCode::Escape);
    EXPECT_FALSE(Shown("ResetPanel"));
    EXPECT_EQ(Scene(), "SettingsScene");
    ASSERT_TRUE(Tap("ResetBtn"));
    ASSERT_TRUE(Tap("ResetPanelYes"));
    // Read at once: the record is reset with the tap, while the change of scene follows more than
    // 1.5 s later.
    auto saved = Saved();
    EXPECT_EQ(saved->GetIntegerForKey(Game::PROGRESS_OVERALL), 1);
    EXPECT_FALSE(saved->HasKey(Game::Key(Game::STARS_FOR_LEVEL, 3)));
    EXPECT_TRUE(saved->GetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, 1)));
    Run(1.5f);
    EXPECT_EQ(Scene(), "SettingsScene");
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 0.3f));
    // The switches take their state when the screen is built, so it is loaded anew to see the
    // default.
    Load("SettingsScene");
    Run(0.1f);
    EXPECT_TRUE(LooksOn("MusicToggle")) << "the switches read their defaults again";
}

TEST_F(Settings, RatingSharingAndTheSocialPagesUseTheBuildsAddresses) {
    Open();
    Log::Clear();
    ASSERT_TRUE(Tap("RateBtn"));
    Run(0.6f);
    ASSERT_EQ(menu->RateHolder->alpha, 1.0f);
    ASSERT_TRUE(Tap("RateHolderYes"));
    EXPECT_TRUE(Log::Contains("Open link: " + SettingsMenu::RATING_URL_ANDROID));
    // The panel stops taking taps at once and fades afterwards, so a second tap during the fade
    // cannot press it again.
    EXPECT_FALSE(menu->RateHolder->blocksRaycasts);
    Run(0.6f);
    EXPECT_EQ(menu->RateHolder->alpha, 0.0f);

    ASSERT_TRUE(Tap("ShareBtn"));
    Run(0.6f);
    ASSERT_TRUE(Tap("ShareHolderYes"));
    // Without a picture the clipboard holds the hashtag alone, with no file path after it.
    EXPECT_EQ(Clipboard::GetText(), "#zemthegame");
    EXPECT_NE(ScreenNotice::current(), "");

    ASSERT_TRUE(Tap("TwitterBtn"));
    ASSERT_TRUE(Tap("FacebookBtn"));
    ASSERT_TRUE(Tap("StoreBadge"));
    EXPECT_FALSE(Shown("AppStoreBadge"));
    for (Links::Page p : {Links::Page::TwitterPage, Links::Page::FacebookPage})
        EXPECT_TRUE(Log::Contains("Open link: " + Links::Address(p)));
}

// The social page: the same operations on their own screen, and back to the start scene.
TEST_F(Settings, TheSocialPageSharesTheHashtagOpensEachPageAndReturns) {
    Load("SocialMediaScene");
    Run(1.6f);
    ASSERT_TRUE(Shown("Hashtag"));
    EXPECT_EQ(TextOf("Hashtag")->text, "#zemthegame");
    // Tested as a fixed English text, so this relies on the language being English at this point.
    Log::Clear();
    ASSERT_TRUE(Tap("ShareBtn"));
    Run(0.1f);
    EXPECT_EQ(Clipboard::GetText(), "#zemthegame");
    EXPECT_EQ(ScreenNotice::current(), "The text is on the clipboard.");
    for (const char* row : {"TwitterBtn", "FacebookBtn", "RateBtn", "MoreGamesBtn"})
        ASSERT_TRUE(Tap(row)) << row;
    for (Links::Page p : {Links::Page::TwitterPage, Links::Page::FacebookPage,
                          Links::Page::StorePage, Links::Page::DeveloperPage})
        EXPECT_TRUE(Log::Contains("Open link: " + Links::Address(p))) << Links::Address(p);

    Key(KeyCode::Escape);
    ASSERT_TRUE(RunUntil([] { return Scene() == "StartScene"; }, 2.0f));
}

// The hub's panels: mixer levels and interface options.
class Panels : public FrontEndFixture {};

TEST_F(Panels, TheAudioPanelSetsAndStoresTheMixerLevels) {
    struct Case {
        int stored;
        bool onShown, offShown;
        int afterToggle;
    };
    // A stored level that is neither on nor off (set elsewhere) counts as on.
    const Case music[] = {{5, true, false, -80}, {-80, false, true, 5}, {-20, false, false, -80}};
    for (const Case& c : music) {
        NewProcess();
        Load(scenes::kSplashScene);
        // The hub's panel keeps a mixer level in decibels under this key as an integer, whereas
        // the settings screen uses the same key as a bool.
        Game::Get()->SetIntegerForKey(Game::MUSIC, c.stored);
        Game::Get()->SetIntegerForKey(Game::MASTERSOUND, c.stored == 5 ? -18 : c.stored);
        GameObject* go = GameObject::Create("AudioPanel");
        auto* panel = go->AddComponent<AudioSettings>();
        // The four state objects are assigned before the first frame, because the panel shows its
        // state on them from then on.
        for (auto* slot :
             {&panel->_musicOn, &panel->_musicOff, &panel->_soundOn, &panel->_soundOff})
            *slot = GameObject::Create("State");
        Frame();
        float db = 0;
        AudioMixer::Default()->GetFloat("musicVol", &db);
        EXPECT_EQ(db, c.stored);
        EXPECT_EQ(panel->_musicOn->activeSelf(), c.onShown) << c.stored;
        EXPECT_EQ(panel->_musicOff->activeSelf(), c.offShown) << c.stored;
        panel->ToggleMusic();
        AudioMixer::Default()->GetFloat("musicVol", &db);
        EXPECT_EQ(db, c.afterToggle);
        EXPECT_EQ(Saved()->GetIntegerForKey(Game::MUSIC, 0), c.afterToggle);
        panel->ToggleSound();
        AudioMixer::Default()->GetFloat("masterVol", &db);
        // Sound uses -18 as its on level where music uses 5. The toggle goes from -80 to -18 and
        // from anything else to -80, so -20 becomes -80 here too.
        const int sound = c.stored == 5 ? -18 : c.stored;
        EXPECT_EQ(db, sound == -80 ? -18 : -80);
        EXPECT_EQ(Saved()->GetIntegerForKey(Game::MASTERSOUND, 0), sound == -80 ? -18 : -80);
    }
}

TEST_F(Panels, TheInterfacePanelsChoicesReachTheLevelsMenu) {
    Load(scenes::kSplashScene);
    // 2 is neither on nor off. The toggle below turns it into 0, so a value other than off counts
    // as on.
    Game::Get()->SetIntegerForKey(Game::UISETTINGS_INGAME_MENU, 2);
    Game::Get()->SetIntegerForKey(Game::KINDLED, 1);
    GameObject* go = GameObject::Create("InterfacePanel");
    auto* panel = go->AddComponent<UISettings>();
    for (auto* slot :
         {&panel->_ingameMenuOn, &panel->_ingameMenuOff, &panel->_undoLeft, &panel->_undoRight})
        *slot = GameObject::Create("State");
    Frame();
    EXPECT_FALSE(panel->_ingameMenuOn->activeSelf()) << "a stored 2 shows neither";
    EXPECT_FALSE(panel->_ingameMenuOff->activeSelf());
    panel->ToggleIngameMenu();
    EXPECT_EQ(Saved()->GetIntegerForKey(Game::UISETTINGS_INGAME_MENU, 9), 0);
    // Nothing was stored for the side before, and the first toggle gives 1, which means left. The
    // level loaded below has to read that value and show its left button alone.
    panel->ToggleUndoPos();
    EXPECT_EQ(Saved()->GetIntegerForKey(Game::UISETTINGS_UNDO_BTN_POS, 9), 1);
    EXPECT_TRUE(panel->_undoLeft->activeSelf());

    Load(scenes::LevelSceneName(1));
    Run(0.2f);
    EXPECT_TRUE(Shown("UndoLeft"));
    EXPECT_FALSE(Shown("UndoRight"));
}

}  // namespace
}  // namespace zem::testing
