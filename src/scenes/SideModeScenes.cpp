/*
 * Ties each side mode's scene name to its builder; both bee scenes share one, so lambdas pass it
 * the name.
 */
#include "scenes/SideModeScenes.h"

#include "scenes/BuildList.h"

namespace zem::scenes {

void RegisterSideModeScenes() {
    SetSceneBuilder(kGeneratedLevelScene, BuildGeneratedLevelScene);
    SetSceneBuilder(kInvadersScene, BuildInvadersScene);
    SetSceneBuilder(kBeeLevel01, [] { BuildBeeLevel(kBeeLevel01); });
    SetSceneBuilder(kBeeLevel02, [] { BuildBeeLevel(kBeeLevel02); });
}

}  // namespace zem::scenes
