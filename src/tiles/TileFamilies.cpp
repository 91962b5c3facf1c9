// The list of tile families. Each family's folder defines its Register<Family>Tiles(); a new
// family adds its line here. The order is the registration order the level solver relies on.
#include "level/TileKinds.h"

namespace zem::scenes {

void RegisterSwitcherTiles();
void RegisterPortalTiles();
void RegisterTrampolineTiles();
void RegisterSlideTiles();
void RegisterBreakableTiles();
void RegisterLaserTiles();
void RegisterMagnetTiles();
void RegisterMoverTiles();
void RegisterMultiTiles();
void RegisterDestroyerTiles();
void RegisterTerraformerTiles();
void RegisterUpgradeTiles();
void RegisterWarpTiles();
void RegisterTrapTiles();
void RegisterGateTiles();
void RegisterCollectibleTiles();
void RegisterShareTiles();

void RegisterTileFamilies() {
    RegisterSwitcherTiles();
    RegisterPortalTiles();
    RegisterTrampolineTiles();
    RegisterSlideTiles();
    RegisterBreakableTiles();
    RegisterLaserTiles();
    RegisterMagnetTiles();
    RegisterMoverTiles();
    RegisterMultiTiles();
    RegisterDestroyerTiles();
    RegisterTerraformerTiles();
    RegisterUpgradeTiles();
    RegisterWarpTiles();
    RegisterTrapTiles();
    RegisterGateTiles();
    RegisterCollectibleTiles();
    RegisterShareTiles();
}

}  // namespace zem::scenes
