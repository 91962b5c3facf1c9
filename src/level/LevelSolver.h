// The shortest walk from a level's start to its final field, for checking star limits. Plain
// fields are walked, blocks refuse, the void loses; tiles play by their family's solver rules
// (level/TileKinds.h).
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "level/LevelFile.h"
#include "level/TileKinds.h"

namespace zem::scenes {

// Fewest counted steps to the final field, or nullopt when it cannot be reached.
std::optional<int> ShortestSolution(const LevelData& level);

// A shortest way: the grid steps the player swipes, in order, and the steps they count.
struct SolverWalk {
    std::vector<std::pair<int, int>> moves;  // dx, dz
    int steps = 0;
};
std::optional<SolverWalk> ShortestWalk(const LevelData& level);

// The pieces of the search, for tile families' own tests: the world at the start, one step
// along (dx, dz) (nullopt when refused or lost), and whether the character stands on the
// final field.
SolverWorld StartWorld(const LevelData& level);
std::optional<SolverWorld> SolverStep(const SolverWorld& from, int dx, int dz);
bool SolverWon(const SolverWorld& w);

}  // namespace zem::scenes
