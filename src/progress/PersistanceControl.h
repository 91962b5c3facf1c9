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

    // The record's bytes in the save-file format, handed with `callback` to the game
    // service's cloud save (cloudSave).
    static void SaveToGoogleCloud(Game& game, std::function<void()> callback);
    // Installs a record fetched from the cloud saved game with Override, then calls
    // `callback`. The bytes are read and checked first: what is not one readable record (a
    // damaged copy, another program's data, an empty saved game) is refused with a log line
    // and a notice, the live record and the save file stay as they are and `callback` is not
    // called. Returns whether the record was installed.
    static bool LoadFromCloud(std::span<const uint8_t> cloudSaveGame,
                              const std::function<void()>& callback);
    // The game service's side of the cloud saved game, set while it runs.
    static std::function<void(std::vector<uint8_t>, std::function<void()>)> cloudSave;
    static std::function<void(std::function<void()>)> cloudLoad;

    // Where the last unreadable save was moved to ("" if none this session).
    static const std::string& lastBrokenPath();
    static void ResetForTests();
};

}  // namespace zem
