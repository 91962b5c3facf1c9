// A grid cell of the level generator's path search (LevelGeneratorControl).
#pragma once

#include "engine/core/Math.h"

namespace zem {

struct Tile {
    int x = 0;
    int y = 0;
    Tile* prev = nullptr;  // the tile it was reached from
    Vector2 vec2Pos;

    Tile(int Px, int Py) : x(Px), y(Py), vec2Pos(static_cast<float>(Px), static_cast<float>(Py)) {}
};

}  // namespace zem
