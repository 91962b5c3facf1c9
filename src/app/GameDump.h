// The game's parts of the state dump, and the script actions that reach into the game.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace zem {
class Animator;
}

namespace zem::app {

class JsonWriter;

// Adds "player", "undoDepth", "objects", "record", "sounds" and "services" to the dump.
void AddGameDumpSections();
// Adds "ui", "hub" and "events" (MenuDump.cpp).
void AddMenuDumpSections();
// Hub entries and the level objects that are not fields, as more elements of "objects".
void WriteMenuObjects(JsonWriter& j);
// Where a point shows through the main camera (null without a camera or behind it).
void WriteScreenPosition(JsonWriter& j, Vector3 world);
// An animator's parameters by name with their present values (null without a controller).
void WriteAnimatorParameters(JsonWriter& j, const Animator* a);

// Clicks the active button whose object has this name, or taps the active object of that name
// that takes pointer clicks (a hub entry, a buddy); logs when there is none.
bool TapButton(const std::string& objectName);
// What the script's "service" command asks for: "cloud-save", "cloud-load", "achievements".
void ServiceRequest(const std::string& request);
// A screenshot of the window (nothing headless: the log says so).
bool TakeScreenshot(const std::string& file, int scale);

}  // namespace zem::app
