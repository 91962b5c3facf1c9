#include "LevelStats.h"

#include <algorithm>
#include <set>

#include "level/SolverStore.h"
#include "level/TileKinds.h"
#include "level/TileSolverChain.h"

namespace zem::levels {

using scenes::GridPos;
using scenes::SolverOutcome;
using scenes::SolverWorld;

namespace {

bool Builtin(const std::string& token) {
    return token == "#" || token == "S" || token == "F" || token == "B";
}

// A field the character can stand on (plain, start, final, or a walkable tile).
bool Standable(const std::string& token) {
    if (token == "#" || token == "S" || token == "F") return true;
    const scenes::TileKind* k = scenes::FindTileKind(token);
    return k && k->walkable && !k->burnsOnEntry;
}

uint32_t Pack(int x, int z) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16) | static_cast<uint16_t>(z);
}

// The places whose content differs between two worlds of the same level.
void Changed(const SolverWorld& a, const SolverWorld& b, std::vector<uint32_t>& out) {
    for (const auto* w : {&a, &b})
        for (const auto& c : w->cells.changes())
            if (a.CellAt(c.x, c.z) != b.CellAt(c.x, c.z)) out.push_back(Pack(c.x, c.z));
}

struct Edge {
    uint32_t to;
    uint8_t cost;                   // counted steps
    uint8_t move;                   // index into kSolverDx/kSolverDz
    uint32_t touchBegin, touchEnd;  // into the pool of touched places
};

}  // namespace

