// A player with a controller alone: SDL's virtual controller plugged in on the map, the d-pad
// moving the focus, A starting a level, the stick stepping, X undoing, Y restarting and B
// going back to the map; pulled out and plugged in again between.
#include <SDL.h>

#include "HubFixture.h"
#include "board/ActionManager.h"
#include "board/TouchControl.h"
#include "engine/input/GameControllers.h"
#include "engine/input/Gamepad.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "platform/GameActions.h"
#include "progress/HubParts.h"

using namespace zem;
using namespace zem::testing;

namespace {

class Controller : public HubFixture {
  protected:
    void SetUp() override {
        HubFixture::SetUp();
        GameActions::ResetForTests();
        std::string error;
        ASSERT_TRUE(GameControllers::Init(&error)) << error;
        // As the window does: SDL's events are handed over before each frame.
        pump_ = Engine::Get().AddSystem(
            FramePhase::BeginFrame, [] { GameControllers::PumpEvents(); }, -150);
        PlugIn();
    }
    void TearDown() override {
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        GameControllers::PumpEvents();
        GameControllers::Shutdown();
        Engine::Get().RemoveSystem(pump_);
        HubFixture::TearDown();
    }
    void PlugIn() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        Frame();
        joy_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
        ASSERT_NE(joy_, nullptr);
    }
    void PullOut() {
        SDL_JoystickDetachVirtual(index_);
        index_ = -1;
        joy_ = nullptr;
        Frame();
    }
    void Button(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joy_, b, 1);
        Frame();
        SDL_JoystickSetVirtualButton(joy_, b, 0);
        Frame();
    }
    // The left stick pushed for `seconds` (SDL's y grows downwards) and let go.
    void Stick(float x, float y, float seconds) {
        SDL_JoystickSetVirtualAxis(joy_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(joy_, SDL_CONTROLLER_AXIS_LEFTY,
                                   static_cast<Sint16>(-y * 32767));
        Run(seconds);
        SDL_JoystickSetVirtualAxis(joy_, SDL_CONTROLLER_AXIS_LEFTX, 0);
        SDL_JoystickSetVirtualAxis(joy_, SDL_CONTROLLER_AXIS_LEFTY, 0);
        Frame();
    }
    TouchControl* Player() const {
        GameObject* p = GameObject::FindWithTag("Player");
        return p ? p->GetComponent<TouchControl>() : nullptr;
    }
    // Runs until the character takes input (the level's intro has ended).
    bool WaitForControl(float limit = 6.0f) {
        for (float t = 0; t < limit; t += 1 / 60.f) {
            if (Player() && Player()->IsTouchEnabled()) return true;
            Frame();
        }
        return false;
    }
    int index_ = -1;
    SDL_Joystick* joy_ = nullptr;
    int pump_ = 0;
};

}  // namespace

