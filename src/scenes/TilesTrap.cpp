// Trap tiles: board tokens, prefabs and solver rules.
#include "scenes/TileKinds.h"

namespace zem::scenes {

void RegisterTrapTiles() {}

}  // namespace zem::scenes
