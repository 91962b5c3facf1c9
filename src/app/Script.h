// Input scripts for headless runs and bug reports (docs/scripting.md).
#pragma once

#include <functional>
#include <string>

#include "engine/input/InputScript.h"

namespace zem::app {

struct ScriptHooks {
    std::function<void(const std::string& file)> dump;
    std::function<void(const std::string& file)> screenshot;
    std::function<void(const std::string& buttonName)> tap;
    // "cloud-save", "cloud-load" or "achievements": what the hub's buttons of those names ask
    // the game service for.
    std::function<void(const std::string& request)> service;
};

// Screen vector of a swipe direction ("right", "up-left", …); false if unknown.
bool SwipeVector(const std::string& direction, Vector2& out);
// The screen direction whose swipe makes a grid step ("+x", "-x", "+z", "-z").
bool StepSwipeDirection(const std::string& step, std::string& direction);

// Parses script text into `out`; on error fills `error` with "file:line: reason".
bool ParseScript(const std::string& text, const std::string& file, const ScriptHooks& hooks,
                 InputScript& out, std::string& error);
bool LoadScript(const std::string& path, const ScriptHooks& hooks, InputScript& out,
                std::string& error);

}  // namespace zem::app
