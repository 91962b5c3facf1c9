// The desktop game service's saved games, kept in the cloud folder. Every installation writes
// its own copy of a saved game, <cloud>/savedgames/<name>.<installation>.save, written
// atomically; opening a saved game picks one of the readable copies by the conflict strategy
// (the longest played time, say), the way a real service resolves two devices' conflicting
// snapshots.
//
// A copy is one file: a short text header (name, played time, description, time of writing,
// size and CRC-32 of the data) and then the data, so a copy is never half of one write and
// half of another, and damage (a cut-off or altered copy) is told apart from a valid one.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/GameService.h"

namespace zem {

class CloudSavedGames {
  public:
    CloudSavedGames(std::string cloudDir, std::string installationId);

    // Letters, digits, '_' and '-', at most 64.
    static bool IsValidName(const std::string& name);

    // The copy the strategy picks among the readable copies of `name`, or, when there is none,
    // the metadata of a new saved game (no source, nothing played). A damaged copy of this
    // installation is moved aside; the others' are skipped with a log line.
    std::optional<SavedGameMetadata> Open(const std::string& name,
                                          ConflictResolutionStrategy strategy, std::string& error);
    // The data of the opened copy, checked again (it may have changed since it was opened).
    bool Read(const SavedGameMetadata& game, std::vector<uint8_t>& data, std::string& error);
    // Writes this installation's copy of the opened saved game and returns its metadata.
    std::optional<SavedGameMetadata> Commit(const SavedGameMetadata& game,
                                            const SavedGameMetadataUpdate& update,
                                            std::span<const uint8_t> data, uint64_t nowMs,
                                            std::string& error);

    std::string folder() const;
    std::string CopyPath(const std::string& name, const std::string& installation) const;

    // The container format, for tests and tools.
    static std::vector<uint8_t> Encode(const SavedGameMetadata& meta,
                                       std::span<const uint8_t> data);
    static bool Decode(std::span<const uint8_t> file, SavedGameMetadata& meta,
                       std::vector<uint8_t>& data, std::string& why);
    static constexpr size_t kMaxDataBytes = 4u << 20;

  private:
    std::string cloudDir_;
    std::string id_;
    std::set<std::string> reported_;
};

}  // namespace zem
