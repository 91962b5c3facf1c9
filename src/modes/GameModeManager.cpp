/*
 * Get creates the one manager on demand; ResetForTests deletes it, which invalidates pointers
 * obtained earlier.
 */
#include "modes/GameModeManager.h"

namespace zem {

GameModeManager* GameModeManager::instance = nullptr;

GameModeManager* GameModeManager::Get() {
    if (!instance) instance = new GameModeManager();
    return instance;
}

void GameModeManager::ResetForTests() {
    delete instance;
    instance = nullptr;
}

}  // namespace zem
