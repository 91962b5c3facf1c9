// The shortest walk from a level's start to its final field, for checking star limits.
#pragma once

#include <optional>

#include "scenes/LevelFile.h"

namespace zem::scenes {

// Steps of the shortest walk over plain fields (blocks stand in the way), or nullopt when the
// final field cannot be reached.
std::optional<int> ShortestSolution(const LevelData& level);

}  // namespace zem::scenes
