#include "level/LevelSolver.h"

#include <string>
#include <vector>

#include "level/SolverStore.h"
#include "level/TileKinds.h"

namespace zem::scenes {

namespace {

bool IsBuiltinWalkable(const std::string& token) {
    return token == "#" || token == "S" || token == "F";
}

const TileKind* KindAt(const SolverWorld& w, int x, int z) {
    const std::string* t = w.CellAt(x, z);
    return t && !IsBuiltinWalkable(*t) ? FindTileKind(*t) : nullptr;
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
        if (!w.level->Has(k->token)) continue;
        const SolverOutcome out = k->watch(w, sight);
        if (out != SolverOutcome::Stay) return out;
    }
    return SolverOutcome::Stay;
}

SolverOutcome SolverTry(const SolverWorld& from, int dx, int dz, SolverWorld& next) {
    const std::string* target = from.CellAt(from.x + dx, from.z + dz);
    if (!target) return SolverOutcome::Lose;  // stepping into the void: the level restarts
    const TileKind* kind = IsBuiltinWalkable(*target) ? nullptr : FindTileKind(*target);
    if (!kind && !IsBuiltinWalkable(*target)) return SolverOutcome::Refuse;  // a block
    if (kind && !kind->walkable) return SolverOutcome::Refuse;

    next = from;
    next.unmodelled.clear();
    if (const TileKind* left = KindAt(from, from.x, from.z); left && left->leave)
        left->leave(next, from.x, from.z);
    next.x += dx;
    next.z += dz;
    next.steps += 1;
    SolverOutcome out = SolverWatch(next, {SolverSight::Stepped, from.x, from.z});
    if (out != SolverOutcome::Stay) return out;
    const int steppedX = next.x, steppedZ = next.z;
    if (kind && kind->land) {
        out = kind->land(next, dx, dz);
        if (out != SolverOutcome::Stay) return out;
    }
    if (next.x != steppedX || next.z != steppedZ) {
        out = SolverWatch(next, {SolverSight::Carried, steppedX, steppedZ});
        if (out != SolverOutcome::Stay) return out;
    }
    if (from.level)
        for (const TileKind* k : MovedKinds())
            if (from.level->Has(k->token)) k->moved(next, from.x, from.z);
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

std::optional<SolverWalk> ShortestWalkFrom(const SolverWorld& start, SolverSearchInfo& info) {
    info = {};
    if (!start.level) return std::nullopt;
    // Fewest counted steps first: a step may count more than one (a portal's walk-out). Steps
    // are small whole numbers, so the open worlds wait in one bucket per count.
    struct Reached {
        uint32_t from;  // the world it was first reached from at its count
        int8_t move;    // index into kSolverDx/kSolverDz; -1 for the start
        int dist;       // counted steps from the start
    };
    SolverStore store;
    std::vector<Reached> reached;
    std::vector<std::vector<uint32_t>> buckets(1);
    bool added = false;
    store.Insert(start.Key(), added);
    reached.push_back({0, -1, 0});
    buckets[0].push_back(0);
    for (size_t d = 0; d < buckets.size(); ++d) {
        for (size_t b = 0; b < buckets[d].size(); ++b) {
            const uint32_t index = buckets[d][b];
            if (reached[index].dist != static_cast<int>(d)) continue;  // reached sooner later
            SolverWorld w = SolverWorld::FromKey(*start.level, store.KeyOf(index));
            w.steps = start.steps + static_cast<int>(d);
            if (SolverWon(w)) {
                SolverWalk walk;
                walk.steps = static_cast<int>(d);
                for (uint32_t i = index; reached[i].move >= 0; i = reached[i].from)
                    walk.moves.insert(walk.moves.begin(),
                                      {kSolverDx[reached[i].move], kSolverDz[reached[i].move]});
                info.worlds = store.size();
                return walk;
            }
            SolverWorld next;
            for (int8_t m = 0; m < 4; ++m) {
                const SolverOutcome out = SolverTry(w, kSolverDx[m], kSolverDz[m], next);
                if (out == SolverOutcome::Unmodelled) {
                    if (info.unmodelled++ == 0) {
                        info.firstUnmodelled = next.unmodelled;
                        info.unmodelledSteps = static_cast<int>(d);
                    }
                    continue;
                }
                if (out != SolverOutcome::Stay) continue;
                const int nd = next.steps - start.steps;
                const uint32_t i = store.Insert(next.Key(), added);
                if (added) {
                    reached.push_back({index, m, nd});
                } else if (nd < reached[i].dist) {
                    reached[i] = {index, m, nd};
                } else {
                    continue;
                }
                if (buckets.size() <= static_cast<size_t>(nd)) buckets.resize(nd + 1);
                buckets[static_cast<size_t>(nd)].push_back(i);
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
