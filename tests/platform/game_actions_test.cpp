// Game actions: keys and controller buttons read by action, rebinding stored in the
// preferences, conflicts refused with a message, and a held key repeating for menus.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Core.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/io/PlayerPrefs.h"
#include "platform/GameActions.h"
#include "support/ScratchDir.h"

using namespace zem;

namespace {
// Gives each test its own preferences directory and default bindings, and drives input one frame
// at a time.
struct GameActionsTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        GameActions::Install();
        Input::Clear();
        // The order matters: the directory must be set before the preferences are reloaded, and
        // the bindings are reset last because they are read from those preferences.
        Paths::SetDataDir(dir.str());
        PlayerPrefs::Reload();
        GameActions::ResetForTests();
    }
    void TearDown() override {
        Input::Clear();
        Engine::Reset();
        GameActions::ResetForTests();
        Paths::SetDataDir("");
        PlayerPrefs::Reload();
    }
    void Frame() { Engine::Get().Step(1 / 60.f); }
    // Presses and releases `k`; true if `a` went down on the press.
    bool Press(KeyCode k, GameAction a) {
        Input::FeedKeyDown(k);
        Frame();
        // Read before the release, since Down holds only for the frame of the press. The release
        // then gets a frame of its own, so the next press starts from a key that is up.
        const bool down = GameActions::Down(a);
        Input::FeedKeyUp(k);
        Frame();
        return down;
    }
    // Reads the file on disk, so it shows what was really stored and not just what is held in
    // memory.
    std::string PrefsText() const {
        std::ifstream in(PlayerPrefs::FilePath());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // As the game starts again: the preferences and the bindings read afresh.
    void Restart() {
        PlayerPrefs::Reload();
        GameActions::ResetForTests();
    }
    test::ScratchDir dir{"actions"};
};
}  // namespace

TEST_F(GameActionsTest, DefaultKeysAndControllerButtonsReachEveryAction) {
    struct Case {
        GameAction action;
        KeyCode key;
        GamepadButton button;
    };
    const Case cases[] = {
        {GameAction::StepUp, KeyCode::W, GamepadButton::DPadUp},
        {GameAction::StepRight, KeyCode::Right, GamepadButton::StickRight},
        {GameAction::StepDown, KeyCode::S, GamepadButton::DPadDown},
        {GameAction::StepLeft, KeyCode::A, GamepadButton::DPadLeft},
        {GameAction::Confirm, KeyCode::Return, GamepadButton::A},
        {GameAction::Back, KeyCode::Escape, GamepadButton::B},
        {GameAction::Undo, KeyCode::Z, GamepadButton::X},
        {GameAction::Restart, KeyCode::R, GamepadButton::Y},
        {GameAction::Hint, KeyCode::H, GamepadButton::Back},
        {GameAction::PagePrevious, KeyCode::PageUp, GamepadButton::LeftShoulder},
        {GameAction::PageNext, KeyCode::PageDown, GamepadButton::RightShoulder},
    };
    for (const Case& c : cases) {
        // Press also lets the key go, so the Down seen after the controller input below can only
        // come from the controller.
        EXPECT_TRUE(Press(c.key, c.action)) << GameActions::Info(c.action).label;
        // Values from StickUp on are stick directions and are fed as an axis, not as a button.
        // StickRight is the only one in the table, hence a positive LeftX.
        if (c.button >= GamepadButton::StickUp) {
            Gamepad::FeedAxis(0, GamepadAxis::LeftX, 0.9f);
        } else {
            Gamepad::FeedButton(0, c.button, true);
        }
        Frame();
        EXPECT_TRUE(GameActions::Down(c.action)) << GameActions::Info(c.action).label;
        // No other action answers the same button.
        for (int o = 0; o < kGameActionCount; ++o)
            if (static_cast<GameAction>(o) != c.action)
                EXPECT_FALSE(GameActions::Down(static_cast<GameAction>(o)))
                    << GameActions::Info(c.action).label << " / " << o;
        // Both inputs are let go whichever one was used, and the frame after them keeps this case
        // from leaking into the next.
        Gamepad::FeedButton(0, c.button, false);
        Gamepad::FeedAxis(0, GamepadAxis::LeftX, 0);
        Frame();
    }
}

