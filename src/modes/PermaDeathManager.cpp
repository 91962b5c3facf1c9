#include "modes/PermaDeathManager.h"

#include <algorithm>

namespace zem {

PermaDeathManager* PermaDeathManager::instance = nullptr;

PermaDeathManager* PermaDeathManager::Get() {
    if (!instance) instance = new PermaDeathManager();
    return instance;
}

void PermaDeathManager::ResetForTests() {
    delete instance;
    instance = nullptr;
}

bool PermaDeathManager::FinishedLevel(int levelNumber) {
    if (IsStageFinished() || LevelOrder[static_cast<size_t>(indexOfNextLevel)] != levelNumber)
        return false;
    ++indexOfNextLevel;
    return true;
}

void PermaDeathManager::SaveResult() {
    bestResult = std::max(bestResult, indexOfNextLevel + 1);
}

int PermaDeathManager::GetNextLevel() const {
    return IsStageFinished() ? 1 : LevelOrder[static_cast<size_t>(indexOfNextLevel)];
}

void PermaDeathManager::ResetCurrentStage() {
    SaveResult();
    indexOfNextLevel = 0;
    ResetMoveDone();
}

}  // namespace zem
