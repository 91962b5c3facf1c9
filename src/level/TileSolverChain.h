// For tiles that move the character on to another cell (portals, trampolines): the solver
// lands it on whatever stands there now, as the game's landing check would.
#pragma once

#include <vector>

#include "level/TileKinds.h"

namespace zem::scenes {

// While a tool sets it, the solver notes every place the character stands on during a step (the
// cell it steps onto, where tiles put it, where it leaves from), to learn which fields and tiles
// a way uses. Null otherwise: nothing is noted.
inline thread_local std::vector<GridPos>* solverTouches = nullptr;
inline void SolverTouch(int x, int z) {
    if (solverTouches) solverTouches->push_back({x, z});
}

// The character now stands at (w.x, w.z), having arrived along (dx, dz).
// Chains deeper than kMaxChain (portals sending the character round in a circle) count as lost.
inline SolverOutcome SolverLandHere(SolverWorld& w, int dx, int dz) {
    constexpr int kMaxChain = 64;
    static thread_local int depth = 0;
    SolverTouch(w.x, w.z);
    const std::string* here = w.CellAt(w.x, w.z);
    if (!here) return SolverOutcome::Lose;
    if (*here == "#" || *here == "S" || *here == "F" || *here == "B") return SolverOutcome::Stay;
    const TileKind* kind = KindOf(here);
    if (!kind || !kind->land) return SolverOutcome::Stay;
    if (depth >= kMaxChain) return SolverOutcome::Lose;
    ++depth;
    const SolverOutcome out = kind->land(w, dx, dz);
    --depth;
    return out;
}

// Whether the character could stand on (x, z) after a step a tile makes on its behalf: a plain
// field or a walkable tile, not a block or the void.
inline bool SolverSteppable(const SolverWorld& w, int x, int z) {
    const std::string* t = w.CellAt(x, z);
    if (!t || *t == "B") return false;
    if (*t == "#" || *t == "S" || *t == "F") return true;
    const TileKind* kind = KindOf(t);
    return kind && kind->walkable;
}

// The character leaves (w.x, w.z) by a step a tile makes on its behalf.
inline void SolverLeaveHere(SolverWorld& w) {
    SolverTouch(w.x, w.z);
    const std::string* here = w.CellAt(w.x, w.z);
    if (!here) return;
    if (const TileKind* kind = KindOf(here); kind && kind->leave) kind->leave(w, w.x, w.z);
}

}  // namespace zem::scenes
