// The cloud saved game "release_v0001": the record's bytes go there and come back, what is
// not a readable record is refused with the live record untouched, the longest-played copy of
// two installations wins, and the play time is kept at every save and at quit.
#include "ServiceTestSupport.h"
#include "frontend/ScreenNotice.h"
#include "progress/SaveFormat.h"

using namespace zem;
using namespace zem::test;

namespace {

// Runs saves and loads through Game's static calls, stepping frames until they have answered, and
// can put copies from other installations into the same cloud folder.
class CloudSave : public ServiceTest {
  protected:
    // The callback runs only on success, so a failed save shows as false once the three frames are
    // over.
    bool Save() {
        bool done = false;
        Game::SaveToGoogleCloud([&] { done = true; });
        Frames(3);  // open, commit, callback
        return done;
    }
    // False means that the callback did not run within the three frames, which is how the tests
    // below recognise a refused load.
    bool Load() {
        bool done = false;
        Game::LoadFromGoogleCloud([&] { done = true; });
        Frames(3);  // open, read, install
        return done;
    }
    // The installation's id is part of the file name, so copies lie side by side in one folder:
    // "laptop" gives release_v0001.laptop.save.
    std::string CopyPath(const std::string& installation) const {
        return CloudDir() + "/savedgames/release_v0001." + installation + ".save";
    }
    std::string OwnId() { return Desktop().settings().installationId; }
    // Another installation's copy of the saved game, as its service writes it.
    void WriteOtherCopy(const std::string& installation, const Game& record, double played) {
        // The same folder with a different id is enough to act as a second installation.
        CloudSavedGames other(CloudDir(), installation);
        std::string error;
        auto meta =
            other.Open("release_v0001", ConflictResolutionStrategy::UseLongestPlaytime, error);
        // A fatal check in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(meta) << error;
        SavedGameMetadataUpdate update;
        // This is the figure that the longest-playtime choice compares. It is given apart from the
        // record, which may hold no play time of its own.
        update.playedTime = played;
        update.description = "Saved game at elsewhere";
        ASSERT_TRUE(other.Commit(*meta, update, SaveFormat::Serialize(record), 5000, error))
            << error;
    }
};

}  // namespace

TEST_F(CloudSave, SaveThenLoadGivesTheRecordBack) {
    Started();
    Game* g = Game::Get();
    g->SetIntegerForKey("st_fo_le3", 3);
    g->SetBoolForKey("lvl_fin_003", true);
    g->SetStringForKey("pe_de_ga_le_1", "4s9s2");
    g->flush();
    Log::Clear();
    EXPECT_TRUE(Save());
    EXPECT_TRUE(Log::Contains("Save To Cloud complete"));
    // Copied by value after the save, so that it includes whatever the save wrote into the record
    // and stays unchanged when the test plays on.
    const Game saved = *Game::Get();
    auto copy = Files::ReadAllBytes(CopyPath(OwnId()));
    ASSERT_TRUE(copy);
    SavedGameMetadata meta;
    std::vector<uint8_t> data;
    std::string why;
    ASSERT_TRUE(CloudSavedGames::Decode(*copy, meta, data, why)) << why;
    EXPECT_EQ(data, SaveFormat::Serialize(saved));  // the save file's bytes
    EXPECT_TRUE(meta.description.starts_with("Saved game at ")) << meta.description;

    // Play on, then load: the record is the saved one again, on disk as well.
    g->SetIntegerForKey("st_fo_le3", 1);
    g->SetIntegerForKey("pro_ove", 40);
    g->flush();
    EXPECT_TRUE(Load());
    // Read through Game::Get() again, so the check does not depend on the load keeping the object
    // behind g.
    EXPECT_EQ(Game::Get()->GetIntegerForKey("st_fo_le3"), 3);
    EXPECT_FALSE(Game::Get()->HasKey("pro_ove") && Game::Get()->GetIntegerForKey("pro_ove") == 40);
    std::string error;
    // Read back from the file, since a load that changed only the record in memory would pass the
    // checks above.
    auto onDisk = PersistanceControl::ReadFile(SavePath(), error);
    ASSERT_TRUE(onDisk) << error;
    EXPECT_EQ(onDisk->GetIntegerForKey("st_fo_le3"), 3);
    EXPECT_EQ(onDisk->GetStringForKey("pe_de_ga_le_1"), "4s9s2");
}