LevelStats AnalyzeLevel(const scenes::LevelData& level, const StatsOptions& options) {
    LevelStats stats;
    for (const auto& [token, where] : level.tokenCells)
        if (!Builtin(token)) stats.tiles[token] = static_cast<int>(where.size());

    // Every world reachable from the start, in the order found; the won ones end there.
    scenes::SolverStore store;
    std::vector<Edge> edges;
    std::vector<uint32_t> firstEdge;  // edges of world i: [firstEdge[i], firstEdge[i + 1])
    std::vector<uint32_t> touchPool;
    std::vector<uint8_t> won;
    // The steps counted when a world was first found: a world's key leaves them out, and what
    // depends on them (the turrets' pose) the key holds modulo what matters.
    std::vector<int> foundAt{0};
    std::vector<GridPos> touched;
    std::string key;
    bool added = false;
    const SolverWorld start = scenes::StartWorld(level);
    start.KeyInto(key);
    store.Insert(key, added);
    SolverWorld w, next;
    std::vector<uint32_t> unmodelledFrom;  // worlds an unplayed step starts from
    scenes::solverTouches = &touched;
    for (uint32_t i = 0; i < store.size(); ++i) {
        firstEdge.push_back(static_cast<uint32_t>(edges.size()));
        w.Load(level, store.KeyOf(i));
        w.steps = foundAt[i];
        won.push_back(scenes::SolverWon(w) ? 1 : 0);
        if (won.back()) continue;
        for (int m = 0; m < 4; ++m) {
            touched.clear();
            const SolverOutcome out =
                scenes::SolverTry(w, scenes::kSolverDx[m], scenes::kSolverDz[m], next);
            if (out == SolverOutcome::Unmodelled) {
                if (stats.unmodelled++ == 0) stats.firstUnmodelled = next.unmodelled;
                unmodelledFrom.push_back(i);
                continue;
            }
            if (out != SolverOutcome::Stay) continue;
            if (store.size() >= options.maxWorlds) {
                stats.complete = false;
                break;
            }
            next.KeyInto(key);
            const uint32_t to = store.Insert(key, added);
            if (added) foundAt.push_back(next.steps);
            Edge e{to, static_cast<uint8_t>(std::clamp(next.steps - w.steps, 1, 255)),
                   static_cast<uint8_t>(m), static_cast<uint32_t>(touchPool.size()), 0};
            for (const GridPos& p : touched) touchPool.push_back(Pack(p.first, p.second));
            Changed(w, next, touchPool);
            e.touchEnd = static_cast<uint32_t>(touchPool.size());
            edges.push_back(e);
        }
        if (!stats.complete) break;
    }
    scenes::solverTouches = nullptr;
    const size_t n = store.size();
    while (firstEdge.size() < n + 1) firstEdge.push_back(static_cast<uint32_t>(edges.size()));
    won.resize(n, 0);
    stats.reachable = n;

    // Fewest counted steps to each world (steps are small: a bucket per count), and how many
    // swipe sequences reach it in that many.
    constexpr int kFar = 1 << 30;
    std::vector<int> dist(n, kFar);
    std::vector<uint64_t> ways(n, 0);
    std::vector<std::vector<uint32_t>> buckets(1, {0});
    dist[0] = 0;
    ways[0] = 1;
    std::vector<uint32_t> order;  // worlds in the order their count became final
    for (size_t d = 0; d < buckets.size(); ++d)
        for (size_t b = 0; b < buckets[d].size(); ++b) {
            const uint32_t u = buckets[d][b];
            if (dist[u] != static_cast<int>(d)) continue;
            order.push_back(u);
            for (uint32_t k = firstEdge[u]; k < firstEdge[u + 1]; ++k) {
                const int nd = dist[u] + edges[k].cost;
                if (nd < dist[edges[k].to]) {
                    dist[edges[k].to] = nd;
                    if (buckets.size() <= static_cast<size_t>(nd)) buckets.resize(nd + 1);
                    buckets[static_cast<size_t>(nd)].push_back(edges[k].to);
                }
            }
        }
    // Each world is taken once, at its final count, so `order` runs by count.
    for (uint32_t u : order)
        for (uint32_t k = firstEdge[u]; k < firstEdge[u + 1]; ++k) {
            const Edge& e = edges[k];
            if (dist[u] + e.cost != dist[e.to]) continue;
            const uint64_t sum = ways[e.to] + ways[u];
            ways[e.to] = sum < ways[e.to] ? UINT64_MAX : sum;  // saturates
        }
    int shortest = kFar;
    for (size_t i = 0; i < n; ++i)
        if (won[i]) shortest = std::min(shortest, dist[i]);

    // Alive: the worlds from which a won one can be reached; the others are dead ends.
    std::vector<uint32_t> edgeFrom;
    // The edges into each world, as one list: edges into v are backEdge[backFirst[v] ..].
    std::vector<uint32_t> backFirst(n + 1, 0), backEdge(edges.size());
    for (const Edge& e : edges) ++backFirst[e.to + 1];
    for (size_t i = 0; i < n; ++i) backFirst[i + 1] += backFirst[i];
    {
        std::vector<uint32_t> fill(backFirst.begin(), backFirst.end() - 1);
        std::vector<uint32_t> fromOf(edges.size());
        for (uint32_t u = 0; u < n; ++u)
            for (uint32_t k = firstEdge[u]; k < firstEdge[u + 1]; ++k) fromOf[k] = u;
        for (uint32_t k = 0; k < edges.size(); ++k) backEdge[fill[edges[k].to]++] = k;
        edgeFrom = std::move(fromOf);
    }
    std::vector<uint8_t> alive(n, 0);
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < n; ++i)
        if (won[i]) {
            alive[i] = 1;
            open.push_back(i);
        }
    while (!open.empty()) {
        const uint32_t v = open.back();
        open.pop_back();
        for (uint32_t b = backFirst[v]; b < backFirst[v + 1]; ++b)
            if (const uint32_t u = edgeFrom[backEdge[b]]; !alive[u]) {
                alive[u] = 1;
                open.push_back(u);
            }
    }
    stats.dead = static_cast<size_t>(std::count(alive.begin(), alive.end(), 0));

    if (shortest < kFar) {
        stats.solved = true;
        for (size_t i = 0; i < n; ++i)
            if (won[i] && dist[i] == shortest) {
                const uint64_t sum = stats.shortestWays + ways[i];
                stats.shortestWays = sum < stats.shortestWays ? UINT64_MAX : sum;
            }
        // One shortest way, walked back from a won world along counts that fit.
        uint32_t at = 0;
        for (uint32_t i = 0; i < n; ++i)
            if (won[i] && dist[i] == shortest) {
                at = i;
                break;
            }
        stats.walk.steps = shortest;
        while (at != 0) {
            bool stepped = false;
            for (uint32_t b = backFirst[at]; b < backFirst[at + 1] && !stepped; ++b) {
                const Edge& e = edges[backEdge[b]];
                const uint32_t u = edgeFrom[backEdge[b]];
                if (dist[u] >= kFar || dist[u] + e.cost != dist[at]) continue;
                stats.walk.moves.insert(stats.walk.moves.begin(),
                                        {scenes::kSolverDx[e.move], scenes::kSolverDz[e.move]});
                at = u;
                stepped = true;
            }
            if (!stepped) break;  // cannot happen in a finished search
        }
    }
    for (uint32_t u : unmodelledFrom)
        if (alive[u] && dist[u] < shortest - 1) stats.unmodelledMayMatter = true;

    // Which places the character ever stands on, and which a solution touches.
    std::set<uint32_t> stood{Pack(start.x, start.z)}, used;
    // A key's further start is where the character stands when it begins there.
    for (int i : level.CellsWith("KS"))
        stood.insert(Pack(level.cells[size_t(i)].x, level.cells[size_t(i)].z));
    for (uint32_t u = 0; u < n; ++u)
        for (uint32_t k = firstEdge[u]; k < firstEdge[u + 1]; ++k) {
            const Edge& e = edges[k];
            for (uint32_t t = e.touchBegin; t < e.touchEnd; ++t) {
                stood.insert(touchPool[t]);
                if (alive[e.to]) used.insert(touchPool[t]);
            }
        }
    if (stats.complete)
        for (const scenes::Cell& c : level.cells) {
            if (!Standable(c.token)) continue;
            const uint32_t p = Pack(c.x, c.z);
            if (!stood.count(p)) {
                stats.fieldsNeverReached.push_back({c.x, c.z});
                continue;  // said once: never reached is never touched
            }
            if (!Builtin(c.token) && !used.count(p)) stats.tilesNeverTouched.push_back({c.x, c.z});
        }
    return stats;
}

std::string TilesUsed(const LevelStats& stats) {
    std::string out;
    for (const scenes::TileKind& k : scenes::TileKindList()) {
        auto it = stats.tiles.find(k.token);
        if (it == stats.tiles.end()) continue;
        if (!out.empty()) out += ' ';
        out += k.token;
        if (it->second > 1) out += "\u00d7" + std::to_string(it->second);
    }
    // Tokens no family registers any more (none in a level that loads), kept in sight.
    for (const auto& [token, count] : stats.tiles)
        if (!scenes::FindTileKind(token)) out += (out.empty() ? "" : " ") + token;
    return out;
}

}  // namespace zem::levels
