#include "engine/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

#ifndef ZEM_SOURCE_ASSETS_DIR
#define ZEM_SOURCE_ASSETS_DIR "assets"
#endif
#ifndef ZEM_GENERATED_ASSETS_DIR
#define ZEM_GENERATED_ASSETS_DIR "assets/generated"
#endif

namespace zem {
namespace {

struct DataDirState {
    std::string overridePath;
    std::string createdPath;  // the directory last made sure of
};
DataDirState& State() {
    static DataDirState s;
    return s;
}

std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string(fallback);
}

std::string HomeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

void Paths::SetDataDir(const std::string& path) {
    State().overridePath = path;
    State().createdPath.clear();
}

std::string Paths::DefaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/')
        return std::string(x) + "/zem";
    return HomeDir() + "/.local/share/zem";
}

std::string Paths::DataDir() {
    DataDirState& s = State();
    std::string dir = s.overridePath.empty() ? DefaultDataDir() : s.overridePath;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (s.createdPath != dir) {
        std::string error;
        if (Files::CreateDirectories(dir, &error))
            s.createdPath = dir;
        else
            Log::Write("Data directory " + dir + " could not be created: " + error);
    }
    return dir;
}

std::string Paths::AssetsDir() {
    return EnvOr("ZEM_ASSETS_DIR", ZEM_SOURCE_ASSETS_DIR);
}

std::string Paths::GeneratedAssetsDir() {
    return EnvOr("ZEM_GENERATED_ASSETS_DIR", ZEM_GENERATED_ASSETS_DIR);
}

void Paths::OpenLogFile() {
    Log::SetFile(DataDir() + "/zem.log");
}

}  // namespace zem
