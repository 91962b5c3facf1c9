/*
 * Keeps one surviving component that connects the live record to the platform's game service.
 * Awake installs static hooks on Game and PersistanceControl, so that saving, replacing and cloud
 * transfer of the record reach this instance, and OnDestroy takes them away again. Achievements go
 * through PostAchievement or straight to Report, depending on the sign-in state. A cloud request
 * is first parked in member fields and then carried out when the saved game has been opened. The
 * play time is shared by both sides: it goes into the record and also into the cloud save's
 * metadata.
 */
#include "services/GameCenterServices.h"

#include <locale.h>
#include <time.h>
#include <cmath>
#include <ctime>
#include <limits>

#include "platform/GameService.h"
#include "progress/Game.h"
#include "progress/PersistanceControl.h"

#include "progress/PersistanceControl.h"

namespace zem {

GameCenterServices* GameCenterServices::instance = nullptr;

namespace {

// "Saved game at " + the local date and time as the player's locale writes them.
std::string SavedGameDescription() {
    // newlocale builds a separate locale object, so the process-wide locale stays as it is. If the
    // player's locale cannot be made, "C" is tried; if that fails too, buf stays empty and the
    // text ends after "at ".
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[128] = {};
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (loc) {
        strftime_l(buf, sizeof buf, "%c", &tm, loc);
        freelocale(loc);
    }
    return std::string("Saved game at ") + buf;
}

// Negative clock values count as 0 and fractions are dropped: 12.9 gives 12.
int64_t WholeSecondsSinceStart() {
    return static_cast<int64_t>(std::floor(std::max(0.0f, Time::realtimeSinceStartup)));
}

// Ids from level files are shown cut short and without control characters.
std::string Shown(std::string_view id) {
    // The cut is at 80 bytes, not characters. The cast below matters where char is signed: bytes
    // from 0x80 up would otherwise be negative and turn into '?'.
    std::string s(id.substr(0, 80));
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return s;
}

}  // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid for the
// rest of the run.
const std::vector<std::string_view>& GPGSIds::All() {
    static const std::vector<std::string_view> all = {
        achievement_beachhopper,         achievement_spelunker,          achievement_mistwalker,
        achievement_crater_explorer,     achievement_open_your_eyes,     achievement_eagle_vision,
        achievement_diligent_adventurer, achievement_secret_enthusiasts, achievement_mastermind,
        achievement_jump_upgrade,        achievement_laser_upgrade,      achievement_slide_upgrade,
        achievement_switch_upgrade,      achievement_force_upgrade,      achievement_undo_upgrade,
        achievement_release_the_portals, achievement_high_achiever,
    };
    return all;
}

void GameCenterServices::Awake() {
    // The first instance wins. A later copy only asks for its own destruction and must not touch
    // the hooks, which belong to the survivor.
    if (instance && instance != this) {
        Destroy(gameObject());
    } else {
        instance = this;
        DontDestroyOnLoad(gameObject());
        // The base is read before onSaving is installed, because that hook writes the sum back
        // under the same key. Reading it again later without moving playTimeTakenAt_ would count
        // this run's seconds twice.
        playTimeAtStart_ = Game::Get()->GetIntegerForKey(Game::TOTAL_PLAY_TIME, 0);
        playTimeTakenAt_ = 0;
        // The hooks are static and capture a handle instead of a bare pointer; each one tests it
        // before use.
        Handle<GameCenterServices> self(this);
        // Every write of the record carries the play time so far, so a killed game loses
        // at most what was played since the last save (and nothing is counted twice: the sum
        // always starts from the value this run found).
        Game::onSaving = [self](Game& g) {
            if (self) g.SetIntegerForKey(Game::TOTAL_PLAY_TIME, self->TotalTime());
        };
        // A record from the cloud brings its own play time; count on from there.
        Game::onReplaced = [self](Game& g) {
            if (!self) return;
            self->playTimeAtStart_ = g.GetIntegerForKey(Game::TOTAL_PLAY_TIME, 0);
            // Both values must change together. If a record with 5000 s arrives 120 s into the
            // run, the total at 150 s is 5000 + 150 - 120 = 5030.
            self->playTimeTakenAt_ = WholeSecondsSinceStart();
        };
        PersistanceControl::cloudSave = [self](std::vector<uint8_t> bytes,
                                               std::function<void()> callback) {
            if (self) self->SaveGameToGoogleCloud(std::move(bytes), std::move(callback));
        };
        PersistanceControl::cloudLoad = [self](std::function<void()> callback) {
            if (self) self->LoadGameFromGoogleCloud(std::move(callback));
        };
    }
    GameService::Get().Activate();
}

void GameCenterServices::Start() {
    if (instance != this) return;  // a copy waiting for its destruction
    Handle<GameCenterServices> self(this);
    // The answer arrives through a callback, so loginSuccessful can still be false when the first
    // achievements are posted; PostAchievement then signs in by itself.
    GameService::Get().Authenticate([self](SignInStatus status) {
        if (self) self->loginSuccessful = status == SignInStatus::Success;
    });
}

void GameCenterServices::OnDestroy() {
    // Without this test, the end of a duplicate would unhook the instance that is still in use.
    if (instance != this) return;
    instance = nullptr;
    Game::onSaving = nullptr;
    Game::onReplaced = nullptr;
    PersistanceControl::cloudSave = nullptr;
    PersistanceControl::cloudLoad = nullptr;
}

void GameCenterServices::OnApplicationQuit() {
    if (instance != this) return;
    Game* g = Game::Get();
    // The total is set before the flush so that the last write of the run holds the final play
    // time.
    g->SetIntegerForKey(Game::TOTAL_PLAY_TIME, TotalTime());
    g->flush();
}

// The sum is made in 64 bits and then clamped, so a huge stored value stops at the int32_t maximum
// instead of wrapping, and a negative sum gives 0. With 1000 s stored and 120 s played, the result
// is 1120.
int32_t GameCenterServices::TotalTime() const {
    const int64_t total = playTimeAtStart_ + WholeSecondsSinceStart() - playTimeTakenAt_;
    return static_cast<int32_t>(std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max()));
}

