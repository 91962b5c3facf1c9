#include "progress/PersistanceControl.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "frontend/ScreenNotice.h"
#include "platform/FileCare.h"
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

using filecare::FileName;
using filecare::MoveAside;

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
        ScreenNotice::Show("Progress cannot be saved ({cause}). The game keeps trying.", cause);
    }
    return false;
}

std::unique_ptr<Game> PersistanceControl::Load() {
    const std::string path = SavePath();
    // A write into the data folder interrupted by a kill leaves its temporary file behind; an
    // hour on, no write of a running game can still be using it.
    if (int n = Files::RemoveStaleTemporaries(Files::DirectoryOf(path), 3600))
        Log::Write("Removed " + std::to_string(n) + " temporary file(s) of interrupted saves");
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
        ScreenNotice::Show(
            "Your saved progress cannot be read ({cause}). Playing on without saving.",
            Cause(error));
        return Game::FirstRun();
    }

    std::string movedTo, moveError;
    if (MoveAside(path, movedTo, moveError)) {
        State().brokenPath = movedTo;
        Log::Write("Save file " + FileName(path) + " could not be read (" + error + "); kept as " +
                   FileName(movedTo) + "; starting with a new record");
        ScreenNotice::Show("Your save was damaged. It is kept aside, and play starts afresh.");
    } else {
        State().protectedPath = path;
        Log::Write("Save file " + FileName(path) + " could not be read (" + error +
                   ") nor moved aside (" + moveError +
                   "); it is left untouched and progress is not saved this session");
        ScreenNotice::Show(
            "Your save is damaged and could not be kept aside. Playing on without saving.");
    }
    return Game::FirstRun();
}

std::function<void(std::vector<uint8_t>, std::function<void()>)> PersistanceControl::cloudSave;
std::function<void(std::function<void()>)> PersistanceControl::cloudLoad;

void PersistanceControl::SaveToGoogleCloud(Game& game, std::function<void()> callback) {
    if (Game::onSaving) Game::onSaving(game);
    std::vector<uint8_t> bytes = SaveFormat::Serialize(game);
    if (!cloudSave) {
        Log::Write("Cloud save: the game service is not running");
        return;
    }
    cloudSave(std::move(bytes), std::move(callback));
}

bool PersistanceControl::LoadFromCloud(std::span<const uint8_t> cloudSaveGame,
                                       const std::function<void()>& callback) {
    std::string error;
    std::unique_ptr<Game> game;
    if (cloudSaveGame.empty())
        error = "there is no saved game in the cloud yet";
    else
        game = SaveFormat::Deserialize(cloudSaveGame, error);
    if (!game) {
        Log::Write("Cloud saved game refused (" + error + "); the record is kept as it was");
        ScreenNotice::Show(cloudSaveGame.empty()
                               ? "Nothing is saved in the cloud yet."
                               : "The cloud save cannot be read and was not loaded; your "
                                 "progress is unchanged.");
        return false;
    }
    Game::Override(std::move(game));
    if (callback) callback();
    return true;
}

const std::string& PersistanceControl::lastBrokenPath() {
    return State().brokenPath;
}

void PersistanceControl::ResetForTests() {
    State() = PersistState{};
    cloudSave = nullptr;
    cloudLoad = nullptr;
}

}  // namespace zem