TEST_F(GameActionsTest, ARebindingIsStoredAndKeptAfterARestart) {
    // Undo starts as Backspace and Z. Only slot 0 changes, so Z must still be there after the
    // restart.
    ASSERT_TRUE(GameActions::Bind(GameAction::Undo, 0, KeyCode::U).ok);
    // Bind writes the file by itself, with no separate save. The entry is named by action and slot
    // and holds the key's number, 24 for U.
    EXPECT_NE(PrefsText().find("key_undo_0=24"), std::string::npos) << PrefsText();
    Restart();
    EXPECT_EQ(GameActions::Key(GameAction::Undo, 0), KeyCode::U);
    EXPECT_EQ(GameActions::Key(GameAction::Undo, 1), KeyCode::Z);
    EXPECT_EQ(GameActions::KeysText(GameAction::Undo), "U / Z");
    EXPECT_TRUE(Press(KeyCode::U, GameAction::Undo));
    EXPECT_FALSE(Press(KeyCode::Backspace, GameAction::Undo));
    // The freed key may now go to another action.
    EXPECT_TRUE(GameActions::Bind(GameAction::Back, 1, KeyCode::Backspace).ok);
    EXPECT_TRUE(Press(KeyCode::Backspace, GameAction::Back));

    GameActions::ResetToDefaults();
    // The restart shows that the defaults also replaced the stored keys; otherwise U would come
    // back here.
    Restart();
    EXPECT_EQ(GameActions::KeysText(GameAction::Undo), "Backspace / Z");
    EXPECT_EQ(GameActions::KeysText(GameAction::Back), "Escape");
    EXPECT_TRUE(Press(KeyCode::Backspace, GameAction::Undo));
}

TEST_F(GameActionsTest, ConflictsAndReservedKeysAreRefusedWithAMessageAndChangeNothing) {
    // J is bound first so that one case below conflicts with a rebound key and not only with
    // defaults.
    ASSERT_TRUE(GameActions::Bind(GameAction::Hint, 1, KeyCode::J).ok);
    const std::string before = PrefsText();
    struct Case {
        GameAction action;
        int slot;
        KeyCode key;
        const char* message;
    };
    const Case cases[] = {
        {GameAction::Undo, 0, KeyCode::W, "W is already used for Step up"},
        {GameAction::StepUp, 1, KeyCode::Escape, "Escape is already used for Back"},
        {GameAction::Restart, 0, KeyCode::J, "J is already used for Hint"},
        {GameAction::Back, 0, KeyCode::F11, "F11 is kept for full screen"},
        {GameAction::Back, 0, KeyCode::F12, "F12 is kept for screenshots"},
        {GameAction::Confirm, 1, KeyCode::Tab, "Tab is kept for moving between controls"},
    };
    for (const Case& c : cases) {
        const GameActions::BindResult r = GameActions::Bind(c.action, c.slot, c.key);
        EXPECT_FALSE(r.ok) << c.message;
        EXPECT_EQ(r.message, c.message);
    }
    // Comparing the whole text catches a refused binding that was written anyway, whatever entry
    // it touched.
    EXPECT_EQ(PrefsText(), before);
    EXPECT_EQ(GameActions::KeysText(GameAction::Undo), "Backspace / Z");
    EXPECT_TRUE(Press(KeyCode::W, GameAction::StepUp));
    // An action's own key moving to its other slot is no conflict.
    EXPECT_TRUE(GameActions::Bind(GameAction::Undo, 1, KeyCode::Backspace).ok);
    EXPECT_EQ(GameActions::KeysText(GameAction::Undo), "Backspace");
    // The last key of an action stays.
    EXPECT_FALSE(GameActions::Clear(GameAction::Undo, 1).ok);
    EXPECT_TRUE(Press(KeyCode::Backspace, GameAction::Undo));
}