// The callback captures nothing, so it does not depend on this component still existing. Only
// success is logged.
void GameCenterServices::Report(const std::string& id, int progress) {
    GameService::Get().ReportProgress(id, static_cast<double>(progress), [](bool ok) {
        if (ok) Log::Write("Successfully uploaded");
    });
}

void GameCenterServices::PostAchievement(std::string_view achievementID, int progress) {
    // A copy is taken because the sign-in callback may run after the caller's string view has lost
    // its text.
    std::string id(achievementID);
    if (loginSuccessful) {
        Report(id, progress);
        return;
    }
    Handle<GameCenterServices> self(this);
    GameService::Get().AuthenticateLocalUser([self, id, progress](bool ok) {
        if (!ok) {
            Log::Write("unsuccessful");  // lost, as the service keeps no queue
            return;
        }
        // The handle is tested only here, as the failure path above uses no member.
        if (!self) return;
        self->loginSuccessful = true;
        self->Report(id, progress);
    });
}

// The progress argument is not used: a completed world is reported as 100. While signed out the
// call returns before the mapping, so even an unknown identifier is not logged then. Signed in,
// "marblewick.completeworld2" becomes achievement_spelunker.
void GameCenterServices::PostIncrementAchievement(std::string_view achievementID, int) {
    if (!loginSuccessful) return;
    std::string_view mapped;
    if (achievementID == "marblewick.completeworld1")
        mapped = GPGSIds::achievement_beachhopper;
    else if (achievementID == "marblewick.completeworld2")
        mapped = GPGSIds::achievement_spelunker;
    else if (achievementID == "marblewick.completeworld3")
        mapped = GPGSIds::achievement_mistwalker;
    else if (achievementID == "marblewick.completeworld4")
        mapped = GPGSIds::achievement_crater_explorer;
    if (mapped.empty()) {
        // An empty identifier is no achievement: nothing is sent.
        Log::Write("World completion '" + Shown(achievementID) +
                   "' is not a world achievement; nothing reported");
        return;
    }
    Report(std::string(mapped), 100);
}

