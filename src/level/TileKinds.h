// Tile families plug into levels here. A family registers the board tokens it brings; for each
// token it says which `at` settings the file may give, how the builder makes the tile, how the
// tiles of a level are wired to each other once all are built (portal pairs, barriers and their
// walls), and how the star-limit solver plays a step onto it.
//
// Each family lives in its own folder under src/tiles/ and is listed once in
// RegisterTileFamilies() (src/tiles/TileFamilies.cpp), one line each, so that a level never
// depends on the link order of static libraries. This layer only keeps the registry.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "level/LevelFile.h"

namespace zem::scenes {

using GridPos = std::pair<int, int>;  // x, z

// What the level builder made so far: every field object by grid cell.
struct BuiltBoard {
    const LevelData* level = nullptr;
    Transform* board = nullptr;  // parent of every field
    Color fieldColor;
    std::map<GridPos, GameObject*> fields;
    GameObject* At(int x, int z) const {
        auto it = fields.find({x, z});
        return it == fields.end() ? nullptr : it->second;
    }
};

// The solver's model of a level in play: where the character is, what each cell holds now (the
// token, or absent for void) and any state of its own a family keeps (a string, so that states
// compare and hash). Families change it in their hooks; equal worlds are visited once.
struct SolverWorld {
    int x = 0, z = 0;
    int steps = 0;                             // steps counted so far (what the step counter shows)
    std::map<GridPos, std::string> cells;      // token per non-void cell
    std::map<std::string, std::string> state;  // per-family state, by family name
    const LevelData* level = nullptr;

    const std::string* CellAt(int cx, int cz) const {
        auto it = cells.find({cx, cz});
        return it == cells.end() ? nullptr : &it->second;
    }
    const Cell* Params(int cx, int cz) const { return level ? level->CellAt(cx, cz) : nullptr; }
    std::string Key() const;  // everything but `steps`
};

// How a step ends for the solver.
enum class SolverOutcome {
    Stay,    // the character stands where the hooks left it; go on from there
    Refuse,  // the step cannot be made (nothing changes, no step counted)
    Lose,    // the character is lost (falls off: the level restarts)
};

struct TileKind {
    std::string token;              // as written on the board
    std::string family;             // e.g. "portal"; names the family's solver state
    std::vector<std::string> keys;  // `at` settings it accepts; any other is refused
    // Optional: checks the cell's settings (types, ranges, partners). False with a reason.
    std::function<bool(const LevelData&, const Cell&, std::string& reason)> check;
    // Makes the tile at the cell (the field and what stands on it); returns the field object.
    std::function<GameObject*(BuiltBoard&, const Cell&)> build;
    // Optional: runs once per family after every cell of the level is built.
    std::function<void(BuiltBoard&)> link;
    // Optional: the solver lands on this cell coming along (dx, dz). It may move the character,
    // change cells or its family's state, and count extra steps. Null: a plain field.
    std::function<SolverOutcome(SolverWorld&, int dx, int dz)> land;
    // Optional: the solver leaves this cell (before landing on the next one).
    std::function<void(SolverWorld&, int fromX, int fromZ)> leave;
    // Optional: a hazard that watches the whole board (lasers). In a level holding this token
    // it runs on every step: with `stepped` true as soon as the character stands on the cell it
    // stepped onto (before that cell's `land`), and with `stepped` false once more when `land`
    // took the character elsewhere. Anything but Stay ends the step.
    std::function<SolverOutcome(SolverWorld&, bool stepped)> watch;
    // Optional: runs after every step the character makes, wherever it ends (after the landed
    // cell's own rule), when the level has a tile of this kind. (fromX, fromZ): where the step
    // began. For volumes that notice the character on the cells around them.
    std::function<void(SolverWorld&, int fromX, int fromZ)> moved;
    // False for tokens the character cannot step onto at all (a hop back, like a block).
    bool walkable = true;
    // True for tiles whose pieces sink below the board: a level holding one has water under it
    // whatever its colour (level/GroundSurface.h).
    bool needsWater = false;
};

// Registers every tile family, in a fixed order (the solver runs the board-wide hooks in it).
// Defined by the tile families' layer; the registry calls it once, on first use.
void RegisterTileFamilies();

// Adds a kind; a token registered twice keeps the first (and logs the clash).
void RegisterTileKind(TileKind kind);
// The kind for a board token, or nullptr. Registers every family on first use.
const TileKind* FindTileKind(std::string_view token);
// Every registered kind, in registration order.
const std::vector<TileKind>& TileKindList();

}  // namespace zem::scenes
