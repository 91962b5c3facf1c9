// Whole-file helpers. Writes are atomic: a reader sees the old content or the new one, never
// a mix, whatever happens during the write (a temporary file in the same folder is written,
// flushed to disk and renamed over the target, then the folder itself is flushed). The
// temporary file is created exclusively under a random name, never through a symlink.
// Reads never block and take regular files only, up to a size cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

class Files {
  public:
    // Why a read failed: the file is not there, it is there but cannot be read (permission,
    // an I/O error), it is not a regular file, or it is larger than allowed.
    enum class ReadFailure { None, Missing, CannotRead, NotRegularFile, TooLarge };

    static bool Exists(const std::string& path);
    static bool IsDirectory(const std::string& path);
    // nullopt on failure (reason in `error`); files larger than `maxBytes` are refused unread,
    // and so is anything that is not a regular file (a FIFO, a device, a folder).
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path,
                                                            std::string* error = nullptr,
                                                            size_t maxBytes = SIZE_MAX,
                                                            ReadFailure* failure = nullptr);
    static std::optional<std::string> ReadAllText(const std::string& path,
                                                  std::string* error = nullptr,
                                                  size_t maxBytes = SIZE_MAX,
                                                  ReadFailure* failure = nullptr);
    // Atomic replace (see above). On failure the previous file is untouched. A write that need
    // not survive a power cut (`durable` false) still replaces atomically but skips the flushes.
    static bool WriteAllBytes(const std::string& path, std::span<const uint8_t> data,
                              std::string* error = nullptr, bool durable = true);
    static bool WriteAllText(const std::string& path, std::string_view text,
                             std::string* error = nullptr, bool durable = true);
    // mkdir -p.
    static bool CreateDirectories(const std::string& path, std::string* error = nullptr);
    // base/name (name may hold several levels) made sure of as real folders of the game's own:
    // a part that is a symbolic link is refused, so nothing written below it lands elsewhere.
    static bool CreateOwnDirectory(const std::string& base, const std::string& name,
                                   std::string* error = nullptr);
    static bool IsSymlink(const std::string& path);
    // Removes the temporary files atomic writes left in `dir` when the program was killed
    // mid-write (`<name>.tmp-<10 characters>`, regular files only, last written more than
    // `olderThanSeconds` ago: a write under way is never touched). Returns how many went.
    static int RemoveStaleTemporaries(const std::string& dir, long olderThanSeconds);
    // Entry names in a directory (no "." or ".."), sorted; empty if it cannot be read.
    static std::vector<std::string> List(const std::string& dir);
    // rename(2), through the fault hooks; never replaces an existing target.
    static bool MoveNoReplace(const std::string& from, const std::string& to,
                              std::string* error = nullptr);
    // The folder part of a path ("." for a bare name).
    static std::string DirectoryOf(const std::string& path);

    // Flushing to the disk can be switched off for timing runs; on by default.
    static void SetSyncToDisk(bool sync);
    static bool syncToDisk();
};

}  // namespace zem