// Only exact counts match: 5 gives an identifier, 6 gives an empty view. A caller that goes from 4
// straight to 6 therefore gets nothing for 5.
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

// The named unlocks send the identifier held in their field unmapped, and through PostAchievement,
// so each of them may start a sign-in.
void GameCenterServices::Unlock_LearnToJump() {
    PostAchievement(_aID_LearnToJump, 100);
}
void GameCenterServices::Unlock_LearnToLaser() {
    PostAchievement(_aID_LearnToLaser, 100);
}
void GameCenterServices::Unlock_LearnToSlide() {
    PostAchievement(_aID_LearnToSlide, 100);
}
void GameCenterServices::Unlock_LearnToSwitch() {
    PostAchievement(_aID_LearnToSwitch, 100);
}
void GameCenterServices::Unlock_LearnTheForce() {
    PostAchievement(_aID_LearnTheForce, 100);
}
// Sends _aID_1Buddy, whereas PostBuddyAchievement(1) sends achievement_open_your_eyes.
void GameCenterServices::Post1BuddyAchievement() {
    PostAchievement(_aID_1Buddy, 100);
}
void GameCenterServices::Post5BuddyAchievement() {
    PostAchievement(_aID_5Buddy, 100);
}

void GameCenterServices::ShowAchievements() {
    GameService::Get().ShowAchievementsUI();
}

void GameCenterServices::SaveGameToGoogleCloud(std::vector<uint8_t> savedData,
                                               std::function<void()> callback) {
    // The bytes and the callback wait in members because the commit happens only after the open
    // has answered. Setting both flags makes this the pending request, so a load whose open has
    // not answered yet gives way to it.
    _saveCallback = std::move(callback);
    _saveData = std::move(savedData);
    _saving = true;
    _loading = false;
    OpenSavedGame();
}

void GameCenterServices::LoadGameFromGoogleCloud(std::function<void()> callback) {
    _loadCallback = std::move(callback);
    // The counterpart of the save: a save that is still waiting for its open is given up in favour
    // of this load.
    _saving = false;
    _loading = true;
    OpenSavedGame();
}

// Shared first step of both requests. The flags are read when the open answers, not when it is
// asked for, so the branch follows whatever was requested last.
void GameCenterServices::OpenSavedGame() {
    Handle<GameCenterServices> self(this);
    GameService::Get().OpenWithAutomaticConflictResolution(
        std::string(_saveGameName), DataSource::ReadCacheOrNetwork,
        ConflictResolutionStrategy::UseLongestPlaytime,
        [self](SavedGameRequestStatus status, const SavedGameMetadata& game) {
            // A failed open ends the request quietly and the caller's callback is not called. The
            // same holds for a failed commit or read below.
            if (!self || status != SavedGameRequestStatus::Success) return;
            // The request carried out is the most recent one.
            if (self->_saving) {
                SavedGameMetadataUpdate update;
                // Conflicts are resolved in favour of the longest play time, so this must be the
                // total over all runs; this run's seconds alone would make a long-played save look
                // short.
                update.playedTime = self->TotalTime();
                update.description = SavedGameDescription();
                GameService::Get().CommitUpdate(
                    game, update, self->_saveData,
                    [self](SavedGameRequestStatus s, const SavedGameMetadata&) {
                        if (!self || s != SavedGameRequestStatus::Success) return;
                        Log::Write("Save To Cloud complete");
                        if (self->_saveCallback) self->_saveCallback();
                    });
            } else if (self->_loading) {
                GameService::Get().ReadBinaryData(
                    game, [self](SavedGameRequestStatus s, const std::vector<uint8_t>& data) {
                        if (!self || s != SavedGameRequestStatus::Success) return;
                        // The load callback is handed on instead of being called here, since at
                        // this point the bytes have only been read and not yet installed.
                        PersistanceControl::LoadFromCloud(data, self->_loadCallback);
                    });
            }
        });
}

}  // namespace zem
