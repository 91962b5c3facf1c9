/*
 * Chooses the GameService that the game talks to and holds it in one shared ServiceState. A
 * service given to Set stays in place; otherwise Get builds a desktop service and builds it anew
 * when the cloud folder or the offline flag differs from what it was made with.
 */
#include "platform/GameService.h"

#include "engine/io/Paths.h"
#include "platform/CloudFolderStore.h"
#include "platform/DesktopGameService.h"
#include "platform/MainThreadCalls.h"
#include "platform/NativeCloudStorage.h"

namespace zem {
namespace {

struct ServiceState {
    std::unique_ptr<GameService> service;
    bool chosen = false;  // set from outside (tests): kept whatever the folders do
    bool offline = false;
};
ServiceState& State() {
    static ServiceState s;
    return s;
}

}  // namespace

GameService& GameService::Get() {
    ServiceState& s = State();
    // Get may replace the desktop service, so a reference from an earlier call must not be kept.
    if (s.chosen && s.service) return *s.service;
    // The desktop service follows the cloud folder, which the program may set after start-up.
    auto* desktop = dynamic_cast<DesktopGameService*>(s.service.get());
    const std::string dir = NativeCloudStorage::CloudDir();
    if (!desktop || desktop->settings().cloudDir != dir ||
        desktop->settings().offline != s.offline) {
        DesktopGameService::Settings settings;
        settings.cloudDir = dir;
        settings.installationId = CloudFolderStore::InstallationIdFor(Paths::DataDir());
        settings.cataloguePath = DesktopGameService::DefaultCataloguePath();
        settings.offline = s.offline;
        // Read before the assignment below, which destroys the old service that `desktop` points
        // to.
        const bool wasActive = desktop && desktop->active();
        s.service = std::make_unique<DesktopGameService>(std::move(settings));
        if (wasActive) s.service->Activate();
    }
    return *s.service;
}

void GameService::Set(std::unique_ptr<GameService> service) {
    State().service = std::move(service);
    // Setting null clears the choice, and the next Get builds a desktop service again.
    State().chosen = State().service != nullptr;
}

void GameService::SetOffline(bool offline) {
    State().offline = offline;
}

bool GameService::offline() {
    return State().offline;
}

void GameService::ResetForTests() {
    State() = ServiceState{};
    MainThreadCalls::Clear();
}

}  // namespace zem
