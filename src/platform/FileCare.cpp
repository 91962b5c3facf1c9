/*
 * Reads files whole with a size limit and sets broken ones aside under a new name, for folders
 * whose contents other programs may change. Symbolic links, FIFOs and other special files are
 * refused, and failures are told apart by whether the contents are unknown or simply not
 * acceptable.
 */
#include "platform/FileCare.h"

#include "engine/io/FileFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/io/Files.h"

namespace zem::filecare {
namespace {

std::string UtcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

// lstat looks at the link itself, so a link to a regular file gives false, as does a missing path.
bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path, size_t maxBytes,
                                                    std::string* error, bool* cannotRead) {
    if (cannotRead) *cannotRead = false;
    auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // For failures that say nothing about the contents, such as a refused permission or an I/O
    // error: cannotRead tells the caller not to treat the file as missing or bad. A missing file,
    // a link or an oversized file goes through plain `fail`.
    auto unreadable = [&](std::string why) {
        if (cannotRead) *cannotRead = true;
        return fail(std::move(why));
    };
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) return fail(FileName(path) + " is a symbolic link");
        const std::string why = "cannot open " + FileName(path) + ": " + std::strerror(err);
        return err == ENOENT ? fail(why) : unreadable(why);
    }
    struct stat st;
    // Asks the open descriptor and not the path, so the check holds for the very file that is
    // read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileName(path) + " is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(FileName(path) + " is too large (" + std::to_string(st.st_size) + " bytes)");
    }
    if (FileFaults::ShouldFail(FileFaults::Op::Read)) {
        ::close(fd);
        return unreadable("cannot read " + FileName(path) + ": " + std::strerror(EIO));
    }
    std::vector<uint8_t> out(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // Reads until end of file rather than trusting st_size. For a 10-byte file the first read
    // fills the buffer, which grows to 4106; the next read returns 0 and the resize after the loop
    // trims it to 10. An empty file gives an empty vector, not a failure.
    for (;;) {
        // Room beyond the size seen, to notice a file that grew meanwhile.
        if (got == out.size()) out.resize(got + 4096);
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return unreadable("cannot read " + FileName(path) + ": " + std::strerror(err));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > maxBytes) {
            ::close(fd);
            return fail(FileName(path) + " is too large");
        }
    }
    ::close(fd);
    out.resize(got);
    return out;
}

bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    const std::string base = path + ".broken-" + UtcStamp();
    // Names are tried as base, base-2, base-3 and so on, since the stamp counts whole seconds and
    // two moves may share one.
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

}  // namespace zem::filecare
