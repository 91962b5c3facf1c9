/*
 * Reports the game service in the state dump and carries out the service requests of input
 * scripts. AddServicesDumpSection registers WriteServices, which then reads the live objects each
 * time a dump is made. ServiceRequest is the other way in: a script's `service` command reaches it
 * through the hook that main sets.
 */
#include "app/ServicesDump.h"

#include "app/GameDump.h"
#include "app/StateDump.h"
#include "engine/core/Log.h"
#include "platform/AchievementToast.h"
#include "platform/AchievementsScreen.h"
#include "platform/DesktopGameService.h"
#include "progress/Game.h"
#include "services/GameCenterServices.h"

namespace zem::app {
namespace {

// Writes exactly one object, since DumpState has already written the key. Where an object does not
// exist, its fields become false, 0 or empty, so a reader finds the same keys in every dump.
void WriteServices(JsonWriter& j) {
    GameCenterServices* gcs = GameCenterServices::instance;
    j.BeginObject();
    j.Key("signedIn").Value(gcs && gcs->loginSuccessful);
    j.Key("offline").Value(GameService::offline());
    j.Key("totalTime").Value(static_cast<long long>(gcs ? gcs->TotalTime() : 0));
    j.Key("achievements").BeginArray();
    // The catalogue is read from the desktop service; with another kind the cast gives null and
    // the array stays empty.
    if (auto* desktop = dynamic_cast<DesktopGameService*>(&GameService::Get())) {
        AchievementStore& store = desktop->achievements();
        for (const AchievementInfo& a : store.catalogue()) {
            AchievementState s = store.StateOf(a.id);
            j.BeginObject();
            j.Key("id").Value(a.id);
            j.Key("title").Value(a.title);
            j.Key("progress").Value(s.progress);
            j.Key("unlocked").Value(s.unlocked);
            j.EndObject();
        }
    }
    j.EndArray();
    AchievementToast* toast = AchievementToast::Existing();
    j.Key("toast").BeginObject();
    j.Key("showing").Value(toast && toast->showing());
    j.Key("heading").Value(toast ? toast->shownHeading() : std::string());
    j.Key("title").Value(toast ? toast->shownTitle() : std::string());
    j.EndObject();
    AchievementsScreen* screen = AchievementsScreen::Existing();
    j.Key("achievementsScreen").BeginObject();
    j.Key("open").Value(screen && screen->isOpen());
    j.Key("selected").Value(static_cast<long long>(screen ? screen->selected() : 0));
    j.Key("rows").BeginArray();
    // A closed screen gives an empty list, even if it still has rows.
    if (screen && screen->isOpen()) {
        for (int i = 0; i < static_cast<int>(screen->rows().size()); ++i) {
            j.BeginObject();
            j.Key("id").Value(screen->rows()[i].id);
            j.Key("title").Value(screen->rows()[i].title);
            j.Key("status").Value(screen->StatusText(i));
            j.Key("shown").Value(screen->RowShown(i));
            j.EndObject();
        }
    }
    j.EndArray();
    j.EndObject();
    j.EndObject();
}

}  // namespace

void AddServicesDumpSection() {
    AddDumpSection("services", WriteServices);
}

// Takes the names that ParseScript lets through; anything else does nothing.
void ServiceRequest(const std::string& request) {
    if (request == "cloud-save") {
        Game::SaveToGoogleCloud(nullptr);
    } else if (request == "cloud-load") {
        Game::LoadFromGoogleCloud(nullptr);
    } else if (request == "achievements") {
        // The instance may be null here, and a log line then tells why no screen appeared.
        if (GameCenterServices::instance)
            GameCenterServices::instance->ShowAchievements();
        else
            Log::Write("zem: no game service to show the achievements");
    }
}

}  // namespace zem::app
