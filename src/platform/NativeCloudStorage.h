// The bridge to the platform's key-value cloud store and status bar. Outgoing calls are fire
// and forget; changes made elsewhere arrive as "key;value" messages through the receiver
// (NativeCallsDelegate), on the main thread, when UpdateCloud() runs (at start, and while
// the game runs whenever the store sees another installation's file change).
//
// Desktop: the store is a cloud folder (see CloudFolderStore). Android builds (and builds with
// ZEM_CLOUD_LOG_ONLY) only write a log line per call.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zem {

class CloudFolderStore;

class NativeCloudStorage {
  public:
    static void SaveKeyValuePairToCloud(std::string_view key, std::string_view value);
    static void RemoveKeyFromStorage(std::string_view key);
    // Reads what other installations changed and hands each change to the receiver.
    static void UpdateCloud();
    static void HideStatusBar();
    static void ShowStatusBar();

    // The cloud folder (the app's --cloud-dir); empty restores <data dir>/cloud.
    static void SetCloudDir(const std::string& dir);
    static std::string CloudDir();
    // Asks the store to synchronise if another installation's file changed since the last
    // look (reading the folder only): what the running game calls about once a second.
    static void PollChanges();
    // Gets the incoming messages, all changes of one synchronisation at once; with none set,
    // changes wait for the next UpdateCloud.
    using Receiver = std::function<void(const std::vector<std::string>&)>;
    static void SetMessageReceiver(Receiver receiver);
    static bool hasMessageReceiver();
    // True where the bridge only logs (Android).
    static bool logOnly();
    // The desktop store (nullptr where the bridge only logs).
    static CloudFolderStore* store();

    static void ResetForTests();
};

}  // namespace zem
