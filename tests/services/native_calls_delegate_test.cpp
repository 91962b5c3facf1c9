/*
 * Plays cloud synchronisation between two installations: a second store writes into the shared
 * cloud folder and a spawned NativeCallsDelegate merges what arrives. Changes reach the delegate
 * through the store, on its first step, on a poll or on UpdateCloud(), or are handed to it
 * directly as "key;value" text. Results are checked twice, in the record in memory and in the save
 * file read back from disk. The tests hold it to two rules: integers only ever rise, and a change
 * that brings nothing usable leaves the disk alone.
 */
#include "../progress/SaveTestSupport.h"
#include "engine/core/GameObject.h"
#include "platform/CloudFolderStore.h"
#include "progress/PersistanceControl.h"
#include "services/NativeCallsDelegate.h"

using namespace zem;
using namespace zem::test;

namespace {

class Delegate : public DataDirTest {
  protected:
    void SetUp() override {
        DataDirTest::SetUp();
        NativeCallsDelegate::ResetForTests();
        // Both scenes are empty, so the delegate is the only object a test adds; the second one
        // exists to be loaded over the first.
        Engine::Get().SetBuildList({{"A", [] {}}, {"B", [] {}}});
        Engine::Get().LoadSceneImmediate(0);
        other = std::make_unique<CloudFolderStore>(root + "/cloud", "otherinstall");
    }
    void TearDown() override {
        other.reset();
        DataDirTest::TearDown();
    }
    NativeCallsDelegate* Spawn() {
        GameObject* go = GameObject::Create("NativeCallsDelegate");
        return go->AddComponent<NativeCallsDelegate>();
    }
    // Reads the save file itself, so a value found here was really written and is not just held by
    // Game::Get().
    std::unique_ptr<Game> OnDisk() {
        std::string error;
        return PersistanceControl::ReadFile(SavePath(), error);
    }
    std::unique_ptr<CloudFolderStore> other;
};

}  // namespace

TEST_F(Delegate, FirstRunMergesWhatAnotherInstallationWrote) {
    // Set before the merge, so the local 3 meets the cloud's 2 and must win, while st_fo_le4,
    // unknown here, takes the cloud's 1.
    Game::Get()->SetIntegerForKey("st_fo_le3", 3);
    other->Put("st_fo_le3", "2");
    other->Put("st_fo_le4", "1");
    other->Put("lvl_fin_004", "True");
    other->Put("pe_de_ga_le_1", "7s12s3");
    Spawn();
    EXPECT_FALSE(Files::Exists(SavePath()));
    Engine::Get().Step(1.0f / 60);  // Start asks the store to synchronise
    Game* g = Game::Get();
    EXPECT_EQ(g->GetIntegerForKey("st_fo_le3"), 3);
    EXPECT_EQ(g->GetIntegerForKey("st_fo_le4"), 1);
    EXPECT_TRUE(g->GetBoolForKey("lvl_fin_004"));
    EXPECT_EQ(g->GetStringForKey("pe_de_ga_le_1"), "7s12s3");
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->GetIntegerForKey("st_fo_le4"), 1);
    EXPECT_TRUE(disk->GetBoolForKey("lvl_fin_004"));
}

TEST_F(Delegate, SurvivesSceneLoadsAndKeepsReceiving) {
    // A handle, not a raw pointer, so that the check after the scene load can tell whether the
    // object is still alive.
    Handle<NativeCallsDelegate> d(Spawn());
    Engine::Get().Step(1.0f / 60);
    Engine::Get().LoadSceneImmediate(1);
    ASSERT_TRUE(d);
    other->Put("pro_ove", "12");
    NativeCloudStorage::UpdateCloud();
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::PROGRESS_OVERALL), 12);
}

TEST_F(Delegate, WithoutADelegateChangesWaitForOne) {
    other->Put("pro_ove", "9");
    NativeCloudStorage::UpdateCloud();
    // Game::Get() hands out a record even where none was made before, so the test looks at
    // Game::current. An update without a receiver must neither create the record nor use up the
    // change, which the later delegate still gets.
    EXPECT_FALSE(Game::current);
    Spawn();
    Engine::Get().Step(1.0f / 60);
    EXPECT_EQ(Game::Get()->GetIntegerForKey(Game::PROGRESS_OVERALL), 9);
}

TEST_F(Delegate, ADestroyedDelegateStopsReceiving) {
    NativeCallsDelegate* d = Spawn();
    // The cloud is still empty here, so Start runs without creating a record and the last check
    // can show that the 9 was not received.
    Engine::Get().Step(1.0f / 60);
    DestroyImmediate(d->gameObject());
    EXPECT_FALSE(NativeCloudStorage::hasMessageReceiver());
    other->Put("pro_ove", "9");
    NativeCloudStorage::UpdateCloud();
    EXPECT_FALSE(Game::current);
}

