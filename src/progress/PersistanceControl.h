// Reads and writes the save file, <data dir>/savegame.gd. Writing replaces the file atomically;
// a damaged file is moved aside (never deleted) and play starts from the first-run record; a
// file that cannot be read at all (permission, an I/O error) is left as it is and never written
// over, and the session plays on in memory. The player is told each of these on screen, and
// when saving fails (once per cause; every flush tries again).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/io/Files.h"

namespace zem {

class Game;

class PersistanceControl {
  public:
    // False if the file could not be written (the log says why; the previous file is intact).
    static bool Save(const Game& game);
    // The record in the save file, or the first-run record when there is none (no file is
    // created) or it cannot be read (it is kept as savegame.gd.broken-<UTC time>).
    static std::unique_ptr<Game> Load();

    static std::string SavePath();
    // The record in `path`, or nullptr with the reason; touches nothing.
    static std::unique_ptr<Game> ReadFile(const std::string& path, std::string& error,
                                          Files::ReadFailure* failure = nullptr);
    static bool WriteFile(const std::string& path, const Game& game, std::string& error);

    // The cloud saved game: the record in the save file's format, handed with `callback` to
    // the game service; and bytes fetched from it installed as the live record (written at
    // once), then `callback`. Bytes that do not read leave everything as it was (logged).
    static void SaveToGoogleCloud(const Game& game, std::function<void()> callback);
    static bool LoadFromCloud(std::span<const uint8_t> cloudSaveGame,
                              std::function<void()> callback);

    // Where the last unreadable save was moved to ("" if none this session).
    static const std::string& lastBrokenPath();
    static void ResetForTests();
};

}  // namespace zem
