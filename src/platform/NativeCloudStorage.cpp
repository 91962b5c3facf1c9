#include "platform/NativeCloudStorage.h"

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "platform/CloudFolderStore.h"

#if defined(__ANDROID__) && !defined(ZEM_CLOUD_LOG_ONLY)
#define ZEM_CLOUD_LOG_ONLY 1
#endif

namespace zem {
namespace {

struct BridgeState {
    std::string cloudDir;
    std::unique_ptr<CloudFolderStore> store;
    NativeCloudStorage::Receiver receiver;
};
BridgeState& State() {
    static BridgeState s;
    return s;
}

}  // namespace

#ifdef ZEM_CLOUD_LOG_ONLY

void NativeCloudStorage::SaveKeyValuePairToCloud(std::string_view, std::string_view) {
    Log::Write("Cloud Storage not implemented for Android.");
}

void NativeCloudStorage::RemoveKeyFromStorage(std::string_view) {
    Log::Write("Remove Key from Storage not implemented for Android.");
}

// The Android bridge has always logged the removal line here.
void NativeCloudStorage::UpdateCloud() {
    Log::Write("Remove Key from Storage not implemented for Android.");
}

// Nothing ever arrives.
void NativeCloudStorage::PollChanges() {}

bool NativeCloudStorage::logOnly() {
    return true;
}

CloudFolderStore* NativeCloudStorage::store() {
    return nullptr;
}

#else

void NativeCloudStorage::SaveKeyValuePairToCloud(std::string_view key, std::string_view value) {
    std::string error;
    if (!store()->Put(key, value, &error))
        Log::Write("Cloud key-value store not written: " + error);
}

void NativeCloudStorage::RemoveKeyFromStorage(std::string_view key) {
    std::string error;
    if (!store()->Remove(key, &error)) Log::Write("Cloud key-value store not written: " + error);
}

void NativeCloudStorage::UpdateCloud() {
    BridgeState& s = State();
    if (!s.receiver) return;
    std::vector<std::string> messages = store()->TakeChanges();
    if (messages.empty()) return;
    // The receiver may replace itself while handling the messages; the copy keeps this safe.
    auto receiver = s.receiver;
    receiver(messages);
}

void NativeCloudStorage::PollChanges() {
    if (!State().receiver) return;
    if (store()->OthersChanged()) UpdateCloud();
}

bool NativeCloudStorage::logOnly() {
    return false;
}

CloudFolderStore* NativeCloudStorage::store() {
    BridgeState& s = State();
    // The default folder follows the data directory, which the app may set after start-up.
    if (!s.store || s.store->folder() != CloudDir()) {
        // The default cloud folder is one of the data folder's own.
        const std::string data = Paths::DataDir();
        s.store = std::make_unique<CloudFolderStore>(
            CloudDir(), CloudFolderStore::InstallationIdFor(data),
            CloudDir() == data + "/cloud" ? data : std::string());
    }
    return s.store.get();
}

#endif

// The desktop has no status bar to hide.
void NativeCloudStorage::HideStatusBar() {}
void NativeCloudStorage::ShowStatusBar() {}

void NativeCloudStorage::SetCloudDir(const std::string& dir) {
    State().cloudDir = dir;
    State().store.reset();
}

std::string NativeCloudStorage::CloudDir() {
    const std::string& d = State().cloudDir;
    return d.empty() ? Paths::DataDir() + "/cloud" : d;
}

void NativeCloudStorage::SetMessageReceiver(Receiver receiver) {
    State().receiver = std::move(receiver);
}

bool NativeCloudStorage::hasMessageReceiver() {
    return static_cast<bool>(State().receiver);
}

void NativeCloudStorage::ResetForTests() {
    State().cloudDir.clear();
    State().store.reset();
    State().receiver = nullptr;
}

}  // namespace zem
