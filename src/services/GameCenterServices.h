// The platform's game service: achievements and the cloud saved game. This first form only
// records what the game posts (and writes it to the log); the signed-in service comes later.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

// Achievement identifiers assigned by the game service.
struct GPGSIds {
    static constexpr std::string_view achievement_jump_upgrade = "achievement_jump_upgrade";
    static constexpr std::string_view achievement_laser_upgrade = "achievement_laser_upgrade";
    static constexpr std::string_view achievement_slide_upgrade = "achievement_slide_upgrade";
    static constexpr std::string_view achievement_switch_upgrade = "achievement_switch_upgrade";
    static constexpr std::string_view achievement_force_upgrade = "achievement_force_upgrade";
};

class GameCenterServices : public Component {
    ZEM_COMPONENT(GameCenterServices)
  public:
    // The first instance survives scene loads; later copies are destroyed.
    static GameCenterServices* instance;
    static GameCenterServices* Get() { return instance; }

    struct Post {
        std::string id;
        double progress = 0;
    };
    // Every achievement post of this run, oldest first.
    std::vector<Post> posted;

    void PostAchievement(std::string_view id, double progress);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace zem