TEST_F(Controller, StepsConfirmsAndGoesBackWithoutKeyboardOrMouse) {
    Game::Get()->SetIntegerForKey(Game::KINDLED, 1);  // the undo is offered
    OpenHub();
    auto* focus = GameObject::FindObjectOfType<Zem2HubFocus>();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->focused(), nullptr);
    EXPECT_EQ(Gamepad::connectedCount(), 1);

    // The d-pad moves the focus to the first open entry, and the ring shows it.
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(focus->focused(), nullptr);
    ASSERT_TRUE(focus->focused()->entry);
    EXPECT_EQ(focus->focused()->entry->LevelNr, 1);
    EXPECT_TRUE(focus->ring->gameObject()->activeInHierarchy());

    // A starts it.
    Button(SDL_CONTROLLER_BUTTON_A);
    Run(3.0f);
    ASSERT_EQ(Engine::Get().activeScene().name, "Level_01");
    ASSERT_TRUE(WaitForControl());
    const Vector3 start = Player()->container()->position();

    // A push of the stick is one step, however long it is held within a step's time.
    Stick(0, 1, 0.15f);
    Run(1.0f);
    EXPECT_EQ(Player()->getMovesDone(), 1);
    EXPECT_NEAR(Player()->container()->position().z, start.z + 1, 1e-3);

    // X takes it back.
    Button(SDL_CONTROLLER_BUTTON_X);
    Run(0.5f);
    EXPECT_NEAR(Player()->container()->position().z, start.z, 1e-3);
    EXPECT_EQ(ActionManager::Get()->depth(), 0u);

    // Held, the d-pad walks on as a held swipe does: the level's three steps reach its end.
    SDL_JoystickSetVirtualButton(joy_, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    Run(0.4f);
    EXPECT_NEAR(Player()->container()->position().z, start.z + 2, 1e-3);
    Run(1.0f);
    SDL_JoystickSetVirtualButton(joy_, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
    Frame();
    EXPECT_NEAR(Player()->container()->position().z, start.z + 3, 1e-3);
    EXPECT_EQ(Player()->getMovesDone(), 4);

    // On the finished panel A continues.
    Run(2.5f);
    Button(SDL_CONTROLLER_BUTTON_A);
    Run(3.0f);
    ASSERT_EQ(Engine::Get().activeScene().name, "Level_02");
    ASSERT_TRUE(WaitForControl());

    // Y restarts: one step, then the level as it began.
    Stick(1, 0, 0.1f);  // +x, the way on from the start
    Run(0.6f);
    EXPECT_EQ(Player()->getMovesDone(), 1);
    Button(SDL_CONTROLLER_BUTTON_Y);
    Run(2.0f);
    ASSERT_EQ(Engine::Get().activeScene().name, "Level_02");
    ASSERT_TRUE(WaitForControl());
    EXPECT_EQ(Player()->getMovesDone(), 0);

    // Pulled out and plugged in again, it still works: B goes back to the map.
    PullOut();
    EXPECT_EQ(Gamepad::connectedCount(), 0);
    PlugIn();
    EXPECT_EQ(Gamepad::connectedCount(), 1);
    Button(SDL_CONTROLLER_BUTTON_B);
    Run(2.0f);
    EXPECT_EQ(Engine::Get().activeScene().name, "Zem2_LevelSelect");
}

TEST_F(Controller, TheMapsMenusOpenAndCloseWithTheController) {
    OpenHub();
    auto* focus = GameObject::FindObjectOfType<Zem2HubFocus>();
    ASSERT_NE(focus, nullptr);
    // Up from nothing goes to the last target: the buttons come after the entries.
    int guard = 0;
    while (!(focus->focused() && focus->focused()->button &&
             focus->focused()->button->gameObject()->name == "SettingsBtn") &&
           guard++ < 40)
        Button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_LT(guard, 40) << "the settings button cannot be reached";
    Button(SDL_CONTROLLER_BUTTON_A);
    Run(1.0f);
    EXPECT_TRUE(Zem2_LevelSelectUI::IsSettingsPanelActive());
    // B closes the panel, a second B asks whether to quit, a third takes that back.
    Button(SDL_CONTROLLER_BUTTON_B);
    Run(1.0f);
    EXPECT_FALSE(Zem2_LevelSelectUI::IsSettingsPanelActive());
    Button(SDL_CONTROLLER_BUTTON_B);
    Run(0.5f);
    EXPECT_TRUE(Zem2_LevelSelectUI::IsDialogOpen());
    Button(SDL_CONTROLLER_BUTTON_B);
    Run(0.5f);
    EXPECT_FALSE(Zem2_LevelSelectUI::IsDialogOpen());
    // The shoulders turn the map's pages.
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Run(1.5f);
    EXPECT_EQ(input->targetPage(), 1);
    Stick(-1, 0, 0.1f);
    Run(1.5f);
    EXPECT_EQ(input->targetPage(), 0);
}