TEST_F(GameActionsTest, AnEditedPreferencesFileCannotTakeAnActionsLastKeyOrBindAKeyTwice) {
    {
        // The inner block closes the stream, so the text is on disk before Restart reads it.
        std::ofstream out(PlayerPrefs::FilePath());
        out << "key_step_up_1=26\n"  // W
            << "key_undo_0=26\n"     // W again: taken, so undo's default comes back
            << "key_undo_1=999\n"    // no key
            << "key_back_0=68\n"     // F11: reserved
            << "key_restart_0=21\n"  // R again: fine
            << "key_hint_0=0\n";     // emptied on purpose: hint has no other key, so H stays
    }
    Restart();
    EXPECT_EQ(GameActions::KeysText(GameAction::StepUp), "Up / W");
    // Neither stored value can be used, as 26 belongs to Step up and 999 is no key, so each slot
    // falls back to its own default.
    EXPECT_EQ(GameActions::KeysText(GameAction::Undo), "Backspace / Z");
    EXPECT_EQ(GameActions::KeysText(GameAction::Back), "Escape");
    EXPECT_EQ(GameActions::KeysText(GameAction::Restart), "R");
    // An emptied slot is accepted only while the action has another key; here it would leave none.
    EXPECT_EQ(GameActions::KeysText(GameAction::Hint), "H");
}

TEST_F(GameActionsTest, AHeldKeyRepeatsForMenusAfterAPause) {
    // The key is not released during the loop, so every later answer comes from repeating.
    Input::FeedKeyDown(KeyCode::Down);
    int repeats = 0;
    float firstAgain = -1;
    for (int f = 0; f < 60; ++f) {  // one second
        Frame();
        if (GameActions::Repeat(GameAction::StepDown)) {
            // repeats is raised after this test, so 1 means that only the press has been counted
            // and this is the first true repeat.
            if (repeats == 1) firstAgain = Time::unscaledTime;
            ++repeats;
        }
        // Down answers on the first frame alone, which is why menus need Repeat for a held key.
        EXPECT_EQ(GameActions::Down(GameAction::StepDown), f == 0);
    }
    // The press, then at 0.4 s, then every 0.12 s: 0.4, 0.52, 0.64, 0.76, 0.88, 1.0.
    EXPECT_NEAR(firstAgain, 1 / 60.f + GameActions::kRepeatDelay, 0.02f);
    // Six is the press plus the repeats from 0.4 to 0.88 s. The one due at 1.0 s sits at the very
    // end of the loop, so it may or may not be counted.
    EXPECT_GE(repeats, 6);
    EXPECT_LE(repeats, 7);
}

TEST_F(GameActionsTest, ACapturedKeyReachesNobodyElseAndEscapeCancels) {
    GameActions::BeginCapture();
    Input::FeedKeyDown(KeyCode::R);
    Frame();
    // R is the default key for Restart, yet during a capture neither the action nor the plain key
    // lookup sees it.
    EXPECT_FALSE(GameActions::Down(GameAction::Restart));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
    // Both start with values other than the expected ones, so a call that left them untouched
    // would fail the checks.
    KeyCode k = KeyCode::None;
    bool cancelled = true;
    ASSERT_TRUE(GameActions::TakeCaptured(k, cancelled));
    EXPECT_EQ(k, KeyCode::R);
    EXPECT_FALSE(cancelled);
    // A captured key is handed out once; asking again finds nothing.
    EXPECT_FALSE(GameActions::TakeCaptured(k, cancelled));
    // The key is let go before the next capture so that only Escape is pressed there.
    Input::FeedKeyUp(KeyCode::R);
    Frame();

    GameActions::BeginCapture();
    Input::FeedKeyDown(KeyCode::Escape);
    Frame();
    // Escape is also the default key for Back, so cancelling a capture must not leave the menu as
    // well.
    EXPECT_FALSE(GameActions::Down(GameAction::Back));
    ASSERT_TRUE(GameActions::TakeCaptured(k, cancelled));
    EXPECT_TRUE(cancelled);
    // Cancelling ends the capture too, so keys reach the actions again.
    EXPECT_FALSE(GameActions::capturing());
}
