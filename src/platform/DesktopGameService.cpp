/*
 * Answers the game's sign-in, achievement and saved-game requests from local stores in the cloud
 * folder. A request does its work at once, then hands the outcome and the caller's callback to
 * MainThreadCalls instead of calling back directly. Being offline fails the requests before a
 * store is touched; reporting progress also needs an earlier successful sign-in, which signedIn_
 * remembers.
 */
#include "platform/DesktopGameService.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "platform/AchievementToast.h"
#include "platform/AchievementsScreen.h"
#include "platform/MainThreadCalls.h"
#include "platform/ServiceTexts.h"

namespace zem {
namespace {

// An empty list is logged but is no error for the service: it starts all the same, with no
// achievements to show.
std::vector<AchievementInfo> Catalogue(const std::string& path) {
    std::string error;
    auto list = AchievementStore::LoadCatalogue(path, error);
    if (list.empty()) Log::Write("Game service: no achievements (" + error + ")");
    return list;
}

// The system clock rather than a steady one: these times are written into saved games and compared
// with those of other machines, so they need a common epoch.
uint64_t WallClockMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

// settings_ is declared first in the class and so is initialized first; the stores must read from
// it, as the parameter has already been moved from.
DesktopGameService::DesktopGameService(Settings settings)
    : settings_(std::move(settings)),
      achievements_(settings_.cloudDir, settings_.installationId,
                    Catalogue(settings_.cataloguePath)),
      savedGames_(settings_.cloudDir, settings_.installationId) {}

std::string DesktopGameService::DefaultCataloguePath() {
    return Paths::AssetsDir() + "/services/achievements.txt";
}

uint64_t DesktopGameService::Now() const {
    return settings_.clock ? settings_.clock() : WallClockMs();
}

void DesktopGameService::Activate() {
    active_ = true;
}

// signedIn_ is set before the callback is posted, so a report made right after this call already
// counts as signed in. The posted function captures values and not `this`, so it doesn't depend on
// the service still existing when it runs.
void DesktopGameService::Authenticate(std::function<void(SignInStatus)> done) {
    const bool ok = !settings_.offline;
    if (ok) signedIn_ = true;
    MainThreadCalls::Post([done = std::move(done), ok] {
        if (done) done(ok ? SignInStatus::Success : SignInStatus::NetworkError);
    });
}

void DesktopGameService::AuthenticateLocalUser(std::function<void(bool)> done) {
    const bool ok = !settings_.offline;
    if (ok) signedIn_ = true;
    MainThreadCalls::Post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void DesktopGameService::ReportProgress(const std::string& achievementId, double progress,
                                        std::function<void(bool)> done) {
    // Stays false when offline or not signed in; the caller is told so, but nothing is logged.
    bool ok = false;
    if (!settings_.offline && signedIn_) {
        AchievementStore::Result r = achievements_.Report(achievementId, progress, Now());
        if (!r.accepted) {
            Log::Write("Game service: report refused (" + r.error + ")");
        } else {
            // Accepted and stored are separate outcomes: an unlock that could not be written still
            // shows its toast, while the callback gets false.
            if (!r.stored) Log::Write("Game service: achievements not stored (" + r.error + ")");
            if (r.newlyUnlocked) {
                const AchievementInfo* info = achievements_.Find(achievementId);
                AchievementToast::Get()->Show(
                    servicetexts::Get(servicetexts::Label::AchievementUnlocked),
                    info ? info->TitleIn(servicetexts::LanguageCode()) : "");
            }
            ok = r.stored;
        }
    }
    MainThreadCalls::Post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void DesktopGameService::ShowAchievementsUI() {
    if (settings_.offline) return;
    // Must come before the rows are built, as they are copies of the state at this moment and
    // don't follow later changes.
    achievements_.Refresh();  // what other installations unlocked meanwhile
    std::vector<AchievementsScreen::Row> rows;
    const std::string language = servicetexts::LanguageCode();
    for (const AchievementInfo& a : achievements_.catalogue()) {
        AchievementState s = achievements_.StateOf(a.id);
        rows.push_back(
            {a.id, a.TitleIn(language), a.DescriptionIn(language), s.progress, s.unlocked});
    }
    AchievementsScreen::Get()->Open(std::move(rows));
}

void DesktopGameService::OpenWithAutomaticConflictResolution(
    const std::string& name, DataSource, ConflictResolutionStrategy strategy,
    std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)> done) {
    // The status an offline request ends with, since the block below is then skipped.
    SavedGameRequestStatus status = SavedGameRequestStatus::AuthenticationError;
    SavedGameMetadata meta;
    if (!settings_.offline) {
        std::string error;
        // Open fails only for an invalid name, hence BadInputError. A name without a readable copy
        // is a success and yields the metadata of a new game.
        if (auto m = savedGames_.Open(name, strategy, error)) {
            meta = std::move(*m);
            status = SavedGameRequestStatus::Success;
        } else {
            Log::Write("Game service: saved game not opened (" + error + ")");
            status = SavedGameRequestStatus::BadInputError;
        }
    }
    MainThreadCalls::Post([done = std::move(done), status, meta = std::move(meta)] {
        if (done) done(status, meta);
    });
}

void DesktopGameService::CommitUpdate(
    const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, std::vector<uint8_t> data,
    std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)> done) {
    SavedGameRequestStatus status = SavedGameRequestStatus::AuthenticationError;
    // If the write fails or is skipped, the callback gets the metadata back as it was passed in.
    SavedGameMetadata meta = game;
    if (!settings_.offline) {
        std::string error;
        // Every refusal, be it a game that isn't open, too much data or a failed write, reaches
        // the caller as InternalError; the log line tells them apart.
        if (auto m = savedGames_.Commit(game, update, data, Now(), error)) {
            meta = std::move(*m);
            status = SavedGameRequestStatus::Success;
        } else {
            Log::Write("Game service: saved game not written (" + error + ")");
            status = SavedGameRequestStatus::InternalError;
        }
    }
    MainThreadCalls::Post([done = std::move(done), status, meta = std::move(meta)] {
        if (done) done(status, meta);
    });
}

void DesktopGameService::ReadBinaryData(
    const SavedGameMetadata& game,
    std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)> done) {
    SavedGameRequestStatus status = SavedGameRequestStatus::AuthenticationError;
    std::vector<uint8_t> data;
    if (!settings_.offline) {
        std::string error;
        // Success with empty data is a normal answer for a new game, so callers should go by the
        // status and not by the size.
        if (savedGames_.Read(game, data, error)) {
            status = SavedGameRequestStatus::Success;
        } else {
            Log::Write("Game service: saved game not read (" + error + ")");
            status = SavedGameRequestStatus::InternalError;
        }
    }
    // The bytes belong to the posted function and are passed by reference, so a callback that
    // needs them later must copy them.
    MainThreadCalls::Post([done = std::move(done), status, data = std::move(data)] {
        if (done) done(status, data);
    });
}

}  // namespace zem
