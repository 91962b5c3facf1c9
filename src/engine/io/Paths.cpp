/*
 * Decides where the game's writable data, assets and log live. The data directory is an override
 * set through SetDataDir or else a per-user default, and DataDir creates it on demand, remembering
 * the last one created. Asset folders come from an environment variable, then an installed tree
 * found from the running program, then a path fixed at build time.
 */
#include "engine/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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

std::string HomeDir() {
    // HOME set to an empty string counts as unset, and the user database is asked next.
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// An installed game (<prefix>/bin/zem) keeps its assets in <prefix>/share/zem, wherever the
// prefix is; empty when the program does not stand in such a tree (a build tree).
std::string InstalledShareDir() {
    static const std::string dir = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec || exe.empty()) return std::string();
        // For /usr/bin/zem the two parent steps give /usr, and so /usr/share/zem; it is accepted
        // only if it holds an "assets" folder. The answer is worked out once per process.
        const std::filesystem::path share = exe.parent_path().parent_path() / "share" / "zem";
        if (!std::filesystem::is_directory(share / "assets", ec)) return std::string();
        return share.lexically_normal().string();
    }();
    return dir;
}

std::string AssetFolder(const char* env, const char* installed, const char* built) {
    if (const char* v = std::getenv(env); v && *v) return v;
    if (const std::string share = InstalledShareDir(); !share.empty())
        return share + "/" + installed;
    return built;
}

}  // namespace

void Paths::SetDataDir(const std::string& path) {
    State().overridePath = path;
    // Forgetting the created path makes the next DataDir call check and create the folder again,
    // even if the path is the same.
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
    // Only a success is remembered, so after a failure each call tries again and logs again, while
    // the path is still returned.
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
    return AssetFolder("ZEM_ASSETS_DIR", "assets", ZEM_SOURCE_ASSETS_DIR);
}

std::string Paths::GeneratedAssetsDir() {
    return AssetFolder("ZEM_GENERATED_ASSETS_DIR", "generated", ZEM_GENERATED_ASSETS_DIR);
}

std::string Paths::LogFile() {
    return DataDir() + "/zem.log";
}

void Paths::OpenLogFile() {
    Log::SetFile(LogFile());
}

}  // namespace zem
