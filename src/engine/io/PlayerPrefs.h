// Platform key-value preferences: int values, kept in memory and written on Save() to a small
// text file in the data directory (atomically). Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace zem {

class PlayerPrefs {
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // False (with a log line) if the file could not be written; memory keeps the values.
    static bool Save();
    // <data dir>/prefs.txt
    static std::string FilePath();
    // Forgets unsaved changes and reads the file again on next use.
    static void Reload();
};

}  // namespace zem
