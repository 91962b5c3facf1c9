/*
 * Checks that the cloud storage calls do nothing but log: no file appears under the data directory
 * and no message reaches the registered receiver.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "platform/NativeCloudStorage.h"
#include "support/ScratchDir.h"

using namespace zem;

TEST(CloudLogOnly, EveryCallOnlyWritesItsLine) {
    zem::test::ScratchDir scratch("logonly");
    const std::string root = scratch.str();
    Paths::SetDataDir(root);
    NativeCloudStorage::ResetForTests();
    int received = 0;
    // The lambda counts into a local by reference, so it must not be called once this test has
    // returned.
    NativeCloudStorage::SetMessageReceiver(
        [&](const std::vector<std::string>& m) { received += static_cast<int>(m.size()); });
    // Cleared after the setup, because the comparison below is with the whole log and a line from
    // the setup would break it.
    Log::Clear();

    EXPECT_TRUE(NativeCloudStorage::logOnly());
    EXPECT_EQ(NativeCloudStorage::store(), nullptr);
    NativeCloudStorage::SaveKeyValuePairToCloud("pro_ove", "3");
    NativeCloudStorage::RemoveKeyFromStorage("pro_ove");
    NativeCloudStorage::UpdateCloud();
    NativeCloudStorage::HideStatusBar();
    NativeCloudStorage::ShowStatusBar();
    // Five calls leave three lines, so at least two of them log nothing.
    EXPECT_EQ(Log::Lines(), (std::vector<std::string>{
                                "Cloud Storage not implemented for Android.",
                                "Remove Key from Storage not implemented for Android.",
                                "Remove Key from Storage not implemented for Android.",
                            }));
    EXPECT_EQ(received, 0);
    EXPECT_EQ(Files::List(root), std::vector<std::string>{});
    NativeCloudStorage::ResetForTests();
    Paths::SetDataDir("");
    std::filesystem::remove_all(root);
}