TEST_F(CloudSave, WhatIsNotOneRecordIsRefusedAndTheRecordStaysAsItWas) {
    struct Case {
        const char* what;
        std::function<void(CloudSave&)> prepare;
        // Text to look for in the log. For refused data it stops at the bracket, so the detail
        // that follows is left open.
        const char* reason;
    };
    const Case cases[] = {
        {"nothing saved yet", [](CloudSave&) {}, "there is no saved game in the cloud yet"},
        {"another program's data",
         [](CloudSave& t) {
             // Written through a regular Commit, so the copy around the data is in order and the
             // refusal has to come from reading the data as a record.
             CloudSavedGames other(t.CloudDir(), "foreign");
             std::string e;
             auto m =
                 other.Open("release_v0001", ConflictResolutionStrategy::UseLongestPlaytime, e);
             const std::string junk = "PK\x03\x04 not a record at all";
             other.Commit(*m, {}, std::vector<uint8_t>(junk.begin(), junk.end()), 1, e);
         },
         "Cloud saved game refused ("},
        {"a record cut short",
         [](CloudSave& t) {
             Game g;
             g.SetIntegerForKey("pro_ove", 60);
             auto bytes = SaveFormat::Serialize(g);
             // Half of a valid record, again inside an intact copy.
             bytes.resize(bytes.size() / 2);
             CloudSavedGames other(t.CloudDir(), "cutshort");
             std::string e;
             auto m =
                 other.Open("release_v0001", ConflictResolutionStrategy::UseLongestPlaytime, e);
             other.Commit(*m, {}, bytes, 1, e);
         },
         "Cloud saved game refused ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts with an empty cloud folder and a fresh engine, service and record;
        // otherwise a copy written by an earlier row could be the one that is loaded.
        std::filesystem::remove_all(CloudDir());
        Engine::Reset();
        GameService::ResetForTests();
        Game::ResetForTests();
        Engine::Get().SetBuildList({{"A", [] {}}});
        Engine::Get().LoadSceneImmediate(0);
        Started();
        Game::Get()->SetIntegerForKey("pro_ove", 12);
        Game::Get()->flush();
        // Taken after the flush, so the record in memory and the file on disk are compared from
        // the same state.
        const Game before = *Game::Get();
        const auto fileBefore = Files::ReadAllBytes(SavePath());
        c.prepare(*this);
        Log::Clear();
        EXPECT_FALSE(Load());
        EXPECT_TRUE(*Game::Get() == before);
        EXPECT_EQ(Files::ReadAllBytes(SavePath()), fileBefore);
        EXPECT_TRUE(Log::Contains(c.reason));
        EXPECT_FALSE(ScreenNotice::current().empty());  // the player is told
    }
}

TEST_F(CloudSave, ADamagedCopyIsNeverChosenAndOursIsMovedAside) {
    Started();
    Game::Get()->SetIntegerForKey("pro_ove", 20);
    ASSERT_TRUE(Save());
    // Our copy is hit by a sync tool: one byte of the data changes.
    auto bytes = *Files::ReadAllBytes(CopyPath(OwnId()));
    // XOR with a value other than zero is sure to change the byte, and the file keeps its length,
    // so only a check of the contents can notice.
    bytes[bytes.size() - 3] ^= 0x5A;
    Files::WriteAllBytes(CopyPath(OwnId()), bytes);
    Game older;
    older.SetIntegerForKey("pro_ove", 5);
    WriteOtherCopy("laptop", older, 1.0);
    // Three different values tell the outcomes apart: 20 would be the damaged copy, 33 no load at
    // all, and 5 the laptop's copy.
    Game::Get()->SetIntegerForKey("pro_ove", 33);
    EXPECT_TRUE(Load());  // the only readable copy
    EXPECT_EQ(Game::Get()->GetIntegerForKey("pro_ove"), 5);
    EXPECT_FALSE(Files::Exists(CopyPath(OwnId())));
    bool kept = false;
    // The name goes on after "broken-", so the folder is searched by prefix.
    for (const std::string& n : Files::List(CloudDir() + "/savedgames"))
        kept = kept || n.starts_with("release_v0001." + OwnId() + ".save.broken-");
    EXPECT_TRUE(kept);
}

TEST_F(CloudSave, TheLongestPlayedOfTwoInstallationsCopiesWins) {
    GameCenterServices* s = Started();
    Game::Get()->SetIntegerForKey(Game::TOTAL_PLAY_TIME, 100);
    Game::Get()->SetIntegerForKey("pro_ove", 30);
    // Game is not reset here, unlike in the refusal table, because the record has to carry its 100
    // seconds into the new run.
    Engine::Reset();  // restart, so the play time read at start is 100
    GameService::ResetForTests();
    Engine::Get().SetBuildList({{"A", [] {}}});
    Engine::Get().LoadSceneImmediate(0);
    Game::Get()->flush();
    // Fetched again, since the earlier pointer belongs to the engine that was reset.
    s = Started();
    ASSERT_TRUE(Save());  // played: 100 s + this run
    // At least, not exactly: the seconds of this run are added to the 100.
    EXPECT_GE(s->TotalTime(), 100);

    Game desk;
    desk.SetIntegerForKey("pro_ove", 45);
    WriteOtherCopy("desk", desk, 90.0);  // shorter: ours stays the one
    // Neither copy holds 31, so the 30 expected below proves both that a load took place and that
    // our copy won, 100 seconds or more against 90.
    Game::Get()->SetIntegerForKey("pro_ove", 31);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Game::Get()->GetIntegerForKey("pro_ove"), 30);

    desk.SetIntegerForKey("pro_ove", 50);
    // The second commit from "desk" takes the place of its first, now with 5000 seconds against
    // our 100 or so.
    WriteOtherCopy("desk", desk, 5000.0);  // played longer elsewhere: that copy wins
    ASSERT_TRUE(Load());
    EXPECT_EQ(Game::Get()->GetIntegerForKey("pro_ove"), 50);
}

