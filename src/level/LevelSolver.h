// The shortest walk from a level's start to its final field, for checking star limits and for
// the player's hint. Plain fields are walked, blocks refuse, the void loses; tiles play by their
// family's solver rules (level/TileKinds.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "level/LevelFile.h"
#include "level/TileKinds.h"

namespace zem::scenes {

// The four grid steps in the order every search tries them: +x, -x, +z, -z.
inline constexpr int kSolverDx[4] = {1, -1, 0, 0};
inline constexpr int kSolverDz[4] = {0, 0, 1, -1};
// A search gives up beyond this many distinct worlds rather than run for minutes on a design
// mistake.
inline constexpr size_t kMaxSolverWorlds = 2'000'000;

// Fewest counted steps to the final field, or nullopt when it cannot be reached.
std::optional<int> ShortestSolution(const LevelData& level);

// A shortest way: the grid steps the player swipes, in order, and the steps they count.
struct SolverWalk {
    std::vector<std::pair<int, int>> moves;  // dx, dz
    int steps = 0;
};
std::optional<SolverWalk> ShortestWalk(const LevelData& level);
// From any world of a level (where the character stands now): the fewest steps still to go.
std::optional<SolverWalk> ShortestWalkFrom(const SolverWorld& start);

// What a search met on its way, besides the answer.
struct SolverSearchInfo {
    size_t worlds = 0;       // distinct worlds seen
    bool gaveUp = false;     // more than kMaxSolverWorlds
    size_t unmodelled = 0;   // steps not taken because the solver does not play them
    std::string firstUnmodelled;  // what the first one was, and where
    int unmodelledSteps = -1;     // steps counted before the nearest of them (-1: none)
};
std::optional<SolverWalk> ShortestWalkFrom(const SolverWorld& start, SolverSearchInfo& info);

// The pieces of the search, for tile families and tools: the world at the start, one step along
// (dx, dz) and whether the character stands on the final field.
SolverWorld StartWorld(const LevelData& level);
// Stay with `next` the world after the step, or why it was not taken (Refuse, Lose, or
// Unmodelled with the reason in next.unmodelled).
SolverOutcome SolverTry(const SolverWorld& from, int dx, int dz, SolverWorld& next);
// The same, nullopt unless it is taken.
std::optional<SolverWorld> SolverStep(const SolverWorld& from, int dx, int dz);
bool SolverWon(const SolverWorld& w);
// The level's hazards look at the character at (w.x, w.z), come there as `sight` says.
SolverOutcome SolverWatch(SolverWorld& w, const SolverSight& sight);

}  // namespace zem::scenes
