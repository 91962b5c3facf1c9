/*
 * Decides from the stored stars which stages are open, and writes the active scene's build index
 * into a text. LevelConditionManager publishes itself in Awake, and the callback it gives to Game
 * looks up that shared pointer on each call. The callback therefore follows a replacement manager
 * and reports no value once there is none.
 */
#include "flow/StarConditionControl.h"

#include <cstdio>

#include "engine/ui/Text.h"
#include "progress/Game.h"

namespace zem {

LevelConditionManager* LevelConditionManager::instance = nullptr;

void LevelConditionManager::Awake() {
    instance = this;
    DontDestroyOnLoad(gameObject());
    Game::levelOverallSource = []() -> std::optional<int> {
        if (!instance) return std::nullopt;
        return instance->LevelOverall;
    };
}

void LevelConditionManager::OnDestroy() {
    // A newer copy may already be current, and destroying the older one must not clear it.
    if (instance == this) instance = nullptr;
}

int LevelConditionManager::GetConditionForStage(int stage) const {
    switch (stage) {
        case 1:
            return ConditionStage1;
        case 2:
            return ConditionStage2;
        case 3:
            return ConditionStage3;
        case 4:
            return ConditionStage4;
        case 5:
            return ConditionStage5;
        case 6:
            return ConditionStage6;
        case 7:
            return ConditionStage7;
        case 8:
            return ConditionStage8;
        default:
            // Stages outside 1..8 need one star; level 85, for example, falls in stage 9.
            return 1;
    }
}

int LevelConditionManager::TotalStars() const {
    Game* g = Game::Get();
    int sum = 0;
    for (int i = 1; i <= LevelOverall; ++i)
        sum += g->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, i), 0);
    return sum;
}

bool LevelConditionManager::IsStageUnlocked(int stage) const {
    return TotalStars() >= GetConditionForStage(stage);
}

void InitLevelTextControl::Start() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", Engine::Get().activeScene().buildIndex);
    if (auto* t = GetComponent<Text>()) t->text = buf;
}

}  // namespace zem
