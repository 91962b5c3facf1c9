/*
 * In PERMADEATH mode Awake hangs the level container under a new pivot object and turns that.
 */
#include "modes/HardcoreLevelMod.h"

#include "modes/GameModeManager.h"

namespace zem {

void HardcoreLevelMod::Awake() {
    if (GameModeManager::Get()->CurrentMode() != GameModeManager::GameMode::PERMADEATH) return;
    GameObject* container = GameObject::Find("LevelContainer");
    if (!container) return;
    GameObject* pivot = GameObject::Create("LevelContainerPivot");
    pivot->transform().SetPosition(kPivot);
    container->transform().SetParent(&pivot->transform(), true);
    // Turned last, so the container swings with its parent: a point at (0, 0, 0) ends at (2, 0,
    // 8).
    pivot->transform().SetRotation(Quaternion::Euler(0, 180, 0));
}

}  // namespace zem
