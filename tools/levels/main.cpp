// zem-level: checks, solves, tabulates and draws level files (tools/levels/LevelTool.h).
#include <iostream>
#include <string>
#include <vector>

#include "LevelTool.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    zem::Log::SetQuiet(true);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zem::levels::RunLevelTool(args, std::cout, std::cerr);
}
