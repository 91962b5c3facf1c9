#include "services/GameCenterServices.h"

#include <cstdio>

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

}  // namespace zem
