/*
 * Finds the fewest steps by breadth-first search, counting every cell except Block and Void as
 * plain ground.
 */
#include "scenes/LevelSolver.h"

#include <deque>
#include <map>
#include <utility>

namespace zem::scenes {

std::optional<int> ShortestSolution(const LevelData& level) {
    auto walkable = [&](int x, int z) {
        const Cell* c = level.CellAt(x, z);
        return c && c->kind != CellKind::Block && c->kind != CellKind::Void;
    };
    const Cell& s = level.start();
    const Cell& f = level.final();
    // Doubles as the visited set: a field gets its count once, when first queued, and
    // breadth-first order makes that the smallest.
    std::map<std::pair<int, int>, int> dist{{{s.x, s.z}, 0}};
    std::deque<std::pair<int, int>> queue{{s.x, s.z}};
    const int dx[] = {1, -1, 0, 0}, dz[] = {0, 0, 1, -1};
    while (!queue.empty()) {
        auto [x, z] = queue.front();
        queue.pop_front();
        // Gives 0 when start and final field coincide.
        if (x == f.x && z == f.z) return dist[{x, z}];
        for (int i = 0; i < 4; ++i) {
            std::pair<int, int> n{x + dx[i], z + dz[i]};
            if (!walkable(n.first, n.second) || dist.count(n)) continue;
            dist[n] = dist[{x, z}] + 1;
            queue.push_back(n);
        }
    }
    return std::nullopt;
}

}  // namespace zem::scenes
