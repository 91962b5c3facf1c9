// The platform's game service as the game uses it: sign-in, achievements reported with a
// progress in percent, the service's achievements screen, and saved games in the cloud opened
// with automatic conflict resolution.
//
// Every completion callback runs on the main thread at the start of a later frame (see
// MainThreadCalls), never inside the call that made the request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zem {

enum class SignInStatus { Success, Canceled, NotAuthenticated, NetworkError };

enum class SavedGameRequestStatus {
    Success,
    TimeoutError,
    AuthenticationError,
    BadInputError,
    InternalError
};

enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };

enum class ConflictResolutionStrategy { UseLongestPlaytime, UseMostRecentlySaved };

// What the service knows of one opened saved game; the handle later calls refer to.
struct SavedGameMetadata {
    std::string name;
    double totalTimePlayed = 0;  // seconds
    std::string description;
    uint64_t lastModifiedMs = 0;  // since the epoch; 0 for a saved game never written
    // Which copy was opened (service-specific; empty for one never written).
    std::string source;
    bool isOpen = false;
};

struct SavedGameMetadataUpdate {
    std::optional<double> playedTime;  // seconds
    std::optional<std::string> description;
};

class GameService {
  public:
    virtual ~GameService() = default;

    // Makes this service the platform's social back end (later calls go to it).
    virtual void Activate() = 0;
    virtual void Authenticate(std::function<void(SignInStatus)> done) = 0;
    // The second sign-in path: true when the local user is signed in.
    virtual void AuthenticateLocalUser(std::function<void(bool)> done) = 0;
    virtual void ReportProgress(const std::string& achievementId, double progress,
                                std::function<void(bool)> done) = 0;
    virtual void ShowAchievementsUI() = 0;

    virtual void OpenWithAutomaticConflictResolution(
        const std::string& name, DataSource source, ConflictResolutionStrategy strategy,
        std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)> done) = 0;
    virtual void CommitUpdate(
        const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
        std::vector<uint8_t> data,
        std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)> done) = 0;
    virtual void ReadBinaryData(
        const SavedGameMetadata& game,
        std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)> done) = 0;

    // The active service: the desktop one unless one was set.
    static GameService& Get();
    static void Set(std::unique_ptr<GameService> service);
    // The program's --offline: the desktop service then fails every request.
    static void SetOffline(bool offline);
    static bool offline();
    // Drops the service, its queued callbacks and the offline flag.
    static void ResetForTests();
};

}  // namespace zem
