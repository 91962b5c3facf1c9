// The desktop's settings panels in the hub: keys rebound through the panel (stored, conflicts
// refused with the message shown, reset), a controller's B giving up a key being chosen, and
// the accessibility panel's switches changing the options they name.
#include "HubFixture.h"
#include "engine/input/Gamepad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/DesktopSettings.h"
#include "platform/Accessibility.h"
#include "platform/BackgroundSound.h"
#include "platform/GameActions.h"

using namespace zem;
using namespace zem::testing;

namespace {

class DesktopSettingsTest : public HubFixture {
  protected:
    void SetUp() override {
        HubFixture::SetUp();
        GameActions::Install();
        GameActions::ResetForTests();
        Accessibility::ResetForTests();
        BackgroundSound::ResetForTests();
        OpenHub();
        Press("SettingsBtn");
        Run(1.0f);
    }
    void TearDown() override {
        Gamepad::Clear();
        GameActions::ResetForTests();
        Accessibility::ResetForTests();
        BackgroundSound::ResetForTests();
        HubFixture::TearDown();
    }
    void Press(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        auto* b = go->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << name;
        b->onClick.Invoke();
    }
    KeyBindingsPanel* Keys() {
        GameObject* go = GameObject::Find("KeyBindingsPanel");
        return go ? go->GetComponent<KeyBindingsPanel>() : nullptr;
    }
    std::string Label(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        auto* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<missing " + name + ">";
    }
};

}  // namespace

TEST_F(DesktopSettingsTest, KeysAreReboundThroughThePanelConflictsRefusedAndReset) {
    Press("ControlsBtn");
    Run(0.5f);
    KeyBindingsPanel* panel = Keys();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_EQ(Label("Key_undo_0Label"), "Backspace");

    // A free key takes the slot, and is kept for the next start.
    Press("Key_undo_0");
    Frame();
    EXPECT_EQ(Label("Key_undo_0Label"), "…");
    Key(KeyCode::U);
    EXPECT_EQ(GameActions::Key(GameAction::Undo, 0), KeyCode::U);
    EXPECT_EQ(Label("Key_undo_0Label"), "U");
    PlayerPrefs::Reload();
    GameActions::Load();
    EXPECT_EQ(GameActions::Key(GameAction::Undo, 0), KeyCode::U);

    // A key another action has is refused, with the reason shown, and nothing changes.
    Press("Key_undo_1");
    Frame();
    Key(KeyCode::R);
    EXPECT_EQ(GameActions::Key(GameAction::Undo, 1), KeyCode::Z);
    EXPECT_EQ(GameActions::Key(GameAction::Restart, 0), KeyCode::R);
    EXPECT_NE(panel->shownMessage().find("R is already used for Restart"), std::string::npos)
        << panel->shownMessage();

    // Escape while a key is chosen keeps the old key and the panel; the next one closes it.
    Press("Key_hint_0");
    Frame();
    Key(KeyCode::Escape);
    EXPECT_EQ(GameActions::Key(GameAction::Hint, 0), KeyCode::H);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_FALSE(panel->choosing());

    // A controller's B gives up a choice as Escape does.
    Gamepad::FeedConnected(0, "Test pad");
    Press("Key_hint_0");
    Frame();
    Gamepad::FeedButton(0, GamepadButton::B, true);
    Frame();
    Gamepad::FeedButton(0, GamepadButton::B, false);
    Frame();
    EXPECT_FALSE(panel->choosing());
    EXPECT_EQ(GameActions::Key(GameAction::Hint, 0), KeyCode::H);

    Press("KeyBindingsReset");
    EXPECT_EQ(GameActions::Key(GameAction::Undo, 0), KeyCode::Backspace);
    EXPECT_EQ(Label("Key_undo_0Label"), "Backspace");

    Key(KeyCode::Escape);
    EXPECT_FALSE(panel->IsOpen());
    Run(0.5f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());  // gone once faded out
    // The settings panel under it is still up: the back key closed only the top one.
    EXPECT_TRUE(Zem2_LevelSelectUI::_settingsPanelActive);
}

TEST_F(DesktopSettingsTest, AccessibilitySwitchesChangeWhatTheyName) {
    Press("AccessibilityBtn");
    Run(0.5f);
    EXPECT_EQ(Label("ColourCuesToggleLabel"), "OFF");
    Press("ColourCuesToggle");
    EXPECT_TRUE(Accessibility::colourCues());
    EXPECT_EQ(Label("ColourCuesToggleLabel"), "ON");

    Press("ReducedMotionToggle");
    EXPECT_TRUE(Accessibility::reducedMotion());

    for (int expected : {125, 150, 100}) {
        Press("TextSizeButton");
        EXPECT_EQ(Accessibility::textSizePercent(), expected);
        EXPECT_EQ(Label("TextSizeButtonLabel"), std::to_string(expected) + " %");
    }

    EXPECT_EQ(Label("BackgroundSoundToggleLabel"), "ON");
    Press("BackgroundSoundToggle");
    EXPECT_FALSE(BackgroundSound::pauseInBackground());

    // All of them are kept in the preferences.
    PlayerPrefs::Reload();
    Accessibility::Load();
    EXPECT_TRUE(Accessibility::colourCues());
    EXPECT_TRUE(Accessibility::reducedMotion());
    EXPECT_FALSE(BackgroundSound::pauseInBackground());
}
