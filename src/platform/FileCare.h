// Care for the game's own files: damaged ones are moved aside, never deleted, and files in
// folders shared with other installations (the cloud folder), where anything another machine,
// a sync tool or a person put there may lie, are read only when they are plain files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zem::filecare {

// True if `path` itself (not what a symlink points to) is a regular file.
bool IsRegularFile(const std::string& path);

// The bytes of a regular file of at most `maxBytes`. Never blocks on a FIFO or device and never
// follows a symlink at the last step: those are refused with a reason, as is a larger file.
// `cannotRead` tells a file that is there but could not be read (no permission, an I/O error)
// from one that is missing or is no file of ours: the first must not be written over.
std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path, size_t maxBytes,
                                                    std::string* error, bool* cannotRead = nullptr);

// Moves a damaged file to "<path>.broken-<UTC time>[-n]" (never over an earlier copy), so
// nothing is lost. False with the reason if it could not be moved.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error);

// The last part of a path.
std::string FileName(const std::string& path);

}  // namespace zem::filecare
