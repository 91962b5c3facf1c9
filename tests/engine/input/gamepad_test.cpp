// Controllers: the stick read as presses, hot-plugging, and SDL's own controller events from
// its virtual joystick through the same glue the window uses.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/GameControllers.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"

using namespace zem;

namespace {
struct GamepadTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::Clear();
    }
    void TearDown() override {
        Input::Clear();
        Engine::Reset();
    }
    void Frame() { Engine::Get().Step(1 / 60.f); }
};
}  // namespace

TEST_F(GamepadTest, TheStickIsFourButtonsWithHysteresis) {
    // (x, y) in turn, and the stick button held after each.
    struct Step {
        float x, y;
        GamepadButton held;  // Count: none
        bool pressed;        // a new press this frame
    };
    constexpr GamepadButton none = GamepadButton::Count;
    const Step steps[] = {
        {0.2f, 0.3f, none, false},                       // resting near the centre
        {0.1f, 0.55f, GamepadButton::StickUp, true},     // pushed up past the threshold
        {0.1f, 0.40f, GamepadButton::StickUp, false},    // eased back, still over release
        {0.1f, 0.30f, none, false},                      // under the release threshold
        {0.1f, 0.45f, none, false},                      // between: no new push
        {-0.8f, 0.6f, GamepadButton::StickLeft, true},   // the axis pushed furthest wins
        {-0.4f, 0.6f, GamepadButton::StickLeft, false},  // held along its own axis
        {-0.2f, -0.9f, GamepadButton::StickDown, true},  // rolled over to down
        {0, 0, none, false},
    };
    for (const Step& s : steps) {
        Gamepad::FeedAxis(7, GamepadAxis::LeftX, s.x);
        Gamepad::FeedAxis(7, GamepadAxis::LeftY, s.y);
        Frame();
        for (auto b : {GamepadButton::StickUp, GamepadButton::StickDown, GamepadButton::StickLeft,
                       GamepadButton::StickRight}) {
            EXPECT_EQ(Gamepad::GetButton(b), b == s.held) << s.x << "," << s.y << " " << int(b);
            EXPECT_EQ(Gamepad::GetButtonDown(b), b == s.held && s.pressed)
                << s.x << "," << s.y << " " << int(b);
        }
    }
}

TEST_F(GamepadTest, PullingAControllerOutReleasesWhatItHeld) {
    Gamepad::FeedConnected(1, "Pad one");
    Gamepad::FeedConnected(2, "Pad two");
    Gamepad::FeedButton(1, GamepadButton::A, true);
    Gamepad::FeedAxis(1, GamepadAxis::LeftX, 1.0f);
    Gamepad::FeedButton(2, GamepadButton::A, true);  // the same button again: the next frame
    Frame();
    EXPECT_EQ(Gamepad::connectedCount(), 2);
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::A));
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::StickRight));
    Frame();
    // The second pad's A is held too now; pulling out the first keeps A held.
    Gamepad::FeedDisconnected(1);
    Frame();
    EXPECT_EQ(Gamepad::connectedCount(), 1);
    EXPECT_TRUE(Gamepad::GetButton(GamepadButton::A));
    EXPECT_FALSE(Gamepad::GetButtonUp(GamepadButton::A));
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::StickRight));
    EXPECT_EQ(Gamepad::GetAxis(GamepadAxis::LeftX), 0.0f);
    Gamepad::FeedDisconnected(2);
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::A));
    EXPECT_EQ(Gamepad::connectedCount(), 0);
    EXPECT_EQ(Gamepad::lastConnectedName(), "");
}

TEST_F(GamepadTest, APressAndReleaseFedTogetherShowInTwoFramesAndTakenInputHidesThem) {
    Gamepad::FeedButton(3, GamepadButton::B, true);
    Gamepad::FeedButton(3, GamepadButton::B, false);
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::B));
    Input::TakeFrameInput();
    EXPECT_FALSE(Gamepad::GetButtonDown(GamepadButton::B));
    EXPECT_FALSE(Gamepad::anyButtonDown());
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::B));
}

// SDL's virtual joystick: a controller plugged in, used and pulled out, its events handed to
// the glue as the window hands them.
TEST_F(GamepadTest, SdlVirtualControllerIsOpenedReadAndClosed) {
    std::string error;
    ASSERT_TRUE(GameControllers::Init(&error)) << error;
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    GameControllers::PumpEvents();
    Frame();
    ASSERT_EQ(GameControllers::openCount(), 1);
    EXPECT_EQ(Gamepad::connectedCount(), 1);
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joy, nullptr);

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // SDL: down
    GameControllers::PumpEvents();
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::A));
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::StickDown));
    EXPECT_FLOAT_EQ(Gamepad::GetAxis(GamepadAxis::LeftY), -1.0f);

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    GameControllers::PumpEvents();
    Frame();
    EXPECT_TRUE(Gamepad::GetButtonUp(GamepadButton::A));
    EXPECT_TRUE(Gamepad::GetButtonDown(GamepadButton::DPadLeft));

    // Pulled out while holding: everything lets go.
    SDL_JoystickDetachVirtual(index);
    GameControllers::PumpEvents();
    Frame();
    EXPECT_EQ(GameControllers::openCount(), 0);
    EXPECT_EQ(Gamepad::connectedCount(), 0);
    EXPECT_FALSE(Gamepad::GetButton(GamepadButton::DPadLeft));
    EXPECT_FALSE(Gamepad::GetButton(GamepadButton::StickDown));
    GameControllers::Shutdown();
}
