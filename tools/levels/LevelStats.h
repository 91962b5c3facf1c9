// What a level is like to play, found by walking every world the solver can reach from its
// start: the shortest solution and how many there are, how many worlds can be reached and how
// many of them are dead ends, which fields and tiles play a part. For the level tool
// (zem-level) and the shipped-level checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "level/LevelFile.h"
#include "level/LevelSolver.h"

namespace zem::levels {

struct LevelStats {
    bool solved = false;
    scenes::SolverWalk walk;    // a shortest solution (when solved)
    uint64_t shortestWays = 0;  // distinct swipe sequences of that length (saturates)
    size_t reachable = 0;       // distinct worlds reachable from the start
    size_t dead = 0;            // of them, those from which the final field cannot be reached
    bool complete = true;       // false when the walk gave up at the limit of worlds
    std::map<std::string, int> tiles;  // tile token -> how many the board has
    // Places of the file (x, z) the character never stands on in any reachable world.
    std::vector<scenes::GridPos> fieldsNeverReached;
    // Tiles of the file no solution touches (stands on, or changes).
    std::vector<scenes::GridPos> tilesNeverTouched;
    // Steps the solver does not play (not taken): how many were met and the first of them.
    size_t unmodelled = 0;
    std::string firstUnmodelled;
    // Whether one of them starts from a world before the shortest solution's length, where it
    // might have led to a shorter one.
    bool unmodelledMayMatter = false;
};

struct StatsOptions {
    size_t maxWorlds = 2'000'000;
};

LevelStats AnalyzeLevel(const scenes::LevelData& level, const StatsOptions& options = {});

// "X×2 P1×2 T" — the tiles of the board in registration order.
std::string TilesUsed(const LevelStats& stats);

}  // namespace zem::levels
