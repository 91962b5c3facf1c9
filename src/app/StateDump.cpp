/*
 * Builds the JSON dump from the scene, the clock, the registered sections and the log. Subsystems
 * add writers to one shared list, which DumpState walks anew for each dump; WriteDump puts the
 * result in a file.
 */
#include "app/StateDump.h"

#include <fstream>
#include <utility>
#include <vector>

#include "engine/core/Core.h"

namespace zem::app {
namespace {
// A static inside the function exists from its first use, so registering does not depend on
// start-up order.
std::vector<std::pair<std::string, std::function<void(JsonWriter&)>>>& Sections() {
    static std::vector<std::pair<std::string, std::function<void(JsonWriter&)>>> s;
    return s;
}
}  // namespace

void AddDumpSection(const std::string& key, std::function<void(JsonWriter&)> write) {
    for (auto& s : Sections())
        if (s.first == key) {
            // Replacing keeps the section's place and avoids a duplicate key in the object.
            s.second = std::move(write);
            return;
        }
    Sections().push_back({key, std::move(write)});
}

std::string DumpState() {
    JsonWriter j;
    j.BeginObject();
    const Scene& scene = Engine::Get().activeScene();
    j.Key("scene").BeginObject();
    j.Key("name").Value(scene.name);
    j.Key("buildIndex").Value(scene.buildIndex);
    j.EndObject();
    j.Key("time").Value(static_cast<double>(Time::time));
    j.Key("frame").Value(Time::frameCount);
    for (auto& [key, write] : Sections()) {
        j.Key(key);
        write(j);
    }
    j.Key("log").BeginArray();
    for (const std::string& l : Log::Lines()) j.Value(l);
    j.EndArray();
    j.EndObject();
    return j.str();
}

bool WriteDump(const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the dump " + path;
        return false;
    }
    out << DumpState() << '\n';
    // Buffered output may fail only when flushed, for instance on a full disk, so the check comes
    // after this.
    out.flush();
    if (!out) {
        error = "cannot write the dump " + path;
        return false;
    }
    return true;
}

}  // namespace zem::app
