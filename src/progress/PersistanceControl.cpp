#include "progress/PersistanceControl.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "platform/GameService.h"
#include "progress/Game.h"
#include "progress/SaveFormat.h"

namespace zem {
namespace {

struct PersistState {
    std::string brokenPath;
    // Set when an unreadable save could not be moved aside: overwriting it would lose it.
    std::string protectedPath;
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

}  // namespace

std::string PersistanceControl::SavePath() {
    return Paths::DataDir() + "/savegame.gd";
}

std::unique_ptr<Game> PersistanceControl::ReadFile(const std::string& path, std::string& error) {
    auto bytes = Files::ReadAllBytes(path, &error, SaveFormat::kMaxFileBytes);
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
    if (WriteFile(path, game, error)) return true;
    Log::Write("Save failed: " + error);
    return false;
}

std::unique_ptr<Game> PersistanceControl::Load() {
    const std::string path = SavePath();
    if (!Files::Exists(path)) return Game::FirstRun();
    std::string error;
    if (auto game = ReadFile(path, error)) return game;

    std::string movedTo, moveError;
    if (MoveAside(path, movedTo, moveError)) {
        State().brokenPath = movedTo;
        Log::Write("Save file " + FileName(path) + " could not be read (" + error + "); kept as " +
                   FileName(movedTo) + "; starting with a new record");
    } else {
        State().protectedPath = path;
        Log::Write("Save file " + FileName(path) + " could not be read (" + error +
                   ") nor moved aside (" + moveError +
                   "); it is left untouched and progress is not saved this session");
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
        GameService::Get().ShowNotice(
            "CLOUD SAVE NOT LOADED",
            cloudSaveGame.empty() ? "Nothing saved in the cloud yet" : "The saved game is damaged");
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
