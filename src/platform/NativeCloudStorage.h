// The bridge to the platform's key-value cloud store and status bar. Outgoing calls are fire
// and forget; changes made elsewhere arrive as "key;value" messages through the receiver
// (NativeCallsDelegate), on the main thread, when UpdateCloud() runs.
//
// Desktop: the store is a cloud folder (see CloudFolderStore). Android builds (and builds with
// ZEM_CLOUD_LOG_ONLY) only write a log line per call.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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
    // Gets the incoming messages; with none set, changes wait for the next UpdateCloud.
    static void SetMessageReceiver(std::function<void(const std::string&)> receiver);
    static bool hasMessageReceiver();
    // True where the bridge only logs (Android).
    static bool logOnly();
    // The desktop store (nullptr where the bridge only logs).
    static CloudFolderStore* store();

    static void ResetForTests();
};

}  // namespace zem
