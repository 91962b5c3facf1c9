// Command-line options of the program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zem::app {

struct Options {
    bool help = false;
    bool paths = false;  // print where the game keeps its files and exit
    bool headless = false;
    int frames = -1;                 // stop after this many frames (-1: run until quit)
    float frameTime = 1.0f / 60.0f;  // headless frame time
    bool fixedFrameTime = false;     // windowed frames advance by frameTime, not real time
    std::string scene;               // name, build index or level file path
    std::string script;              // input script file
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string cloudDir;
    std::string dumpFile;        // state dump at the end
    std::string screenshotFile;  // screenshot at the end (windowed only)
    int screenshotScale = 1;
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool vsync = true;
    bool quiet = false;
    bool offline = false;  // the game service fails every request
    std::string lang;
    bool stats = false;         // print one STATS line of frame times on exit
    int statsAfter = 0;         // frames left out of it at the start
    bool peerWorkload = false;  // run the peer workload instead of the game
    bool windowSet = false;     // --window was given
    std::string dumpSave;       // print a save file as JSON and exit
    std::string writeSave;      // write a save file from JSON on stdin and exit
};

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string HelpText();

}  // namespace zem::app
