// The record's side of the cloud saved game: the bytes are those of the save file.
#include "engine/core/Log.h"
#include "progress/Game.h"
#include "progress/PersistanceControl.h"
#include "progress/SaveFormat.h"
#include "services/GameCenterServices.h"

namespace zem {

void Game::SaveToGoogleCloud(std::function<void()> callback) {
    // `Game::Get()` loads the live record if nothing has asked for it yet, so a save can be the
    // first use of it.
    PersistanceControl::SaveToGoogleCloud(*Game::Get(), std::move(callback));
}

void Game::LoadFromGoogleCloud(std::function<void()> callback) {
    if (GameCenterServices::instance)
        GameCenterServices::instance->LoadGameFromGoogleCloud(std::move(callback));
}

void PersistanceControl::SaveToGoogleCloud(const Game& game, std::function<void()> callback) {
    // Without a running service nothing is written and `callback` is dropped unrun.
    if (!GameCenterServices::instance) return;
    GameCenterServices::instance->SaveGameToGoogleCloud(SaveFormat::Serialize(game),
                                                        std::move(callback));
}

// Parses the whole of `bytes` before touching anything: if they do not parse, the reason is
// logged, the live record stays and `callback` is not run. `Override` comes before `callback`, so
// the callback already sees the new record.
bool PersistanceControl::LoadFromCloud(std::span<const uint8_t> bytes,
                                       std::function<void()> callback) {
    std::string error;
    std::unique_ptr<Game> game = SaveFormat::Deserialize(bytes, error);
    if (!game) {
        Log::Write("Cloud saved game not loaded: " + error);
        return false;
    }
    Game::Override(std::move(game));
    if (callback) callback();
    return true;
}

}  // namespace zem
