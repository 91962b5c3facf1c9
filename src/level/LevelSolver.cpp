#include "level/LevelSolver.h"

#include <string>
#include <vector>

#include "level/SolverStore.h"
#include "level/TileKinds.h"
#include "level/TileSolverChain.h"

namespace zem::scenes {

namespace {

bool IsBuiltinWalkable(const std::string& token) {
    return token == "#" || token == "S" || token == "F";
}

const TileKind* KindAt(const SolverWorld& w, int x, int z) {
    return KindOf(w.CellAt(x, z));
}

}  // namespace

SolverWorld StartWorld(const LevelData& level) {
    SolverWorld w;
    w.level = &level;
    w.cells = SolverCells(&level);
    const Cell& s = level.start();
    w.x = s.x;
    w.z = s.z;
    return w;
}

SolverOutcome SolverWatch(SolverWorld& w, const SolverSight& sight) {
    if (!w.level) return SolverOutcome::Stay;
    for (const TileKind* k : WatchingKinds()) {
        if (!w.level->Has(k->interned)) continue;
        const SolverOutcome out = k->watch(w, sight);
        if (out != SolverOutcome::Stay) return out;
    }
    return SolverOutcome::Stay;
}

SolverOutcome SolverTry(const SolverWorld& from, int dx, int dz, SolverWorld& next) {
    const std::string* target = from.CellAt(from.x + dx, from.z + dz);
    if (!target) return SolverOutcome::Lose;  // stepping into the void: the level restarts
    const TileKind* kind = KindOf(target);
    if (!kind && !IsBuiltinWalkable(*target)) return SolverOutcome::Refuse;  // a block
    if (kind && !kind->walkable) return SolverOutcome::Refuse;

    next = from;  // keeps next's memory
    next.unmodelled.clear();
    if (const TileKind* left = KindAt(from, from.x, from.z); left && left->leave)
        left->leave(next, from.x, from.z);
    next.x += dx;
    next.z += dz;
    next.steps += 1;
    SolverTouch(next.x, next.z);
    SolverOutcome out = SolverWatch(next, {SolverSight::Stepped, from.x, from.z});
    if (out != SolverOutcome::Stay) return out;
    const int steppedX = next.x, steppedZ = next.z;
    if (kind && kind->land) {
        out = kind->land(next, dx, dz);
        if (out != SolverOutcome::Stay) return out;
    }
    if (next.x != steppedX || next.z != steppedZ) {
        SolverTouch(next.x, next.z);
        out = SolverWatch(next, {SolverSight::Carried, steppedX, steppedZ});
        if (out != SolverOutcome::Stay) return out;
    }
    if (from.level)
        for (const TileKind* k : MovedKinds())
            if (from.level->Has(k->interned)) k->moved(next, from.x, from.z);
    return SolverOutcome::Stay;
}

std::optional<SolverWorld> SolverStep(const SolverWorld& from, int dx, int dz) {
    SolverWorld next;
    if (SolverTry(from, dx, dz, next) != SolverOutcome::Stay) return std::nullopt;
    return next;
}

bool SolverWon(const SolverWorld& w) {
    const std::string* here = w.CellAt(w.x, w.z);
    return here && *here == "F";
}

// Whether every step of the level moves the character at most one place per counted step and
// the final field stays put: then the distance to it is a bound the search may head along.
bool StepsStayLocal(const LevelData& level) {
    for (const auto& [token, where] : level.tokenCells) {
        if (token == "#" || token == "S" || token == "F" || token == "B") continue;
        const TileKind* k = FindTileKind(token);
        if (!k || !k->stepsStayLocal) return false;
    }
    return true;
}

std::optional<SolverWalk> ShortestWalkFrom(const SolverWorld& start, SolverSearchInfo& info) {
    info = {};
    if (!start.level) return std::nullopt;
    // Fewest counted steps first: a step may count more than one (a portal's walk-out). Steps
    // are small whole numbers, so the open worlds wait in one bucket per count. Where steps stay
    // local the buckets are by count plus the distance still to go at the least (the search
    // heads for the final field, still finding a shortest way).
    const bool local = StepsStayLocal(*start.level);
    const Cell& final = start.level->final();
    auto bound = [&](const SolverWorld& w) {
        return local ? std::abs(w.x - final.x) + std::abs(w.z - final.z) : 0;
    };
    struct Reached {
        uint32_t from;  // the world it was first reached from at its count
        int8_t move;    // index into kSolverDx/kSolverDz; -1 for the start
        int dist;       // counted steps from the start
        int rest;       // steps still to go at the least
    };
    SolverStore store;
    std::vector<Reached> reached;
    std::vector<std::vector<uint32_t>> buckets(1);
    bool added = false;
    std::string key;
    start.KeyInto(key);
    store.Insert(key, added);
    SolverWorld w, next;
    reached.push_back({0, -1, 0, bound(start)});
    buckets.resize(static_cast<size_t>(reached[0].rest) + 1);
    buckets.back().push_back(0);
    for (size_t d = 0; d < buckets.size(); ++d) {
        for (size_t b = 0; b < buckets[d].size(); ++b) {
            const uint32_t index = buckets[d][b];
            const Reached here = reached[index];
            if (here.dist + here.rest != static_cast<int>(d)) continue;  // reached sooner later
            w.Load(*start.level, store.KeyOf(index));
            w.steps = start.steps + here.dist;
            if (SolverWon(w)) {
                SolverWalk walk;
                walk.steps = here.dist;
                for (uint32_t i = index; reached[i].move >= 0; i = reached[i].from)
                    walk.moves.insert(walk.moves.begin(),
                                      {kSolverDx[reached[i].move], kSolverDz[reached[i].move]});
                info.worlds = store.size();
                return walk;
            }
            for (int8_t m = 0; m < 4; ++m) {
                const SolverOutcome out = SolverTry(w, kSolverDx[m], kSolverDz[m], next);
                if (out == SolverOutcome::Unmodelled) {
                    if (info.unmodelled++ == 0) {
                        info.firstUnmodelled = next.unmodelled;
                        info.unmodelledSteps = here.dist;
                    }
                    continue;
                }
                if (out != SolverOutcome::Stay) continue;
                const int nd = next.steps - start.steps;
                next.KeyInto(key);
                const uint32_t i = store.Insert(key, added);
                if (added) {
                    reached.push_back({index, m, nd, bound(next)});
                } else if (nd < reached[i].dist) {
                    reached[i] = {index, m, nd, reached[i].rest};
                } else {
                    continue;
                }
                const auto f = static_cast<size_t>(nd + reached[i].rest);
                if (buckets.size() <= f) buckets.resize(f + 1);
                buckets[f].push_back(i);
                if (store.size() > kMaxSolverWorlds) {
                    info.worlds = store.size();
                    info.gaveUp = true;
                    return std::nullopt;
                }
            }
        }
        std::vector<uint32_t>().swap(buckets[d]);
    }
    info.worlds = store.size();
    return std::nullopt;
}

std::optional<SolverWalk> ShortestWalkFrom(const SolverWorld& start) {
    SolverSearchInfo info;
    return ShortestWalkFrom(start, info);
}

std::optional<SolverWalk> ShortestWalk(const LevelData& level) {
    return ShortestWalkFrom(StartWorld(level));
}

std::optional<int> ShortestSolution(const LevelData& level) {
    std::optional<SolverWalk> walk = ShortestWalk(level);
    if (!walk) return std::nullopt;
    return walk->steps;
}

}  // namespace zem::scenes
