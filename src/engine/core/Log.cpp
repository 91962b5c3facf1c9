#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace zem {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::FILE* file = nullptr;
    bool quiet = false;
};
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
        std::fflush(s.file);
    }
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) return;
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
    State().lines.clear();
}

}  // namespace zem
