// Warp tiles: board tokens, prefabs and solver rules.
#include "scenes/TileKinds.h"

namespace zem::scenes {

void RegisterWarpTiles() {}

}  // namespace zem::scenes
