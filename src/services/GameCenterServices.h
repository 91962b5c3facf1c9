// The game's link to the platform's game service: sign-in, achievements, the achievements
// screen and the cloud saved game that holds the whole record. One instance lives for the
// whole run (the first one made; copies that later scenes bring are destroyed).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

// The achievements of the game service. Their values are the identifiers the service gave
// them (the desktop service's catalogue, assets/services/achievements.txt, uses the same).
struct GPGSIds {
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
    static constexpr std::string_view achievement_jump_upgrade = "achievement_jump_upgrade";
    static constexpr std::string_view achievement_laser_upgrade = "achievement_laser_upgrade";
    static constexpr std::string_view achievement_slide_upgrade = "achievement_slide_upgrade";
    static constexpr std::string_view achievement_switch_upgrade = "achievement_switch_upgrade";
    static constexpr std::string_view achievement_force_upgrade = "achievement_force_upgrade";
    static constexpr std::string_view achievement_undo_upgrade = "achievement_undo_upgrade";
    static constexpr std::string_view achievement_release_the_portals =
        "achievement_release_the_portals";
    static constexpr std::string_view achievement_high_achiever = "achievement_high_achiever";

    // All seventeen, in the order above.
    static const std::vector<std::string_view>& All();
};

class GameCenterServices : public Component {
    ZEM_COMPONENT(GameCenterServices)
  public:
    static GameCenterServices* instance;
    static GameCenterServices* Get() { return instance; }
    static constexpr std::string_view _saveGameName = "release_v0001";

    bool loginSuccessful = false;
    // The other mobile platform's identifiers, reported by the named unlock operations.
    std::string _aID_1Buddy = "marblewick_test_1secretfound";
    std::string _aID_5Buddy = "marblewick.test.5secretsfound";
    std::string _aID_LearnToJump = "marblewick.learntojump";
    std::string _aID_LearnToLaser = "marblewick.learntolaser";
    std::string _aID_LearnToSlide = "marblewick.learntoslide";
    std::string _aID_LearnToSwitch = "marblewick.learntoswitch";
    std::string _aID_LearnTheForce = "marblewick.learntheforce";

    // The pending saved-game request (the most recent one wins).
    bool _saving = false;
    bool _loading = false;
    std::vector<uint8_t> _saveData;
    std::function<void()> _saveCallback;
    std::function<void()> _loadCallback;

    // Reports progress (100 unlocks), signing in first if needed.
    void PostAchievement(std::string_view achievementID, int progress);
    // A world completed ("marblewick.completeworld1" to 4); reported only while signed in.
    void PostIncrementAchievement(std::string_view achievementID, int progress);
    // The buddy achievement for exactly 1, 5, 10, 20 or 24 buddies found.
    void PostBuddyAchievement(int count);
    // The identifier for a count of buddies ("" for a count without an achievement).
    static std::string_view BuddyAchievementFor(int count);
    void Unlock_LearnToJump();
    void Unlock_LearnToLaser();
    void Unlock_LearnToSlide();
    void Unlock_LearnToSwitch();
    void Unlock_LearnTheForce();
    void Post1BuddyAchievement();
    void Post5BuddyAchievement();
    void ShowAchievements();

    // The whole record's bytes to the cloud saved game; `callback` once it is written.
    void SaveGameToGoogleCloud(std::vector<uint8_t> savedData, std::function<void()> callback);
    // The cloud saved game into the live record; `callback` once it is installed.
    void LoadGameFromGoogleCloud(std::function<void()> callback);

    // Whole seconds played: this run's real time plus what earlier runs stored.
    int32_t TotalTime() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

  private:
    void Report(const std::string& id, int progress);
    void OpenSavedGame();
    // TOTAL_PLAY_TIME as this run found it; TotalTime counts on from here.
    int64_t playTimeAtStart_ = 0;
    // Whole real-time seconds at which that value was taken (0 at start, later when a record
    // from the cloud replaced the live one).
    int64_t playTimeTakenAt_ = 0;
};

}  // namespace zem
