// A top view of a level, drawn in software and written as PNG: the board as the file lays it
// out (the far edge at the top), each tile with its token, and a shortest solution as a line
// from the start field with an arrow for each step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/LevelFile.h"
#include "level/LevelSolver.h"

namespace zem::levels {

inline constexpr int kRenderCell = 48;    // pixels per field
inline constexpr int kRenderMargin = 24;  // around the board

// The pixel at the centre of the field (x, z) in a picture of `level`.
void RenderCellCentre(const scenes::LevelData& level, int x, int z, int& px, int& py);

// Draws the level (and `walk`, if given) into RGBA pixels, rows from the top.
std::vector<uint8_t> RenderLevelPixels(const scenes::LevelData& level,
                                       const scenes::SolverWalk* walk, int& width, int& height);

bool RenderLevel(const scenes::LevelData& level, const scenes::SolverWalk* walk,
                 const std::string& pngPath, std::string& error);

}  // namespace zem::levels
