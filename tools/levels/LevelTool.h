// zem-level: the level tool for designers. Every command reads level files with the game's own
// loader and plays them with the game's own solver.
//
//   zem-level check FILE...            loader errors and design warnings, compiler style
//   zem-level solve FILE...            a shortest solution as grid steps
//   zem-level stats FILE|DIR... [--markdown] [--check FILE]
//                                      the table of levels (and whether FILE holds it)
//   zem-level render FILE -o PNG       a top view with a shortest solution drawn on it
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zem::levels {

// Runs one command; the exit code: 0 fine, 1 errors found (or a stale table), 2 bad usage.
int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string LevelToolUsage();

}  // namespace zem::levels
