// Tile families plug into levels here. A family registers the board tokens it brings; for each
// token it says which `at` settings the file may give, how the builder makes the tile, how the
// tiles of a level are wired to each other once all are built (portal pairs, barriers and their
// walls), and how the star-limit solver plays a step onto it.
//
// Each family lives in its own folder under src/tiles/ and is listed once in
// RegisterTileFamilies() (src/tiles/TileFamilies.cpp), one line each, so that a level never
// depends on the link order of static libraries. This layer only keeps the registry.
#pragma once

#include <cstdint>
#include <deque>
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

// What the cells of a level hold while the solver plays it: the level file's own board and, on
// top of it, the cells that have changed since (sorted, a few at most in most worlds), so that a
// world is small to copy and to compare.
class SolverCells {
  public:
    SolverCells() = default;
    explicit SolverCells(const LevelData* level) : level_(level) {}
    void Reset(const LevelData* level) {
        level_ = level;
        changes_.clear();
    }

    // The token at the cell, nullptr for void.
    const std::string* At(int x, int z) const;
    bool Has(int x, int z) const { return At(x, z) != nullptr; }
    // Puts `token` there (a field, or a tile moved or made there); nullptr makes it void.
    void Set(int x, int z, const std::string* token);
    void Set(int x, int z, std::string_view token) { Set(x, z, InternToken(token)); }
    void Erase(int x, int z) { Set(x, z, static_cast<const std::string*>(nullptr)); }
    // Every cell that holds `token` now, in a fixed order.
    std::vector<GridPos> Find(std::string_view token) const;
    // Calls fn(x, z, token) for every non-void cell, the file's first, then new ones.
    template <typename Fn>
    void ForEach(Fn&& fn) const;

    struct Change {
        int16_t x, z;
        uint16_t id;               // the token's number (kNoToken: the field is gone)
        const std::string* token;  // nullptr: the field is gone
        bool operator==(const Change& o) const { return x == o.x && z == o.z && id == o.id; }
    };
    const std::vector<Change>& changes() const { return changes_; }
    std::vector<Change>& mutableChanges() { return changes_; }
    bool operator==(const SolverCells& o) const { return changes_ == o.changes_; }

  private:
    const std::string* Original(int x, int z) const {
        return level_ ? level_->TokenAt(x, z) : nullptr;
    }
    const LevelData* level_ = nullptr;
    std::vector<Change> changes_;  // sorted by (z, x)
};

// The state a family keeps in a world, by family name: a small sorted map of strings.
class SolverState {
  public:
    using Entry = std::pair<std::string, std::string>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    std::string& operator[](std::string_view family);
    iterator find(std::string_view family);
    const_iterator find(std::string_view family) const;
    void erase(std::string_view family);
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    bool empty() const { return entries_.empty(); }
    bool operator==(const SolverState&) const = default;

  private:
    std::vector<Entry> entries_;
};

// The solver's model of a level in play: where the character is, what each cell holds now (the
// token, or nullptr for void) and any state of its own a family keeps (a string, so that states
// compare and hash). Families change it in their hooks; equal worlds are visited once.
struct SolverWorld {
    int x = 0, z = 0;
    int steps = 0;      // steps counted so far (what the step counter shows)
    SolverCells cells;  // token per cell
    SolverState state;  // per-family state, by family name
    const LevelData* level = nullptr;
    // Set by a rule that meets something the solver does not play (the step is then not
    // taken): what it was and where, for the level tool to report.
    std::string unmodelled;

    const std::string* CellAt(int cx, int cz) const { return cells.At(cx, cz); }
    const Cell* Params(int cx, int cz) const { return level ? level->CellAt(cx, cz) : nullptr; }
    // Everything but `steps` and `unmodelled`, as compact bytes: equal keys, equal worlds.
    std::string Key() const;
    void KeyInto(std::string& key) const;  // the same into a buffer that is kept
    // The world a key was made from (with `steps` left at 0); Load reuses this world's memory.
    static SolverWorld FromKey(const LevelData& level, std::string_view key);
    void Load(const LevelData& level, std::string_view key);
};

template <typename Fn>
void SolverCells::ForEach(Fn&& fn) const {
    if (!level_) return;
    for (const Cell& c : level_->cells)
        if (const std::string* t = At(c.x, c.z)) fn(c.x, c.z, t);
    for (const Change& ch : changes_)
        if (ch.token && !Original(ch.x, ch.z)) fn(int(ch.x), int(ch.z), ch.token);
}

// How a step ends for the solver.
enum class SolverOutcome {
    Stay,    // the character stands where the hooks left it; go on from there
    Refuse,  // the step cannot be made (nothing changes, no step counted)
    Lose,    // the character is lost (falls off: the level restarts)
    // The step meets something the solver does not play; the rule says what in
    // `SolverWorld::unmodelled`. The step is not taken, and the level tool reports it.
    Unmodelled,
};

// How the character came to where a board-wide hazard looks at it.
struct SolverSight {
    enum Motion {
        Stepped,  // its own step from (fromX, fromZ) has just ended here (before the cell's `land`)
        Carried,  // a tile has put it here (a glide's end, a jump, a beam, a roll)
        Passing,  // it is on its way over this place (mid-glide), not stopping
    };
    Motion motion = Stepped;
    int fromX = 0, fromZ = 0;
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
    // it runs whenever the character is somewhere new (w.x, w.z); `sight` says how it got
    // there. Anything but Stay ends the step.
    std::function<SolverOutcome(SolverWorld&, const SolverSight& sight)> watch;
    // Optional: runs after every step the character makes, wherever it ends (after the landed
    // cell's own rule), when the level has a tile of this kind. (fromX, fromZ): where the step
    // began. For volumes that notice the character on the cells around them.
    std::function<void(SolverWorld&, int fromX, int fromZ)> moved;
    // False for tokens the character cannot step onto at all (a hop back, like a block).
    bool walkable = true;
    // True when the tile never takes the character more than one place on per counted step and
    // never moves a field: in a level of such tiles only, the search may head for the final
    // field first. Unknown tiles are taken to reach further.
    bool stepsStayLocal = false;
    // True when stepping onto it always burns (a wall): nobody ever stands there, and the
    // level tool does not ask whether it is reached.
    bool burnsOnEntry = false;
    // Set when it is registered: the token, interned (level/LevelFile.h).
    const std::string* interned = nullptr;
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
// The same for an interned token (what solver cells hold), without a search.
const TileKind* KindOf(const std::string* token);
// Every registered kind, in registration order.
const std::deque<TileKind>& TileKindList();
// The registered kinds with a board-wide `watch` or a `moved` hook, in registration order.
const std::vector<const TileKind*>& WatchingKinds();
const std::vector<const TileKind*>& MovedKinds();

}  // namespace zem::scenes
