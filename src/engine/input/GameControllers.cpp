/*
 * Passes SDL's controller events on to Gamepad. Init starts the SDL subsystem, and SDL's
 * device-added events then open the controllers, which are kept in one map until they are removed
 * or Shutdown runs. Button and axis events count only for controllers in that map. Events arrive
 * through HandleEvent, either straight from the caller or through PumpEvents.
 */
#include "engine/input/GameControllers.h"

#include <SDL.h>

#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/Gamepad.h"

namespace zem {
namespace {

struct State {
    bool initialised = false;
    // Keyed by instance id, which stays with a controller for as long as it is connected, whereas
    // device indices shift as others come and go. The map holds one SDL reference for each entry.
    std::map<SDL_JoystickID, SDL_GameController*> open;
};
State& S() {
    static State s;
    return s;
}

// SDL's buttons in its own order, and ours.
constexpr std::pair<SDL_GameControllerButton, GamepadButton> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
    {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
    {SDL_CONTROLLER_BUTTON_X, GamepadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, GamepadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
    {SDL_CONTROLLER_BUTTON_GUIDE, GamepadButton::Guide},
    {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DPadRight},
};
// SDL's axes; the sticks' y axes grow downwards there and upwards here.
struct AxisMap {
    SDL_GameControllerAxis sdl;
    GamepadAxis axis;
    // True where the sign has to be reversed to make up positive.
    bool flip;
};
constexpr AxisMap kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, GamepadAxis::LeftX, false},
    {SDL_CONTROLLER_AXIS_LEFTY, GamepadAxis::LeftY, true},
    {SDL_CONTROLLER_AXIS_RIGHTX, GamepadAxis::RightX, false},
    {SDL_CONTROLLER_AXIS_RIGHTY, GamepadAxis::RightY, true},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, GamepadAxis::TriggerLeft, false},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, GamepadAxis::TriggerRight, false},
};

// Returns false and leaves out untouched for a button that is not in the table, so callers must
// check the result before using it.
bool MapButton(Uint8 b, GamepadButton& out) {
    for (const auto& [sdl, ours] : kButtons)
        if (sdl == b) return out = ours, true;
    return false;
}

bool MapAxis(Uint8 a, GamepadAxis& out, bool& flip) {
    for (const AxisMap& m : kAxes)
        if (m.sdl == a) return out = m.axis, flip = m.flip, true;
    return false;
}

void Open(int deviceIndex) {
    // Joysticks for which SDL has no controller mapping are skipped.
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Write(std::string("zem: controller could not be opened: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    // SDL announces a controller that was there at start once for the open and once more
    // for the attach; the second open only adds a reference.
    if (S().open.count(id)) {
        // Drops just the extra reference; the one stored in the map keeps the controller open.
        SDL_GameControllerClose(gc);
        return;
    }
    S().open[id] = gc;
    const char* name = SDL_GameControllerName(gc);
    Gamepad::FeedConnected(static_cast<int>(id), name ? name : "Controller");
    Log::Write(std::string("zem: controller connected: ") + (name ? name : "Controller"));
}

void Close(SDL_JoystickID id) {
    auto it = S().open.find(id);
    // An id that was never opened, or is already closed, is ignored, so Gamepad gets no disconnect
    // without a matching connect.
    if (it == S().open.end()) return;
    SDL_GameControllerClose(it->second);
    S().open.erase(it);
    Gamepad::FeedDisconnected(static_cast<int>(id));
    Log::Write("zem: controller disconnected");
}

}  // namespace

bool GameControllers::Init(std::string* error) {
    // Repeated calls succeed without starting the subsystem again, so a single Shutdown is enough
    // to undo them.
    if (S().initialised) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    S().initialised = true;
    return true;
}

void GameControllers::Shutdown() {
    if (!S().initialised) return;
    // Controllers are closed while the subsystem is still running. The map is cleared after the
    // loop, since erasing entries inside it would invalidate the iterator.
    for (auto& [id, gc] : S().open) {
        SDL_GameControllerClose(gc);
        Gamepad::FeedDisconnected(static_cast<int>(id));
    }
    S().open.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    S().initialised = false;
}

// Returns true for the controller events it knows, even when the event has no effect, and false
// for everything else so that the caller can handle it.
bool GameControllers::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; in the other controller events it is
            // the instance id.
            if (S().initialised) Open(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            // Checking the map first keeps out events from controllers that were not opened here,
            // such as ones still queued after a removal.
            if (S().open.count(e.cbutton.which) && MapButton(e.cbutton.button, b))
                Gamepad::FeedButton(static_cast<int>(e.cbutton.which), b,
                                    e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis a;
            bool flip = false;
            if (S().open.count(e.caxis.which) && MapAxis(e.caxis.axis, a, flip)) {
                // The raw range is lopsided, -32768 to 32767, so each side is divided by its own
                // limit to reach exactly -1 and 1. A stick pushed fully up reads -32768, becomes
                // -1 and is flipped to 1.
                float v = e.caxis.value >= 0 ? e.caxis.value / 32767.0f : e.caxis.value / 32768.0f;
                Gamepad::FeedAxis(static_cast<int>(e.caxis.which), a, flip ? -v : v);
            }
            return true;
        }
        default:
            return false;
    }
}

void GameControllers::PumpEvents() {
    // SDL_PeepEvents does not gather input itself, so the queue has to be filled first.
    SDL_PumpEvents();
    SDL_Event e;
    // Takes only the controller range of event types, one at a time, and leaves window, keyboard
    // and other events queued for whoever reads them. Remapping events fall in that range too and
    // are dropped.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                          SDL_CONTROLLERDEVICEREMAPPED) > 0)
        HandleEvent(e);
}

int GameControllers::openCount() {
    return static_cast<int>(S().open.size());
}

}  // namespace zem
