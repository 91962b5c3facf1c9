/*
 * Passes batches of cloud changes to ApplyCloudMessage and writes the live record at most once per
 * batch. The newest delegate is held in g_receiver, and only that one handles messages and polls.
 * Awake registers it before Start asks for the first synchronisation, and Update then polls at
 * intervals. Messages that cannot be used go to a log with a bounded memory, so a bad entry that
 * keeps coming back does not fill it.
 */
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

// The transparent std::less<> lets count() search with a string_view without building a string.
struct Reported {
    static constexpr size_t kMax = 256;
    std::set<std::string, std::less<>> messages;
    bool full = false;
};
Reported& ReportedMessages() {
    static Reported r;
    return r;
}

// The whole message is the key, though only its first 200 bytes are shown: two long messages that
// differ at the end are both logged. After 256 different messages one closing notice is written,
// and new ones are dropped.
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
    // A newer delegate takes over from an older one here; the comparison with this in the callback
    // shuts out a delegate that has been replaced.
    g_receiver = this;
    NativeCloudStorage::SetMessageReceiver([this](const std::vector<std::string>& m) {
        if (g_receiver == this) KeyValueChangesFromICloud(m);
    });
}

void NativeCallsDelegate::Start() {
    NativeCloudStorage::UpdateCloud();
    nextPoll_ = Time::realtimeSinceStartup + kPollInterval;
}

void NativeCallsDelegate::Update() {
    // A look at the folder once a second; the files are read only when one has changed.
    if (g_receiver != this || Time::realtimeSinceStartup < nextPoll_) return;
    // Counted from now, not from the missed time, so a long frame leads to one poll and not to
    // several in a row.
    nextPoll_ = Time::realtimeSinceStartup + kPollInterval;
    NativeCloudStorage::PollChanges();
}

void NativeCallsDelegate::OnDestroy() {
    // An older delegate that ends late must not unhook its successor.
    if (g_receiver != this) return;
    g_receiver = nullptr;
    NativeCloudStorage::SetMessageReceiver(nullptr);
}

void NativeCallsDelegate::KeyValueChangeFromICloud(std::string_view message) {
    KeyValueChangesFromICloud({std::string(message)});
}

void NativeCallsDelegate::KeyValueChangesFromICloud(const std::vector<std::string>& messages) {
    Game* game = Game::Get();
    bool changed = false;
    std::string reason;
    for (const std::string& message : messages) {
        switch (ApplyCloudMessage(*game, message, &reason)) {
            // A run list is kept like any other change: a run that arrived must survive a
            // kill as well.
            case CloudMerge::Stored:
            case CloudMerge::StoredAndFlush:
                changed = true;
                break;
            // A malformed message does not stop the batch. With one stored, one kept and one
            // malformed change, there is one log line, one flush and one event.
            case CloudMerge::Malformed:
                ReportOnce(message, reason);
                break;
            default:
                break;
        }
    }
    if (!changed) return;
    // Written before the event, so listeners run after the flush.
    game->flush();
    onRecordChanged.Invoke();
}

NativeCallsDelegate* NativeCallsDelegate::current() {
    return g_receiver;
}

void NativeCallsDelegate::ResetForTests() {
    // Replacing the whole object clears the full flag along with the messages.
    ReportedMessages() = Reported{};
}

}  // namespace zem
