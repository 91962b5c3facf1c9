// Where the program keeps its data: the per-user writable data directory and the read-only
// asset directories.
#pragma once

#include <string>

namespace zem {

class Paths {
  public:
    // Overrides the data directory (the app's --data-dir); an empty path restores the default.
    static void SetDataDir(const std::string& path);
    // The per-user data directory, created (with its parents) on first use:
    // $XDG_DATA_HOME/zem, else ~/.local/share/zem, unless overridden.
    static std::string DataDir();
    // The default location, without creating it.
    static std::string DefaultDataDir();
    // Read-only assets: $ZEM_ASSETS_DIR if set, else an installed game's <prefix>/share/zem/
    // assets (the program being <prefix>/bin/zem), else the source tree's assets folder.
    static std::string AssetsDir();
    // Build outputs (sounds, music, video): $ZEM_GENERATED_ASSETS_DIR if set, else an
    // installed game's <prefix>/share/zem/generated, else the build tree's folder.
    static std::string GeneratedAssetsDir();
    // <data dir>/zem.log
    static std::string LogFile();
    // Sends the log to <data dir>/zem.log as well.
    static void OpenLogFile();
};

}  // namespace zem
