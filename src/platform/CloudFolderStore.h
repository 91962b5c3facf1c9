// The desktop key-value cloud store: a folder (possibly kept in sync between machines by a
// file-sync tool) in which every installation keeps one file of the keys it wrote, so no two
// installations ever write the same file. The store's value of a key is the newest entry of
// all files; removals are kept as entries too, so they win over older values.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

class CloudFolderStore {
  public:
    // Entries live in <folder>/keyvalue/<installationId>.kv. The keyvalue folder is the
    // game's own: a symlink in its place is refused, never written through. With `ownParent`
    // (the data folder, for the default cloud folder inside it) the cloud folder itself is held
    // to the same rule; a folder the player chose may be a link.
    CloudFolderStore(std::string folder, std::string installationId, std::string ownParent = {});

    // Record a value (or a removal) under this installation and write its file atomically.
    // False (reason in `error`) if the file could not be written; memory keeps the change and
    // the next successful write carries it.
    bool Put(std::string_view key, std::string_view value, std::string* error = nullptr);
    bool Remove(std::string_view key, std::string* error = nullptr);

    // Reads the other installations' files and returns, as "key;value" messages, every key
    // whose newest value was written elsewhere and has not been returned before.
    std::vector<std::string> TakeChanges();

    // True if another installation's file changed since the last call (the first call: if
    // there is any). Looks at the folder only; reads no file.
    bool OthersChanged();

    // The store's current value of a key, as far as this installation knows it.
    std::optional<std::string> Get(std::string_view key) const;

    const std::string& folder() const { return folder_; }
    const std::string& installationId() const { return id_; }
    std::string OwnFilePath() const;

    // Milliseconds since the epoch; tests set a fake clock.
    void SetClock(std::function<uint64_t()> clock) { clock_ = std::move(clock); }

    // A stable id for the installation that keeps its data in `dataDir`, created on first use.
    static std::string InstallationIdFor(const std::string& dataDir);

    struct Entry {
        uint64_t stamp = 0;
        std::string origin;
        bool removed = false;
        std::string value;
        bool NewerThan(const Entry& o) const {
            return stamp != o.stamp ? stamp > o.stamp : origin > o.origin;
        }
    };

  private:
    void LoadOwn();
    bool WriteOwn(std::string* error);
    uint64_t NextStamp();
    // Entries of one installation file; bad lines are skipped (and reported once per file).
    std::map<std::string, Entry, std::less<>> ReadFile(const std::string& path,
                                                       const std::string& origin,
                                                       bool* cannotRead = nullptr);

    // Makes sure of <folder>/keyvalue as a real folder; false (reason in `error`) otherwise.
    bool OwnKeyValueFolder(std::string* error) const;

    std::string folder_;
    std::string id_;
    std::string ownParent_;
    bool loaded_ = false;
    bool ownKept_ = false;  // our file is there but could not be read: never written over
    std::map<std::string, Entry, std::less<>> own_;
    std::map<std::string, Entry, std::less<>> remote_;  // newest seen entry per key
    std::map<std::string, std::pair<uint64_t, std::string>, std::less<>> delivered_;
    std::set<std::string> reportedFiles_;
    std::string othersSignature_;
    uint64_t lastStamp_ = 0;
    std::function<uint64_t()> clock_;
};

}  // namespace zem
