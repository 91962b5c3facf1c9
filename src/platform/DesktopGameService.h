// The game service of the desktop build. Signing in always succeeds (the player at the
// computer is the player), unless the program runs --offline, which makes every request fail
// as a service out of reach does. Achievements and saved games live in the cloud folder (see
// AchievementStore and CloudSavedGames), so installations sharing the folder share them; an
// unlock shows as a toast, the achievements screen is drawn by the game (AchievementsScreen).
// Headless runs use the same service: its screens are laid out but not drawn.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/AchievementStore.h"
#include "platform/CloudSavedGames.h"
#include "platform/GameService.h"

namespace zem {

class DesktopGameService : public GameService {
  public:
    struct Settings {
        std::string cloudDir;
        std::string installationId;
        std::string cataloguePath;  // the achievements the service knows (assets)
        bool offline = false;
        std::function<uint64_t()> clock;  // ms since the epoch; the wall clock if empty
    };
    explicit DesktopGameService(Settings settings);

    void Activate() override;
    void Authenticate(std::function<void(SignInStatus)> done) override;
    void AuthenticateLocalUser(std::function<void(bool)> done) override;
    void ReportProgress(const std::string& achievementId, double progress,
                        std::function<void(bool)> done) override;
    void ShowAchievementsUI() override;
    void OpenWithAutomaticConflictResolution(
        const std::string& name, DataSource source, ConflictResolutionStrategy strategy,
        std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)> done) override;
    void CommitUpdate(
        const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
        std::vector<uint8_t> data,
        std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)> done) override;
    void ReadBinaryData(
        const SavedGameMetadata& game,
        std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)> done) override;

    AchievementStore& achievements() { return achievements_; }
    CloudSavedGames& savedGames() { return savedGames_; }
    const Settings& settings() const { return settings_; }
    bool active() const { return active_; }
    bool signedIn() const { return signedIn_; }

    // The catalogue shipped with the game.
    static std::string DefaultCataloguePath();

  private:
    uint64_t Now() const;
    Settings settings_;
    AchievementStore achievements_;
    CloudSavedGames savedGames_;
    bool active_ = false;
    bool signedIn_ = false;
};

}  // namespace zem
