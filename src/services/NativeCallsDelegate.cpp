#include "services/NativeCallsDelegate.h"

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "services/CloudMessage.h"

namespace zem {
namespace {

NativeCallsDelegate* g_receiver = nullptr;

struct Reported {
    static constexpr size_t kMax = 256;
    std::set<std::string, std::less<>> messages;
    bool full = false;
};
Reported& ReportedMessages() {
    static Reported r;
    return r;
}

void ReportOnce(std::string_view message, const std::string& reason) {
    Reported& r = ReportedMessages();
    if (r.messages.count(message)) return;
    if (r.messages.size() >= Reported::kMax) {
        if (!r.full) Log::Write("Further unusable cloud changes are not logged");
        r.full = true;
        return;
    }
    r.messages.emplace(message);
    std::string shown(message.substr(0, 200));
    if (message.size() > 200) shown += "...";
    Log::Write("Cloud change ignored (" + reason + "): " + shown);
}

}  // namespace

void NativeCallsDelegate::Awake() {
    DontDestroyOnLoad(gameObject());
    g_receiver = this;
    NativeCloudStorage::SetMessageReceiver([this](const std::string& m) {
        if (g_receiver == this) KeyValueChangeFromICloud(m);
    });
}

void NativeCallsDelegate::Start() {
    NativeCloudStorage::UpdateCloud();
    lastPoll_ = Time::realtimeSinceStartup;
}

// The desktop store is a folder that other installations write to; it is read again every
// couple of seconds so their changes reach the running game.
void NativeCallsDelegate::Update() {
    if (Time::realtimeSinceStartup - lastPoll_ < kPollInterval) return;
    lastPoll_ = Time::realtimeSinceStartup;
    NativeCloudStorage::UpdateCloud();
}

void NativeCallsDelegate::OnDestroy() {
    if (g_receiver != this) return;
    g_receiver = nullptr;
    NativeCloudStorage::SetMessageReceiver(nullptr);
}

void NativeCallsDelegate::KeyValueChangeFromICloud(std::string_view message) {
    std::string reason;
    Game* game = Game::Get();
    switch (ApplyCloudMessage(*game, message, &reason)) {
        case CloudMerge::StoredAndFlush:
            game->flush();
            onRecordChanged.Invoke();
            break;
        case CloudMerge::Stored:
            onRecordChanged.Invoke();
            break;
        case CloudMerge::Malformed:
            ReportOnce(message, reason);
            break;
        default:
            break;
    }
}

void NativeCallsDelegate::ResetForTests() {
    ReportedMessages() = Reported{};
}

}  // namespace zem
