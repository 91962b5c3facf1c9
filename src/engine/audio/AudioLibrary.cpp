/*
 * Turns a sound name into a shared clip. Load asks the cache of loaded clips first, then the set
 * of names that failed, and only then searches the directories, so a repeated name costs no disk
 * access and a bad one logs once. Changing the directories clears the failures but keeps the
 * loaded clips.
 */
#include "engine/audio/AudioLibrary.h"

#include <map>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace zem {

namespace {

struct LibraryState {
    std::vector<std::filesystem::path> added;  // in the order added
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    // Only the keys matter; the value is always true.
    std::map<std::string, bool, std::less<>> failed;
    float streamingThreshold = 10.0f;
};

LibraryState& L() {
    static LibraryState s;
    return s;
}

// Refuses "", ".." and "sfx/step", while a dot further in, as in "step.ogg", passes.
bool IsPlainStem(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace

std::filesystem::path AudioLibrary::GeneratedDirectory() {
    // Where the program finds its generated assets: the build's folder unless
    // ZEM_GENERATED_ASSETS_DIR says otherwise (an installed game, another build's assets).
    return std::filesystem::path(Paths::GeneratedAssetsDir()) / "audio";
}

std::vector<std::filesystem::path> AudioLibrary::SearchDirectories() {
    // Adding A and then B gives B, A, generated.
    std::vector<std::filesystem::path> dirs(L().added.rbegin(), L().added.rend());
    dirs.push_back(GeneratedDirectory());
    return dirs;
}

// A name already loaded keeps its clip, even if the new directory holds a file of that name.
void AudioLibrary::AddSearchDirectory(const std::filesystem::path& dir) {
    L().added.push_back(dir);
    L().failed.clear();  // a new place may hold what was missing
}

void AudioLibrary::ResetSearchDirectories() {
    L().added.clear();
    L().failed.clear();
}

void AudioLibrary::Clear() {
    L().clips.clear();
    L().failed.clear();
}

// Counts for later loads only; cached clips keep the way they were loaded.
void AudioLibrary::SetStreamingThreshold(float seconds) {
    L().streamingThreshold = seconds;
}
float AudioLibrary::streamingThreshold() {
    return L().streamingThreshold;
}

std::shared_ptr<AudioClip> AudioLibrary::Load(std::string_view name) {
    LibraryState& s = L();
    if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
    if (s.failed.contains(name)) return nullptr;

    auto fail = [&](const std::string& line) {
        s.failed.emplace(std::string(name), true);
        Log::Write(line);
        return nullptr;
    };
    if (!IsPlainStem(name))
        return fail("Audio: clip name \"" + std::string(name) + "\" is not a plain file name");

    std::filesystem::path found;
    std::string stem(name);
    static const char* const kExtensions[] = {".ogg", ".wav", ".flac"};
    // Directory order outranks extension order: a .flac in the first directory wins over an .ogg
    // in the second.
    for (const auto& dir : SearchDirectories()) {
        // With an error code, a directory that cannot be read counts as "not here" instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / stem, ec)) {  // the name had its extension
            found = dir / stem;
            break;
        }
        for (const char* ext : kExtensions) {
            if (std::filesystem::is_regular_file(dir / (stem + ext), ec)) {
                found = dir / (stem + ext);
                break;
            }
        }
        if (!found.empty()) break;
    }
    if (found.empty()) {
        std::string where;
        for (const auto& dir : SearchDirectories())
            where += (where.empty() ? "" : ", ") + dir.string();
        return fail("Audio: clip \"" + stem + "\" not found in " + where);
    }

    // Long sounds stream from their file, short ones are decoded into memory; it logs its own
    // failure.
    std::shared_ptr<AudioClip> clip = AudioClip::LoadByLength(found, s.streamingThreshold);
    if (!clip) {
        s.failed.emplace(stem, true);
        return nullptr;
    }
    // Keyed by the name as asked, so "step" and "step.ogg" become two entries with separate clips.
    s.clips.emplace(stem, clip);
    return clip;
}

}  // namespace zem
