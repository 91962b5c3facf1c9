/*
 * Keeps a process-wide list of log lines in memory and mirrors each one to stderr and, once a file
 * is set, to that file. The state sits behind one mutex that each public method takes, so the
 * methods may be called from several threads. Lines written before a file is chosen are held in
 * the list and replayed into it.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace zem {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::FILE* file = nullptr;
    bool quiet = false;
};
// Built on first use, so logging also works from static initialisers in other source files.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.emplace_back(line);
    if (!s.quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed per line so that the file is current even if the process dies straight
        // afterwards.
        std::fflush(s.file);
    }
}

namespace {
// Appends to `path` if it is a regular file (or a character device such as /dev/null): never
// through a symlink, and without waiting for a reader if someone put a FIFO there.
std::FILE* OpenLogFile(const std::string& path, std::string& why) {
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                    0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    // Checks the open descriptor, not the path, so the file tested is the one written to.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        ::close(fd);
        why = "not a regular file";
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

}  // namespace

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried; if that fails, logging goes on without a
    // file.
    if (s.file) std::fclose(s.file);
    std::string why;
    s.file = OpenLogFile(path, why);
    if (!s.file) {
        std::string line = "Log file " + path + " not used: " + why;
        s.lines.push_back(line);
        if (!s.quiet) std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    for (const auto& l : s.lines) {
        std::fwrite(l.data(), 1, l.size(), s.file);
        std::fputc('\n', s.file);
    }
    std::fflush(s.file);
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

std::vector<std::string> Log::Lines() {
    std::lock_guard lock(State().mutex);
    // The copy is made while the lock is held, so callers may iterate it freely.
    return State().lines;
}

bool Log::Contains(std::string_view fragment) {
    std::lock_guard lock(State().mutex);
    for (const auto& l : State().lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard lock(State().mutex);
    // Forgets the lines in memory only; a later SetFile will not replay them.
    State().lines.clear();
}

}  // namespace zem
