#include "progress/PersistanceControl.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "frontend/ScreenNotice.h"
#include "progress/Game.h"
#include "progress/SaveFormat.h"

namespace zem {
namespace {

struct PersistState {
    std::string brokenPath;
    // Set when a save could not be read at all, or a damaged one could not be moved aside:
    // overwriting it would lose it, so the session plays on in memory.
    std::string protectedPath;
    // Why the last save failed, as last told to the player ("" after a save that worked).
    std::string failureShown;
};
PersistState& State() {
    static PersistState s;
    return s;
}

std::string UtcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Moves the file to <path>.broken-<stamp>[-n]; never replaces an earlier broken copy.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    const std::string base = path + ".broken-" + UtcStamp();
    for (int n = 1; n <= 100; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (Files::Exists(target)) continue;
        if (Files::MoveNoReplace(path, target, &error)) {
            movedTo = target;
            return true;
        }
        if (Files::Exists(target)) continue;  // lost a race for the name: try the next one
        return false;
    }
    error = "no free name for the broken copy";
    return false;
}

std::string FileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The cause without the folder: what a player can act on ("No space left on device").
std::string Cause(const std::string& error) {
    size_t colon = error.rfind(": ");
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

}  // namespace

std::string PersistanceControl::SavePath() {
    return Paths::DataDir() + "/savegame.gd";
}

std::unique_ptr<Game> PersistanceControl::ReadFile(const std::string& path, std::string& error,
                                                   Files::ReadFailure* failure) {
    auto bytes = Files::ReadAllBytes(path, &error, SaveFormat::kMaxFileBytes, failure);
    if (!bytes) return nullptr;
    return SaveFormat::Deserialize(*bytes, error);
}

bool PersistanceControl::WriteFile(const std::string& path, const Game& game, std::string& error) {
    std::vector<uint8_t> bytes = SaveFormat::Serialize(game);
    // A file the reader would refuse must never replace a readable one (a record can only grow
    // this large from outside, e.g. a flood of cloud keys).
    if (bytes.size() > SaveFormat::kMaxFileBytes) {
        error = "the record takes " + std::to_string(bytes.size()) +
                " bytes, more than a save file may hold (" +
                std::to_string(SaveFormat::kMaxFileBytes) + "); the last save is kept";
        return false;
    }
    return Files::WriteAllBytes(path, bytes, &error);
}

bool PersistanceControl::Save(const Game& game) {
    const std::string path = SavePath();
    if (State().protectedPath == path) {
        Log::Write("Save skipped: the unreadable " + FileName(path) +
                   " could not be moved aside and is kept as it is");
        return false;
    }
    std::string error;
    if (WriteFile(path, game, error)) {
        State().failureShown.clear();  // a later failure is news again
        return true;
    }
    Log::Write("Save failed: " + error);
    // Told once per cause; every later flush tries again.
    const std::string cause =
        error.starts_with("the record takes") ? "the record is too large" : Cause(error);
    if (cause != State().failureShown) {
        State().failureShown = cause;
        ScreenNotice::Show("Progress cannot be saved (" + cause + "). The game keeps trying.");
    }
    return false;
}

std::unique_ptr<Game> PersistanceControl::Load() {
    const std::string path = SavePath();
    if (!Files::Exists(path)) return Game::FirstRun();
    std::string error;
    Files::ReadFailure failure = Files::ReadFailure::None;
    if (auto game = ReadFile(path, error, &failure)) return game;
    if (failure == Files::ReadFailure::Missing) return Game::FirstRun();  // gone meanwhile
    if (failure == Files::ReadFailure::CannotRead) {
        // Not damaged, just out of reach (permission, a failing disk): the progress in it is
        // intact, so it is neither moved nor written over; this session is not kept.
        State().protectedPath = path;
        Log::Write("Save file " + FileName(path) + " cannot be read (" + error +
                   "); it is left untouched and progress is not saved this session");
        ScreenNotice::Show("Your saved progress cannot be read (" + Cause(error) +
                           "). Playing on without saving.");
        return Game::FirstRun();
    }

    std::string movedTo, moveError;
    if (MoveAside(path, movedTo, moveError)) {
        State().brokenPath = movedTo;
        Log::Write("Save file " + FileName(path) + " could not be read (" + error + "); kept as " +
                   FileName(movedTo) + "; starting with a new record");
        ScreenNotice::Show("Your save was damaged and is kept as " + FileName(movedTo) +
                           ". Starting with new progress.");
    } else {
        State().protectedPath = path;
        Log::Write("Save file " + FileName(path) + " could not be read (" + error +
                   ") nor moved aside (" + moveError +
                   "); it is left untouched and progress is not saved this session");
        ScreenNotice::Show(
            "Your save is damaged and cannot be kept aside. Playing on without "
            "saving.");
    }
    return Game::FirstRun();
}

const std::string& PersistanceControl::lastBrokenPath() {
    return State().brokenPath;
}

void PersistanceControl::ResetForTests() {
    State() = PersistState{};
}

}  // namespace zem
