// Game controllers as the game reads them each frame: buttons with press and release edges,
// axes from -1 to 1 (y up), and the left stick read as four more buttons so that a push of
// the stick is one press, like a d-pad press. Every connected controller feeds one shared
// state: a press on any of them is a press.
#pragma once

#include <string>

namespace zem {

enum class GamepadButton {
    A,  // the bottom face button
    B,  // right
    X,  // left
    Y,  // top
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    // The left stick pushed past its threshold (derived from the axes, never fed).
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
    Count
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

class Gamepad {
  public:
    // A stick push counts once it passes kPressThreshold and ends when it falls back under
    // kReleaseThreshold, so a stick resting near the line does not flicker.
    static constexpr float kPressThreshold = 0.5f;
    static constexpr float kReleaseThreshold = 0.35f;

    static bool GetButtonDown(GamepadButton b);
    static bool GetButton(GamepadButton b);
    static bool GetButtonUp(GamepadButton b);
    static bool anyButtonDown();
    // The axis of the controller pushed furthest; 0 without one.
    static float GetAxis(GamepadAxis a);
    static int connectedCount();
    // Name of the controller connected last ("" if none is).
    static std::string lastConnectedName();

    // Event sources (the window's controller glue, scripts, tests). Like keys, events queue
    // up and each frame takes at most one change per button. `pad` tells controllers apart.
    static void FeedConnected(int pad, const std::string& name);
    // Releases whatever the controller held.
    static void FeedDisconnected(int pad);
    static void FeedButton(int pad, GamepadButton b, bool down);
    static void FeedAxis(int pad, GamepadAxis a, float value);

    static const char* ButtonName(GamepadButton b);

    // Called by Input at the start of every frame, and by Input::Clear.
    static void BeginFrame();
    static void Clear();
};

}  // namespace zem
