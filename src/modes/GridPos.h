// A cell cursor on a grid of maxX columns and maxY rows, walked in row order.
#pragma once

namespace zem {

struct GridPos {
    int x = 0, y = 0;
    int maxX = 0, maxY = 0;

    GridPos() = default;
    GridPos(int pX, int pY, int pMaxX, int pMaxY) : x(pX), y(pY), maxX(pMaxX), maxY(pMaxY) {}

    // Whether a cell follows this one in row order.
    bool HasNextPos() const { return x + 1 < maxX || y + 1 < maxY; }
    // The next cell in row order (along the row, then the first cell of the next row).
    GridPos NextPos() const {
        if (x + 1 < maxX) return {x + 1, y, maxX, maxY};
        return {0, y + 1, maxX, maxY};
    }
    // Far enough apart for a start and a target: more than 2 cells in x or in y.
    bool ValidDistance(const GridPos& otherPos) const {
        const int dx = x - otherPos.x, dy = y - otherPos.y;
        return dx > 2 || dx < -2 || dy > 2 || dy < -2;
    }
};

}  // namespace zem