TEST_F(Delegate, UnusableMessagesAreIgnoredAndLoggedOnce) {
    NativeCallsDelegate* d = Spawn();
    Engine::Get().Step(1.0f / 60);
    // Drops whatever start-up logged, so the count below covers these three messages only: the
    // repeated one gives a single line, hence two.
    Log::Clear();
    d->KeyValueChangeFromICloud("st_fo_le1;lots");
    d->KeyValueChangeFromICloud("st_fo_le1;lots");
    d->KeyValueChangeFromICloud("no separator");
    auto lines = Log::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Cloud change ignored (not a number): st_fo_le1;lots");
    EXPECT_EQ(lines[1], "Cloud change ignored (no separator): no separator");
    EXPECT_FALSE(Game::Get()->HasKey("st_fo_le1"));
    EXPECT_FALSE(Files::Exists(SavePath()));
    // All 300 texts differ, from k0;x to k299;x, so logging each once would not bound the log. The
    // total, with the two lines above, has to stay under 260.
    for (int i = 0; i < 300; ++i) d->KeyValueChangeFromICloud("k" + std::to_string(i) + ";x");
    EXPECT_TRUE(Log::Contains("Further unusable cloud changes are not logged"));
    EXPECT_LT(Log::Lines().size(), 260u);
}

TEST_F(Delegate, ALowerIntegerChangesNothingOnDisk) {
    NativeCallsDelegate* d = Spawn();
    Game::Get()->SetIntegerForKey("st_fo_le3", 3);
    d->KeyValueChangeFromICloud("st_fo_le3;2");
    EXPECT_FALSE(Files::Exists(SavePath()));
    // An equal value does save: 3 against 3 leaves the record as it is but puts it on disk, where
    // the lower 2 did not.
    d->KeyValueChangeFromICloud("st_fo_le3;3");
    EXPECT_TRUE(Files::Exists(SavePath()));
}

TEST_F(Delegate, ARunningGamePicksUpAnotherInstallationsChangesUpwardsOnly) {
    Game::Get()->SetIntegerForKey("st_fo_le5", 2);
    Spawn();
    Engine::Get().Step(1.0f / 60);
    // The other installation (a second data directory sharing the cloud folder) writes while
    // this game runs: within about a second it is in the record and on disk.
    other->Put("st_fo_le5", "3");
    other->Put("st_fo_le6", "1");
    // No UpdateCloud() here: the delegate's own polling has to find the change. The extra 0.1 s
    // makes sure that a full interval has passed.
    Engine::Get().RunFor(NativeCallsDelegate::kPollInterval + 0.1f);
    EXPECT_EQ(Game::Get()->GetIntegerForKey("st_fo_le5"), 3);
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->GetIntegerForKey("st_fo_le6"), 1);
    // A lower value never lowers what this game reached.
    Game::Get()->SetIntegerForKey("st_fo_le6", 3);
    other->Put("st_fo_le6", "2");
    Engine::Get().RunFor(NativeCallsDelegate::kPollInterval + 0.1f);
    EXPECT_EQ(Game::Get()->GetIntegerForKey("st_fo_le6"), 3);
}

TEST_F(Delegate, ABatchOfChangesIsMergedAndWrittenOnce) {
    Spawn();
    Engine::Get().Step(1.0f / 60);
    int writes = 0;
    // Counts saves, not changes: the 1001 entries of the batch must end in a single one.
    Game::onSaving = [&](Game&) { ++writes; };
    std::vector<std::string> batch;
    for (int i = 0; i < 1000; ++i) batch.push_back("st_fo_le" + std::to_string(i) + ";2");
    batch.push_back("pe_de_ga_le_2;1s2s3");
    NativeCallsDelegate::current()->KeyValueChangesFromICloud(batch);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(OnDisk()->GetIntegerForKey("st_fo_le999"), 2);
    // Nothing new: nothing written.
    NativeCallsDelegate::current()->KeyValueChangesFromICloud({"st_fo_le5;1"});
    EXPECT_EQ(writes, 1);
    // The hook outlives the test but refers to its local counter, so it has to be cleared before
    // returning.
    Game::onSaving = nullptr;
}

TEST_F(Delegate, AChallengeRunFromTheCloudIsKeptOnDisk) {
    NativeCallsDelegate* d = Spawn();
    // The engine is not stepped after this call, so only the call itself can have saved the run.
    d->KeyValueChangeFromICloud("pe_de_ga_le_1;7s12s3");
    auto disk = OnDisk();
    ASSERT_TRUE(disk);  // a kill right now keeps the run
    EXPECT_EQ(disk->GetStringForKey("pe_de_ga_le_1"), "7s12s3");
}
