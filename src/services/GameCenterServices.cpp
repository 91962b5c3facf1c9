#include "services/GameCenterServices.h"

#include <cstdio>

#include "progress/PersistanceControl.h"

namespace zem {

GameCenterServices* GameCenterServices::instance = nullptr;

void GameCenterServices::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void GameCenterServices::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameCenterServices::PostAchievement(std::string_view id, double progress) {
    posted.push_back({std::string(id), progress});
    char line[160];
    std::snprintf(line, sizeof line, "PostAchievement %.*s %.0f", static_cast<int>(id.size()),
                  id.data(), progress);
    Log::Write(line);
}

// ---------------------------------------------------------------- first forms

void GameCenterServices::PostIncrementAchievement(std::string_view id, double) {
    std::string_view mapped;
    if (id == "marblewick.completeworld1") mapped = GPGSIds::achievement_beachhopper;
    if (id == "marblewick.completeworld2") mapped = GPGSIds::achievement_spelunker;
    if (id == "marblewick.completeworld3") mapped = GPGSIds::achievement_mistwalker;
    if (id == "marblewick.completeworld4") mapped = GPGSIds::achievement_crater_explorer;
    if (!mapped.empty()) PostAchievement(mapped, 100);
}

std::string_view GameCenterServices::BuddyAchievementFor(int count) {
    switch (count) {
        case 1:
            return GPGSIds::achievement_open_your_eyes;
        case 5:
            return GPGSIds::achievement_eagle_vision;
        case 10:
            return GPGSIds::achievement_diligent_adventurer;
        case 20:
            return GPGSIds::achievement_secret_enthusiasts;
        case 24:
            return GPGSIds::achievement_mastermind;
        default:
            return {};
    }
}

void GameCenterServices::PostBuddyAchievement(int count) {
    const std::string_view id = BuddyAchievementFor(count);
    if (!id.empty()) PostAchievement(id, 100);
}

void GameCenterServices::ShowAchievements() {
    Log::Write("ShowAchievements");
}

void GameCenterServices::SaveGameToGoogleCloud(std::vector<uint8_t> savedData,
                                               std::function<void()> callback) {
    _saveData = std::move(savedData);
    hasSavedGame = true;
    Log::Write("Save To Cloud complete");
    if (callback) callback();
}

void GameCenterServices::LoadGameFromGoogleCloud(std::function<void()> callback) {
    if (!hasSavedGame) return;
    PersistanceControl::LoadFromCloud(_saveData, std::move(callback));
}

}  // namespace zem
