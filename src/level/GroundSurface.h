// The surface far below the board that falling things land on: calm water ("WaterSurface") or
// sand ("DesertSurface"). Particle debris collides with it and the terraformer's blocks sink
// into the water. A level has at most one; the first family that asks for it makes it.
#pragma once

#include "engine/core/Core.h"
#include "level/TileKinds.h"

namespace zem::scenes {

enum class GroundSurface { Water, Sand };

inline constexpr float kGroundSurfaceDepth = -3.0f;  // y of the surface

// Sand under the yellow (desert) levels, water under all others and under every level with a
// tile that needs water (TileKind::needsWater: terraformer blocks sink).
GroundSurface GroundSurfaceFor(const LevelData& level);

// The level's surface plane, made under the whole board (with a wide margin) unless a plane
// tagged "WaterSurface" or "DesertSurface" is there already; returns the one there is.
GameObject* EnsureGroundSurface(BuiltBoard& board, GroundSurface kind);

}  // namespace zem::scenes
