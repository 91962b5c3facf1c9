// SDL's game controller API feeding Gamepad: controllers attached at start and plugged in or
// pulled out later are opened and closed as their events arrive, and their buttons and axes
// become Gamepad events (y flipped to up). The window hands every SDL event to HandleEvent.
#pragma once

#include <string>

union SDL_Event;

namespace zem {

class GameControllers {
  public:
    // Starts SDL's controller subsystem (idempotent). Controllers already attached announce
    // themselves with device-added events at the next event poll. False with `error` if SDL
    // refuses; the game then runs without controllers.
    static bool Init(std::string* error = nullptr);
    // Closes every open controller and stops the subsystem.
    static void Shutdown();
    // Handles an SDL controller event; false for any other event.
    static bool HandleEvent(const SDL_Event& e);
    // Polls SDL's queue and handles only controller events (programs without a window).
    static void PumpEvents();
    static int openCount();
};

}  // namespace zem
