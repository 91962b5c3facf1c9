#include "level/LevelSolver.h"

#include <queue>
#include <set>
#include <string>
#include <vector>

#include "level/TileKinds.h"

namespace zem::scenes {

namespace {

// A level may not need more than this many distinct worlds to be solved; beyond it the search
// gives up rather than run for minutes on a design mistake.
constexpr size_t kMaxWorlds = 400000;

bool IsBuiltinWalkable(const std::string& token) {
    return token == "#" || token == "S" || token == "F";
}

// The board-wide hazards of the level (lasers) look at the character where it stands now.
bool Watched(SolverWorld& w, bool stepped) {
    for (const TileKind& k : TileKindList()) {
        if (!k.watch || !w.level) continue;
        bool present = false;
        for (const Cell& c : w.level->cells) present = present || c.token == k.token;
        if (present && k.watch(w, stepped) != SolverOutcome::Stay) return false;
    }
    return true;
}

}  // namespace

SolverWorld StartWorld(const LevelData& level) {
    SolverWorld w;
    w.level = &level;
    const Cell& s = level.start();
    w.x = s.x;
    w.z = s.z;
    for (const Cell& c : level.cells) w.cells[{c.x, c.z}] = c.token;
    return w;
}

std::optional<SolverWorld> SolverStep(const SolverWorld& from, int dx, int dz) {
    const std::string* target = from.CellAt(from.x + dx, from.z + dz);
    if (!target) return std::nullopt;  // stepping into the void: the level restarts
    const TileKind* kind = IsBuiltinWalkable(*target) ? nullptr : FindTileKind(*target);
    if (!kind && !IsBuiltinWalkable(*target)) return std::nullopt;  // a block: refused
    if (kind && !kind->walkable) return std::nullopt;

    SolverWorld next = from;
    if (const std::string* here = from.CellAt(from.x, from.z)) {
        const TileKind* left = IsBuiltinWalkable(*here) ? nullptr : FindTileKind(*here);
        if (left && left->leave) left->leave(next, from.x, from.z);
    }
    next.x += dx;
    next.z += dz;
    next.steps += 1;
    if (!Watched(next, true)) return std::nullopt;
    const int steppedX = next.x, steppedZ = next.z;
    if (kind && kind->land && kind->land(next, dx, dz) != SolverOutcome::Stay) return std::nullopt;
    if ((next.x != steppedX || next.z != steppedZ) && !Watched(next, false)) return std::nullopt;
    for (const TileKind& k : TileKindList()) {
        if (!k.moved || !from.level) continue;
        for (const Cell& c : from.level->cells)
            if (c.token == k.token) {
                k.moved(next, from.x, from.z);
                break;
            }
    }
    return next;
}

bool SolverWon(const SolverWorld& w) {
    const std::string* here = w.CellAt(w.x, w.z);
    return here && *here == "F";
}

std::optional<SolverWalk> ShortestWalk(const LevelData& level) {
    // Fewest counted steps first: a step may count more than one (a burn costs one more).
    using Entry = std::pair<int, size_t>;  // steps, index into worlds
    struct Reached {
        size_t from;  // index of the world it was reached from (itself for the start)
        int move;     // index into the direction tables
    };
    std::vector<SolverWorld> worlds{StartWorld(level)};
    std::vector<Reached> reached{{0, -1}};
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::set<std::string> seen{worlds[0].Key()};
    open.push({0, 0});
    const int dx[] = {1, -1, 0, 0}, dz[] = {0, 0, 1, -1};
    while (!open.empty()) {
        auto [steps, index] = open.top();
        open.pop();
        const SolverWorld w = worlds[index];
        if (SolverWon(w)) {
            SolverWalk walk;
            walk.steps = steps;
            for (size_t i = index; reached[i].move >= 0; i = reached[i].from)
                walk.moves.insert(walk.moves.begin(), {dx[reached[i].move], dz[reached[i].move]});
            return walk;
        }
        for (int i = 0; i < 4; ++i) {
            std::optional<SolverWorld> next = SolverStep(w, dx[i], dz[i]);
            if (!next || !seen.insert(next->Key()).second) continue;
            if (worlds.size() >= kMaxWorlds) return std::nullopt;
            worlds.push_back(std::move(*next));
            reached.push_back({index, i});
            open.push({worlds.back().steps, worlds.size() - 1});
        }
    }
    return std::nullopt;
}

std::optional<int> ShortestSolution(const LevelData& level) {
    std::optional<SolverWalk> walk = ShortestWalk(level);
    if (!walk) return std::nullopt;
    return walk->steps;
}

}  // namespace zem::scenes
