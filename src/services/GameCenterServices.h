// The platform's game service: achievements and the cloud saved game. This first form only
// records what the game posts (and writes it to the log); the signed-in service comes later.
#pragma once

#include <cstdint>
#include <functional>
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
    // Reported by the hub and the collectibles.
    static constexpr std::string_view achievement_beachhopper = "achievement_beachhopper";
    static constexpr std::string_view achievement_spelunker = "achievement_spelunker";
    static constexpr std::string_view achievement_mistwalker = "achievement_mistwalker";
    static constexpr std::string_view achievement_crater_explorer = "achievement_crater_explorer";
    static constexpr std::string_view achievement_open_your_eyes = "achievement_open_your_eyes";
    static constexpr std::string_view achievement_eagle_vision = "achievement_eagle_vision";
    static constexpr std::string_view achievement_diligent_adventurer =
        "achievement_diligent_adventurer";
    static constexpr std::string_view achievement_secret_enthusiasts =
        "achievement_secret_enthusiasts";
    static constexpr std::string_view achievement_mastermind = "achievement_mastermind";
    static constexpr std::string_view achievement_undo_upgrade = "achievement_undo_upgrade";
    static constexpr std::string_view achievement_release_the_portals =
        "achievement_release_the_portals";
    static constexpr std::string_view achievement_high_achiever = "achievement_high_achiever";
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

    // ---- first forms for the hub and the collectibles; the signed-in service replaces them
    // World completion: "marblewick.completeworld1" … "4" report their world's achievement.
    void PostIncrementAchievement(std::string_view id, double progress);
    // The buddy achievement for exactly 1, 5, 10, 20 or 24 found buddies; other counts report
    // nothing. The identifier for a count ("" for none).
    void PostBuddyAchievement(int count);
    static std::string_view BuddyAchievementFor(int count);
    void ShowAchievements();
    // The cloud saved game, kept in memory for the run: the save keeps the bytes, the load
    // installs them as the live record; each calls back once done.
    void SaveGameToGoogleCloud(std::vector<uint8_t> savedData, std::function<void()> callback);
    void LoadGameFromGoogleCloud(std::function<void()> callback);
    std::vector<uint8_t> _saveData;
    bool hasSavedGame = false;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace zem
