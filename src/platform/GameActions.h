// What the player can do with keys and controller buttons, read by action instead of by key:
// each action has up to two keys (rebindable, stored in the preferences) and fixed controller
// buttons. Game code asks `Down(GameAction::Undo)` and never names a key.
#pragma once

#include <array>
#include <string>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"

namespace zem {

enum class GameAction {
    StepUp,  // away from the viewer on the board (the upper right edge), up in menus
    StepRight,
    StepDown,
    StepLeft,
    Confirm,  // presses the focused control
    Back,
    Undo,
    Restart,
    Hint,
    PagePrevious,
    PageNext,
    Count
};

constexpr int kGameActionCount = static_cast<int>(GameAction::Count);
constexpr int kKeysPerAction = 2;

struct GameActionInfo {
    const char* id;     // stable name in the preferences ("step_up")
    const char* label;  // as the settings list it ("Step up")
    std::array<KeyCode, kKeysPerAction> defaultKeys;
    std::array<GamepadButton, 2> buttons;  // GamepadButton::Count: none
};

class GameActions {
  public:
    // Hooks the per-frame update into the engine, after Input (idempotent).
    static void Install();

    static const GameActionInfo& Info(GameAction a);

    // A bound key or button went down this frame.
    static bool Down(GameAction a);
    // A bound key or button is held.
    static bool Held(GameAction a);
    // Down, and again while held: after kRepeatDelay, then every kRepeatInterval (menus).
    static bool Repeat(GameAction a);
    static constexpr float kRepeatDelay = 0.4f;
    static constexpr float kRepeatInterval = 0.12f;

    // The keys bound now (KeyCode::None for an empty slot).
    static KeyCode Key(GameAction a, int slot);
    static std::string KeysText(GameAction a);  // "Up / W"

    struct BindResult {
        bool ok = false;
        std::string message;  // why it was refused, as shown to the player
    };
    // Binds `key` to the slot. Refused (and nothing changes) when another action has the key,
    // or the key is one the program keeps for itself (F11, F12, Tab, Shift). Binding the key
    // the slot already has, or the action's other slot's key, just keeps one of them.
    // Stored in the preferences at once.
    static BindResult Bind(GameAction a, int slot, KeyCode key);
    // Empties a slot (an action keeps at least one key: the last one cannot be cleared).
    static BindResult Clear(GameAction a, int slot);
    static void ResetToDefaults();
    // Keys the game keeps out of the bindings.
    static bool Reserved(KeyCode key);

    // Reads the bindings from the preferences (done on first use; call it again after the
    // preferences have been read from elsewhere). A stored key that is unknown, reserved or already
    // taken gives way to the slot's default, if that is free.
    static void Load();

    // Capture for rebinding: from the next frame the first key pressed is kept for
    // TakeCaptured and nobody else sees it (that frame's input is taken). Escape or a
    // controller's B cancels.
    static void BeginCapture();
    static void CancelCapture();
    static bool capturing();
    // True once, with the key, when a capture has ended with a key; `cancelled` when Escape
    // ended it.
    static bool TakeCaptured(KeyCode& key, bool& cancelled);

    // Forgets bindings and state (tests).
    static void ResetForTests();
    // Called each frame after Input.
    static void BeginFrame();
};

}  // namespace zem
