// The game's parts of the state dump, and the script actions that reach into the game.
#pragma once

#include <string>

namespace zem::app {

// Adds "player", "undoDepth", "objects", "record", "sounds" and "services" to the dump.
void AddGameDumpSections();
// Clicks the active button whose object has this name; logs when there is none.
bool TapButton(const std::string& objectName);
// What the script's "service" command asks for: "cloud-save", "cloud-load", "achievements".
void ServiceRequest(const std::string& request);
// A screenshot of the window (nothing headless: the log says so).
bool TakeScreenshot(const std::string& file, int scale);

}  // namespace zem::app
