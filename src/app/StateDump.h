// The JSON state dump of a run (docs/scripting.md): scene, time, log, and the sections the
// game's subsystems add (player, undo, objects, record, sounds).
#pragma once

#include <functional>
#include <string>

#include "app/Json.h"

namespace zem::app {

// A section writes one value (object, array, number …) for its key.
void AddDumpSection(const std::string& key, std::function<void(JsonWriter&)> write);
std::string DumpState();
bool WriteDump(const std::string& path, std::string& error);

}  // namespace zem::app
