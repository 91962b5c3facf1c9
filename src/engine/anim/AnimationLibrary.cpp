/*
 * Turns asset names into shared, parsed clips and controllers. A Try call looks in the cache,
 * checks the name, walks the search directories, reads the file, hands the text to the parser and
 * stores the result. Loading a controller calls back into the clip loader, so its clips land in
 * the same cache. The Load calls wrap the Try calls and log a refusal. All state sits in one
 * static object without a lock.
 */
#include "engine/anim/AnimationLibrary.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Log.h"

#ifndef ZEM_SOURCE_ASSETS_DIR
// Without a build setting this is a relative path, so it depends on the working directory.
#define ZEM_SOURCE_ASSETS_DIR "assets"
#endif

namespace zem {

namespace fs = std::filesystem;

namespace {

// Refusals are stored beside successes. std::less<> lets the maps and the set be searched with a
// string_view without building a string.
struct LibraryState {
    std::vector<std::string> extraDirs;
    std::map<std::string, ClipResult, std::less<>> clips;
    std::map<std::string, ControllerResult, std::less<>> controllers;
    std::set<std::string, std::less<>> logged;
};

LibraryState& S() {
    // Built on first use, so code that runs during static initialization can already call the
    // library.
    static LibraryState s;
    return s;
}

// Names are relative paths below a search directory; nothing may climb out of it.
bool ValidName(std::string_view name) {
    // A leading slash must be refused because joining an absolute path would discard the search
    // directory.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // "player/Roll" passes as "player" and "Roll"; "a//b" fails on the empty part and "a/../b"
        // on "..".
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// The first existing "<dir>/<name><ext>" on the search path, or "".
std::string Locate(std::string_view name, const char* ext) {
    for (const std::string& dir : AnimationLibrary::SearchDirectories()) {
        // The extension is appended, not replaced, so "Roll.v2" becomes "Roll.v2.clip".
        fs::path p = fs::path(dir) / (std::string(name) + ext);
        std::error_code ec;
        // With the error_code overload an unreadable directory counts as no match and the search
        // goes on, where the other overload would throw.
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

template <class R>
R Missing(std::string_view name, const char* ext) {
    R r;
    // Callers get here with an empty path for either reason, so the name is checked again to pick
    // the message.
    if (!ValidName(name))
        r.error = "bad animation asset name '" + std::string(name) + "'";
    else
        r.error = "no animation asset '" + std::string(name) + ext + "' on the search path";
    return r;
}

template <class T>
std::shared_ptr<const T> LogIfRefused(std::string_view name, const AssetResult<T>& r) {
    if (!r && S().logged.insert(std::string(name)).second)
        Log::Write("Animation asset '" + std::string(name) + "' not loaded: " + r.error);
    return r.asset;
}

}  // namespace

ClipResult AnimationLibrary::TryLoadClip(std::string_view name) {
    LibraryState& s = S();
    // A stored refusal is returned too: a file or search directory added after a failed load is
    // not seen until Clear.
    if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
    ClipResult r;
    std::string path = ValidName(name) ? Locate(name, ".clip") : std::string();
    std::string text;
    if (path.empty())
        r = Missing<ClipResult>(name, ".clip");
    else if (!ReadFile(path, text))
        r.error = path + ": cannot be read";
    else
        r = ParseAnimationClip(text, path, std::string(name));
    s.clips.emplace(std::string(name), r);
    return r;
}

ControllerResult AnimationLibrary::TryLoadController(std::string_view name) {
    LibraryState& s = S();
    if (auto it = s.controllers.find(name); it != s.controllers.end()) return it->second;
    ControllerResult r;
    std::string path = ValidName(name) ? Locate(name, ".controller") : std::string();
    std::string text;
    if (path.empty())
        r = Missing<ControllerResult>(name, ".controller");
    else if (!ReadFile(path, text))
        r.error = path + ": cannot be read";
    else
        r = ParseAnimatorController(text, path, std::string(name),
                                    [](std::string_view clip) { return TryLoadClip(clip); });
    // Stored only after parsing; the resolver adds to the clip map meanwhile, not to this one.
    s.controllers.emplace(std::string(name), r);
    return r;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::LoadController(std::string_view name) {
    return LogIfRefused(name, TryLoadController(name));
}

std::shared_ptr<const AnimationClip> AnimationLibrary::LoadClip(std::string_view name) {
    return LogIfRefused(name, TryLoadClip(name));
}

void AnimationLibrary::AddSearchDirectory(std::string dir) {
    auto& dirs = S().extraDirs;
    // A repeated directory keeps its first place in the order.
    for (const std::string& d : dirs)
        if (d == dir) return;
    dirs.push_back(std::move(dir));
}

std::vector<std::string> AnimationLibrary::SearchDirectories() {
    std::vector<std::string> out = S().extraDirs;
    out.push_back(DefaultDirectory());
    return out;
}

std::string AnimationLibrary::DefaultDirectory() {
    return (fs::path(ZEM_SOURCE_ASSETS_DIR) / "animations").string();
}

void AnimationLibrary::Clear() {
    LibraryState& s = S();
    s.extraDirs.clear();
    s.clips.clear();
    s.controllers.clear();
    s.logged.clear();
}

}  // namespace zem
