// The platform log: one line per call, to stderr (unless quiet) and to a log file.
// Tests can read back what was written since start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zem {

class Log {
  public:
    static void Write(std::string_view line);
    // Opens (appends to) a log file; lines written before are copied into it.
    static void SetFile(const std::string& path);
    static void SetQuiet(bool quiet);
    // Every line since start (or since Clear), in order.
    static std::vector<std::string> Lines();
    static bool Contains(std::string_view fragment);
    static void Clear();
};

}  // namespace zem
