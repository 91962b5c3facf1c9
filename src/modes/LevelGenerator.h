// The small-grid level generator: it enumerates every layout of a grid of levelSize cells that
// keeps to the per-type limits and holds a start and a target far enough apart, then builds
// one of them, chosen at random, under its "LevelHolder". Cell (x, y) becomes (x, 0, y).
#pragma once

#include <map>
#include <vector>

#include "engine/core/Core.h"
#include "modes/CubeType.h"
#include "modes/GridPos.h"

namespace zem {

class LevelGenerator : public Component {
    ZEM_COMPONENT(LevelGenerator)
  public:
    using Grid = std::vector<std::vector<CubeType>>;  // [x][y]

    // ---- scene settings
    Vector2 levelSize{3, 3};          // columns, rows (whole numbers)
    std::vector<CubeType> cubeTypes;  // tried for every cell, in this order
    Handle<GameObject> startTemplate, targetTemplate, redTemplate, blueTemplate, defaultTemplate;

    // ---- state
    std::vector<Grid> allLevels;
    std::map<CubeType, int> maxCubes;
    std::map<CubeType, int> usedCubes;
    GridPos startPos, targetPos;
    Handle<GameObject> LevelHolder;

    // At most DEFAULT 3, EMPTY 5, RED 3, BLUE 1, START 1, TARGET 1 of each type.
    static std::map<CubeType, int> DefaultLimits();

    int Columns() const { return static_cast<int>(levelSize.x); }
    int Rows() const { return static_cast<int>(levelSize.y); }
    // Resets the limits, the counts and the placed start and target.
    void ResetSearch();
    // Fills allLevels with every valid layout, depth first from cell (0, 0).
    void EnumerateAll();
    // Builds `grid` under LevelHolder and logs it row by row.
    void BuildLevel(const Grid& grid);

    void Start() override;

  private:
    void Enumerate(GridPos cell, const Grid& grid);
    GameObject* TemplateFor(CubeType t) const;
};

}  // namespace zem
