/*
 * Reads, writes, moves and lists files through POSIX calls, reporting failures as a return value
 * plus an optional message. A write goes to a new temporary file beside the target, which is
 * flushed, closed and renamed over it, and then the folder is flushed; the order of these steps is
 * what makes the replacement atomic and durable. The small wrappers at the top ask FileFaults
 * before the real call and set errno to EIO for an injected fault, so callers handle both kinds of
 * failure alike. RemoveStaleTemporaries recognises leftovers by the same name pattern that
 * TemporaryName produces.
 */
#include "engine/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "engine/io/FileFaults.h"

namespace zem {
namespace {

// A write is flushed only when both this switch and its own `durable` argument are true.
bool g_syncToDisk = true;

constexpr const char* kTemporaryMark = ".tmp-";
constexpr const char kTemporaryChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTemporaryLength = 10;

// Temporary names: a suffix no other writer (another process of the game, a file a shared
// folder brought along, a planted link) can have taken, since the file is created exclusively.
std::string TemporaryName(const std::string& path) {
    // Seeded once per process; later names come from the same generator, so a retry after a name
    // clash gets a different suffix.
    static std::mt19937_64 gen = [] {
        std::random_device rd;
        return std::mt19937_64((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                               static_cast<uint64_t>(::getpid()));
    }();
    std::string name = path + kTemporaryMark;
    uint64_t v = gen();
    // One 64-bit number is enough for the whole suffix: each round takes a base-36 digit, and
    // 36^10 is well below 2^64. The divisor must equal the number of characters in
    // kTemporaryChars.
    for (int i = 0; i < kTemporaryLength; ++i, v /= 36) name += kTemporaryChars[v % 36];
    return name;
}

// Must stay in step with TemporaryName, because a match makes a file eligible for deletion. For
// "save.tmp-abcde01234" the mark is at 4, the suffix starts at 9 and the remaining 10 characters
// fit. A name with nothing before the mark is rejected.
bool IsTemporaryName(const std::string& name) {
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    const size_t start = mark + std::strlen(kTemporaryMark);
    if (name.size() - start != static_cast<size_t>(kTemporaryLength)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

std::string ErrnoText(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Each wrapper consults the fault hooks first; an injected fault looks like an I/O error.
int OpenFile(const std::string& path, int flags, mode_t mode) {
    if (FileFaults::ShouldFail(FileFaults::Op::Open)) {
        errno = EIO;
        return -1;
    }
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

// Writes everything or fails; an injected fault leaves a torn write behind (half the data),
// as a real crash or a full disk can.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        if (FileFaults::ShouldFail(FileFaults::Op::Write)) {
            // With 100 bytes left, 50 are written before the failure is reported. In crash mode
            // ShouldFail has already set crashed(), so nothing more reaches the file; a single
            // byte has no half to write.
            if (!FileFaults::crashed() && size > 1) {
                ssize_t ignored = ::write(fd, data, size / 2);
                (void)ignored;
            }
            errno = EIO;
            return false;
        }
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may accept fewer bytes than asked for, so the loop carries on with the rest.
        // Empty data never enters the loop and counts no Write call.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFd(int fd) {
    if (FileFaults::ShouldFail(FileFaults::Op::Flush)) {
        errno = EIO;
        return false;
    }
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool CloseFd(int fd) {
    if (FileFaults::ShouldFail(FileFaults::Op::Close)) {
        ::close(fd);  // the descriptor must not leak even when the failure is injected
        errno = EIO;
        return false;
    }
    // An interrupted close is not retried: on Linux the descriptor is already released, and a
    // second close could hit one that another thread has just opened.
    return ::close(fd) == 0 || errno == EINTR;
}

bool RenameFile(const std::string& from, const std::string& to) {
    if (FileFaults::ShouldFail(FileFaults::Op::Rename)) {
        errno = EIO;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// A rename changes the folder, not the file, so the folder needs its own fsync before the new name
// is sure to survive a power cut.
bool SyncDirectory(const std::string& dir) {
    if (FileFaults::ShouldFail(FileFaults::Op::SyncDirectory)) {
        errno = EIO;
        return false;
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // Some file systems cannot sync a directory; the rename itself has happened.
        ok = errno == EINVAL || errno == EROFS;
        break;
    }
    ::close(fd);
    return ok;
}

}  // namespace

// Uses lstat, so a symbolic link counts as existing even when its target is gone; IsDirectory
// follows links instead.
bool Files::Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool Files::IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const std::string& path, std::string* error,
                                                        size_t maxBytes, ReadFailure* failure) {
    auto failed = [&](ReadFailure why, std::string text) {
        if (failure) *failure = why;
        SetError(error, std::move(text));
        return std::nullopt;
    };
    // Reset first, so that after a success the caller does not see a reason left over from an
    // earlier read.
    if (failure) *failure = ReadFailure::None;
    if (FileFaults::ShouldFail(FileFaults::Op::Read))
        return failed(ReadFailure::CannotRead, ErrnoText("cannot read", path, EIO));
    // Without blocking: a FIFO (or a device) would wait for a writer forever. What it is, is
    // asked of the open descriptor, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, because the calls made while building the message may change errno.
        const int err = errno;
        return failed(err == ENOENT ? ReadFailure::Missing : ReadFailure::CannotRead,
                      ErrnoText("cannot open", path, err));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return failed(ReadFailure::CannotRead, ErrnoText("cannot read", path, err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(ReadFailure::NotRegularFile, path + " is not a regular file");
    }
    // A first check that avoids reading a file known to be too big. The size is only a hint, as
    // the file may grow or, as under /proc, report 0 while having content, so the loop below reads
    // to the end and checks again.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return failed(ReadFailure::TooLarge,
                      path + " is too large (" + std::to_string(st.st_size) + " bytes)");
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[16384];
    for (;;) {
        // Never more than one byte past the cap: enough to see that the file grew beyond it.
        const size_t room = maxBytes - out.size();
        // With a cap of 10 and 10 bytes read, room is 0 and one more byte is asked for: getting it
        // proves the file is too large, getting none means it fits exactly. The + 1 cannot
        // overflow, since it applies only when room is smaller than the buffer.
        const size_t want = room < sizeof buf ? room + 1 : sizeof buf;
        ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return failed(ReadFailure::CannotRead, ErrnoText("cannot read", path, err));
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > maxBytes) {  // grew while we read
            ::close(fd);
            return failed(ReadFailure::TooLarge, path + " is too large");
        }
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
}

std::optional<std::string> Files::ReadAllText(const std::string& path, std::string* error,
                                              size_t maxBytes, ReadFailure* failure) {
    auto bytes = ReadAllBytes(path, error, maxBytes, failure);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAllBytes(const std::string& path, std::span<const uint8_t> data,
                          std::string* error, bool durable) {
    const bool sync = durable && g_syncToDisk;
    // The temporary file is always a new one, never an existing file or a link someone put
    // where it would go (O_EXCL does not follow a final symlink; O_NOFOLLOW says so twice).
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = TemporaryName(path);
        fd = OpenFile(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        // Only a name already taken is worth another attempt; any other error would most likely
        // repeat, so it is reported straight away.
        if (fd < 0 && errno != EEXIST) break;
    }
    // Messages name the target, not the random temporary name: the same cause reads the same.
    const std::string tmpOf = "the temporary file of " + path;
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create", tmpOf, errno));
        return false;
    }
    // Shared exit for the steps up to the rename. `err` is passed in by value because close and
    // unlink may overwrite errno before the message is built.
    auto fail = [&](const char* what, int err, bool closeFd) {
        if (closeFd) ::close(fd);
        // After a simulated crash nothing may run any more, cleanup included.
        if (!FileFaults::crashed()) ::unlink(tmp.c_str());
        SetError(error, ErrnoText(what, tmpOf, err));
        return false;
    };
    if (!WriteFully(fd, data.data(), data.size())) return fail("cannot write", errno, true);
    // The data must be on disk before the rename; otherwise a power cut could leave the new name
    // pointing to missing or partial content.
    if (sync && !SyncFd(fd)) return fail("cannot flush", errno, true);
    // CloseFd has given up the descriptor even when it fails, so from here on `fail` must not
    // close it again.
    if (!CloseFd(fd)) return fail("cannot close", errno, false);
    if (!RenameFile(tmp, path)) return fail("cannot rename", errno, false);
    // The rename has consumed the temporary file, so there is nothing to remove and `fail` is not
    // used.
    if (sync && !SyncDirectory(DirectoryOf(path))) {
        SetError(error, ErrnoText("cannot flush directory of", path, errno));
        return false;
    }
    return true;
}

bool Files::WriteAllText(const std::string& path, std::string_view text, std::string* error,
                         bool durable) {
    return WriteAllBytes(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        error, durable);
}

bool Files::CreateDirectories(const std::string& path, std::string* error) {
    if (path.empty()) {
        SetError(error, "empty path");
        return false;
    }
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: "/a/b" yields "/a" and then "/a/b".
        // When no slash is left, substr takes the whole path and the loop ends.
        size_t next = path.find('/', pos + 1);
        partial = path.substr(0, next);
        pos = next;
        if (partial.empty() || partial == "/") continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            SetError(error, ErrnoText("cannot create", partial, errno));
            return false;
        }
    }
    // EEXIST was accepted above for whatever bears the name, so a plain file at the end of the
    // path is caught here.
    if (!IsDirectory(path)) {
        SetError(error, path + " is not a directory");
        return false;
    }
    return true;
}

bool Files::CreateOwnDirectory(const std::string& base, const std::string& name,
                               std::string* error) {
    // Any ".." is refused, even inside a longer part such as "a..b", so the name cannot climb out
    // of `base`.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) {
        SetError(error, "bad folder name '" + name + "'");
        return false;
    }
    std::string path = base;
    size_t pos = 0;
    // For "saves/slot1" the parts start at 0 and 6; pos then becomes 12, past the length of 11,
    // and the loop ends. `base` itself is not created and must exist.
    while (pos <= name.size()) {
        size_t slash = name.find('/', pos);
        if (slash == std::string::npos) slash = name.size();
        path += "/" + name.substr(pos, slash - pos);
        pos = slash + 1;
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            SetError(error, ErrnoText("cannot create", path, errno));
            return false;
        }
        // mkdir also reports EEXIST for a link or a plain file, so each level is checked with
        // lstat before the next one is created below it.
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            SetError(error, ErrnoText("cannot create", path, errno));
            return false;
        }
        if (S_ISLNK(st.st_mode)) {
            SetError(error,
                     path + " is a symbolic link; the game writes only into its own folders");
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            SetError(error, path + " is not a directory");
            return false;
        }
    }
    return true;
}

bool Files::IsSymlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int Files::RemoveStaleTemporaries(const std::string& dir, long olderThanSeconds) {
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    const time_t now = ::time(nullptr);
    int removed = 0;
    for (const std::string& name : List(dir)) {
        if (!IsTemporaryName(name)) continue;
        struct stat st;
        // Not through a link, and only files: what a write of ours leaves behind.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // With a limit of 60, a file written 60 seconds ago stays and one written 61 seconds ago
        // goes. A modification time in the future gives a negative age and is kept when the limit
        // is not negative.
        if (now - st.st_mtime <= olderThanSeconds) continue;
        if (::unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
    }
    ::close(dirFd);
    return removed;
}

std::vector<std::string> Files::List(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
    // readdir gives no guaranteed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool Files::MoveNoReplace(const std::string& from, const std::string& to, std::string* error) {
    if (FileFaults::ShouldFail(FileFaults::Op::Rename)) {
        SetError(error, ErrnoText("cannot move", from, EIO));
        return false;
    }
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the file system or the kernel lacks the no-replace rename, so the
    // fallbacks below are tried. Anything else, such as EEXIST for a taken target, is final.
    if (errno != EINVAL && errno != ENOSYS) {
        SetError(error, ErrnoText("cannot move", from, errno));
        return false;
    }
#endif
    // No atomic no-replace on this file system: a hard link fails on an existing target.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    // link can also fail for reasons unrelated to the target, for example on a directory or a file
    // system without hard links. The target is therefore looked up as well before falling back to
    // rename, which can replace an existing file.
    if (errno == EEXIST || Exists(to)) {
        SetError(error, ErrnoText("cannot move", from, EEXIST));
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    SetError(error, ErrnoText("cannot move", from, errno));
    return false;
}

// Purely textual: "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result is
// never empty.
std::string Files::DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void Files::SetSyncToDisk(bool sync) {
    g_syncToDisk = sync;
}

bool Files::syncToDisk() {
    return g_syncToDisk;
}

}  // namespace zem