TEST_F(CloudSave, ThePlayTimeIsKeptAtEverySaveAndAtQuitAndNeverCountedTwice) {
    Game::Get()->SetIntegerForKey(Game::TOTAL_PLAY_TIME, 100);
    Game::Get()->flush();
    GameCenterServices* s = Started();
    Seconds(5.0f);
    Game::Get()->flush();
    std::string error;
    // The 100 from before the start plus the 5 seconds played. The literal is the key behind
    // Game::TOTAL_PLAY_TIME.
    EXPECT_EQ(PersistanceControl::ReadFile(SavePath(), error)->GetIntegerForKey("to_pl_ti"), 105);
    Seconds(3.0f);
    Game::Get()->flush();
    Game::Get()->flush();  // a second save in the same second adds nothing
    // Each save counts on from the one before: 105 + 3. Adding the whole run of 8 seconds to the
    // 105 would give 113.
    EXPECT_EQ(PersistanceControl::ReadFile(SavePath(), error)->GetIntegerForKey("to_pl_ti"), 108);
    Seconds(2.0f);
    // A kill here loses only these two seconds; a quit keeps them.
    Engine::Get().Quit();
    EXPECT_EQ(PersistanceControl::ReadFile(SavePath(), error)->GetIntegerForKey("to_pl_ti"), 110);
    // The running total and the file agree after the quit: 108 + 2.
    EXPECT_EQ(s->TotalTime(), 110);
}

TEST_F(CloudSave, ARecordFromTheCloudBringsItsPlayTime) {
    GameCenterServices* s = Started();
    Seconds(4.0f);
    Game fromCloud;
    // The 1000 is given twice for two uses: this one inside the record becomes the total after the
    // load, the one passed to WriteOtherCopy is for choosing among copies.
    fromCloud.SetIntegerForKey(Game::TOTAL_PLAY_TIME, 1000);
    WriteOtherCopy("tablet", fromCloud, 1000.0);
    ASSERT_TRUE(Load());
    // The 4 seconds played before the load are dropped with the record they belonged to; the total
    // is not 1004.
    EXPECT_EQ(s->TotalTime(), 1000);
    Seconds(3.0f);
    // Counting goes on from the loaded total, 1000 + 3, and the flush below writes that same sum.
    EXPECT_EQ(s->TotalTime(), 1003);
    Game::Get()->flush();
    std::string error;
    EXPECT_EQ(PersistanceControl::ReadFile(SavePath(), error)->GetIntegerForKey("to_pl_ti"), 1003);
}
