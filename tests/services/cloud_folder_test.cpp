#include <sys/stat.h>
#include "../progress/SaveTestSupport.h"

#include "engine/io/FileFaults.h"
#include "platform/AchievementStore.h"
#include "platform/CloudFolderStore.h"
#include "platform/CloudSavedGames.h"

using namespace zem;
using namespace zem::test;

namespace {

class CloudFolder : public DataDirTest {
  protected:
    std::string Folder() const { return root + "/cloud"; }
    // An installation with a clock the test moves.
    std::unique_ptr<CloudFolderStore> Install(const std::string& id, uint64_t* clock) {
        auto s = std::make_unique<CloudFolderStore>(Folder(), id);
        s->SetClock([clock] { return *clock; });
        return s;
    }
};

using Messages = std::vector<std::string>;

}  // namespace

TEST_F(CloudFolder, ChangesReachTheOtherInstallationOnce) {
    uint64_t ta = 1000, tb = 1000;
    auto a = Install("aaaa", &ta), b = Install("bbbb", &tb);
    ASSERT_TRUE(a->Put("st_fo_le3", "3"));
    ASSERT_TRUE(a->Put("lvl_fin_003", "True"));
    EXPECT_EQ(b->TakeChanges(), (Messages{"lvl_fin_003;True", "st_fo_le3;3"}));
    EXPECT_EQ(b->TakeChanges(), Messages{});
    EXPECT_EQ(a->TakeChanges(), Messages{});  // its own writes are not news to it
    ta = 1001;
    ASSERT_TRUE(a->Put("st_fo_le3", "2"));
    EXPECT_EQ(b->TakeChanges(), Messages{"st_fo_le3;2"});
    EXPECT_EQ(b->Get("st_fo_le3"), "2");
}

TEST_F(CloudFolder, TheNewestWriteWinsEvenWithClocksApart) {
    uint64_t ta = 5000, tb = 100;  // b's clock is far behind
    auto a = Install("aaaa", &ta), b = Install("bbbb", &tb);
    ASSERT_TRUE(a->Put("k", "from a"));
    EXPECT_EQ(b->TakeChanges(), Messages{"k;from a"});
    // b has seen a's entry, so its later write is newer despite its clock.
    ASSERT_TRUE(b->Put("k", "from b"));
    EXPECT_EQ(a->TakeChanges(), Messages{"k;from b"});
    EXPECT_EQ(a->Get("k"), "from b");
    // An older write elsewhere does not replace what this installation wrote later.
    ASSERT_TRUE(a->Put("j", "new"));
    auto c = Install("cccc", &tb);
    tb = 10;
    ASSERT_TRUE(c->Put("j", "old"));
    EXPECT_EQ(a->TakeChanges(), Messages{});
    EXPECT_EQ(a->Get("j"), "new");
}

TEST_F(CloudFolder, RemovalsWinOverOlderValuesAndAreNotDelivered) {
    uint64_t ta = 10, tb = 20;
    auto a = Install("aaaa", &ta), b = Install("bbbb", &tb);
    ASSERT_TRUE(a->Put("k", "1"));
    ASSERT_TRUE(b->Remove("k"));
    EXPECT_EQ(a->TakeChanges(), Messages{});
    EXPECT_FALSE(a->Get("k"));
    EXPECT_FALSE(b->Get("k"));
    tb = 30;
    ASSERT_TRUE(b->Put("k", "2"));
    EXPECT_EQ(a->TakeChanges(), Messages{"k;2"});
}

TEST_F(CloudFolder, EntriesSurviveARestartAndAnyTextRoundTrips) {
    uint64_t t = 50;
    const std::string key = "tab\tnew\nline\\back", value = "va\rl;ue\t\\n";
    {
        auto a = Install("aaaa", &t);
        ASSERT_TRUE(a->Put(key, value));
        ASSERT_TRUE(a->Put("gone", "x"));
        ASSERT_TRUE(a->Remove("gone"));
    }
    auto again = Install("aaaa", &t);
    t = 10;  // a clock gone backwards must not make later writes older
    ASSERT_TRUE(again->Put("later", "1"));
    auto b = Install("bbbb", &t);
    Messages m = b->TakeChanges();
    EXPECT_EQ(m, (Messages{"later;1", key + ";" + value}));
    EXPECT_EQ(again->Get(key), value);
    EXPECT_FALSE(again->Get("gone"));
}

TEST_F(CloudFolder, DamagedFilesAreReadAsFarAsTheyGoAndReportedOnce) {
    ASSERT_TRUE(Files::CreateDirectories(Folder() + "/keyvalue"));
    ASSERT_TRUE(
        Files::WriteAllText(Folder() + "/keyvalue/other.kv",
                            "zem-kv 1\n5\tS\tgood\t1\nbroken line\n7\tX\tk\tv\n"
                            "x\tS\tk\tv\n8\tS\t\tv\n9\tS\tesc\tbad\\q\n6\tS\tfine\ttrue\n"));
    ASSERT_TRUE(Files::WriteAllText(Folder() + "/keyvalue/notes.txt", "5\tS\tk\tv\n"));
    ASSERT_TRUE(Files::WriteAllText(Folder() + "/keyvalue/bad id!.kv", "zem-kv 1\n5\tS\tk\tv\n"));
    ASSERT_TRUE(Files::WriteAllText(Folder() + "/keyvalue/old.kv", "zem-kv 9\n5\tS\tk\tv\n"));
    uint64_t t = 1;
    auto a = Install("aaaa", &t);
    EXPECT_EQ(a->TakeChanges(), (Messages{"fine;true", "good;1"}));
    EXPECT_TRUE(Log::Contains("other.kv partly ignored: 5 unreadable line(s)"));
    EXPECT_TRUE(Log::Contains("old.kv partly ignored: not a key-value file"));
    const size_t lines = Log::Lines().size();
    a->TakeChanges();
    EXPECT_EQ(Log::Lines().size(), lines);
}

// Our own file there but unreadable (an I/O error): written over, it would keep only this
// session's keys and the other installations would lose the older ones. It is kept instead.
TEST_F(CloudFolder, AnOwnFileThatCannotBeReadIsNeverWrittenOver) {
    uint64_t t = 1000;
    {
        auto a = Install("aaaa", &t);
        ASSERT_TRUE(a->Put("lvl_fin_001", "True"));
        ASSERT_TRUE(a->Put("st_fo_le1", "3"));
    }
    const std::string path = Folder() + "/keyvalue/aaaa.kv";
    const auto before = Files::ReadAllBytes(path);
    ASSERT_TRUE(before);
    Log::Clear();
    auto again = Install("aaaa", &t);
    FileFaults::FailNth(1, FileFaults::Op::Read);
    std::string error;
    EXPECT_FALSE(again->Put("lvl_fin_002", "True", &error));
    FileFaults::Clear();
    EXPECT_NE(error.find("could not be read and is kept"), std::string::npos) << error;
    EXPECT_TRUE(Log::Contains("could not be read and is kept"));
    EXPECT_FALSE(again->Remove("st_fo_le1"));
    EXPECT_EQ(Files::ReadAllBytes(path), before);
    // Another installation still sees every key; the next start reads the file again.
    auto b = Install("bbbb", &t);
    EXPECT_EQ(b->TakeChanges(), (Messages{"lvl_fin_001;True", "st_fo_le1;3"}));
    auto later = Install("aaaa", &t);
    EXPECT_TRUE(later->Put("lvl_fin_002", "True"));
    EXPECT_EQ(later->Get("st_fo_le1"), "3");
}

TEST_F(CloudFolder, InstallationIdIsMadeOnceAndKept) {
    const std::string id = CloudFolderStore::InstallationIdFor(root + "/data");
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(CloudFolderStore::InstallationIdFor(root + "/data"), id);
    EXPECT_NE(CloudFolderStore::InstallationIdFor(root), id);  // another data dir, another id
    ASSERT_TRUE(Files::WriteAllText(root + "/data/cloud-installation-id", "../../etc\n"));
    const std::string fresh = CloudFolderStore::InstallationIdFor(root + "/data");
    EXPECT_EQ(fresh.find('/'), std::string::npos);
    EXPECT_EQ(fresh.size(), 16u);
}

TEST_F(CloudFolder, AFailedWriteIsCarriedByTheNextOne) {
    uint64_t t = 1;
    auto a = Install("aaaa", &t);
    ASSERT_TRUE(a->Put("first", "1"));
    FileFaults::FailNth(1, FileFaults::Op::Rename);
    std::string error;
    EXPECT_FALSE(a->Put("second", "2", &error));
    EXPECT_FALSE(error.empty());
    FileFaults::Clear();
    ASSERT_TRUE(a->Put("third", "3"));
    auto b = Install("bbbb", &t);
    EXPECT_EQ(b->TakeChanges(), (Messages{"first;1", "second;2", "third;3"}));
}

TEST_F(CloudFolder, WhatIsNotARegularFileIsSkippedWithoutWaiting) {
    uint64_t t = 1;
    auto b = Install("bbbb", &t);
    ASSERT_TRUE(b->Put("good", "1"));
    const std::string dir = Folder() + "/keyvalue";
    // A FIFO would hold a blocking reader for ever; a link could lead anywhere.
    ASSERT_EQ(::mkfifo((dir + "/fifo.kv").c_str(), 0600), 0);
    ASSERT_TRUE(Files::WriteAllText(root + "/outside.kv", "zem-kv 1\n5\tS\tsecret\t1\n"));
    std::filesystem::create_symlink(root + "/outside.kv", dir + "/link.kv");
    std::filesystem::create_directory(dir + "/folder.kv");
    auto a = Install("aaaa", &t);
    EXPECT_EQ(a->TakeChanges(), Messages{"good;1"});
    EXPECT_TRUE(a->OthersChanged());  // first look: there is something
    EXPECT_FALSE(a->OthersChanged());
    t = 2;
    ASSERT_TRUE(b->Put("good", "2"));
    EXPECT_TRUE(a->OthersChanged());
}

TEST_F(CloudFolder, AStampFarInTheFutureIsSkippedAndLaterWritesStillWin) {
    const uint64_t day = 24ull * 3600 * 1000;
    uint64_t t = 1'700'000'000'000;
    ASSERT_TRUE(Files::CreateDirectories(Folder() + "/keyvalue"));
    // 2^64-1 would make every later local stamp wrap round to 0 and lose to it for ever; a
    // clock one day ahead is only a wrong clock and is taken as it is.
    ASSERT_TRUE(Files::WriteAllText(
        Folder() + "/keyvalue/evil.kv",
        "zem-kv 1\n18446744073709551615\tS\tk\t99\n" + std::to_string(t + day) + "\tS\tj\t5\n"));
    auto a = Install("aaaa", &t);
    EXPECT_EQ(a->TakeChanges(), Messages{"j;5"});
    EXPECT_TRUE(Log::Contains("evil.kv partly ignored: 1 entry(ies) stamped more than a year"));
    ASSERT_TRUE(a->Put("k", "1"));
    ASSERT_TRUE(a->Put("j", "6"));  // after reading j: newer than it despite its clock
    auto b = Install("bbbb", &t);
    b->TakeChanges();
    EXPECT_EQ(b->Get("k"), "1");
    EXPECT_EQ(b->Get("j"), "6");
}

// A shared folder shows every installation's id, so anyone can plant links where this one
// writes: in place of its temporary file, of the keyvalue folder, or of the default cloud
// folder inside the data folder. None of them sends a write outside.
TEST_F(CloudFolder, PlantedLinksNeverTakeAWriteOutside) {
    namespace fs = std::filesystem;
    const std::string outside = root + "/outside";
    ASSERT_TRUE(Files::CreateDirectories(outside));
    ASSERT_TRUE(Files::WriteAllText(outside + "/victim", "keep"));
    uint64_t t = 10;

    // The temporary file's old fixed name.
    ASSERT_TRUE(Files::CreateDirectories(Folder() + "/keyvalue"));
    fs::create_symlink(outside + "/victim", Folder() + "/keyvalue/aaaa.kv.tmp");
    auto a = Install("aaaa", &t);
    ASSERT_TRUE(a->Put("k", "1"));
    EXPECT_EQ(Files::ReadAllText(outside + "/victim"), "keep");
    EXPECT_EQ(Install("bbbb", &t)->TakeChanges(), Messages{"k;1"});

    // The keyvalue folder itself: refused for writing and for reading.
    fs::remove_all(Folder() + "/keyvalue");
    fs::create_symlink(outside, Folder() + "/keyvalue");
    ASSERT_TRUE(Files::WriteAllText(outside + "/cccc.kv", "zem-kv 1\n5\tS\tplanted\t9\n"));
    std::string error;
    EXPECT_FALSE(a->Put("k", "2", &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_FALSE(Files::Exists(outside + "/aaaa.kv"));
    EXPECT_EQ(Install("bbbb", &t)->TakeChanges(), Messages{});
    EXPECT_TRUE(Log::Contains("Cloud key-value folder not read"));

    // The default cloud folder in the data folder; a folder the player chose may be a link.
    const std::string data = root + "/data";
    fs::create_symlink(outside, data + "/cloud");
    CloudFolderStore inData(data + "/cloud", "dddd", data);
    EXPECT_FALSE(inData.Put("k", "3"));
    EXPECT_FALSE(Files::Exists(outside + "/keyvalue"));
    CloudFolderStore chosen(data + "/cloud", "dddd");
    EXPECT_TRUE(chosen.Put("k", "3"));
    EXPECT_TRUE(Files::Exists(outside + "/keyvalue/dddd.kv"));
}

// The other folders the game keeps in the cloud folder: a link in place of the saved games or
// the achievements folder is refused too, and nothing lands outside.
TEST_F(CloudFolder, SavedGamesAndAchievementsAreNeverWrittenThroughALink) {
    namespace fs = std::filesystem;
    const std::string outside = root + "/outside";
    ASSERT_TRUE(Files::CreateDirectories(outside));
    ASSERT_TRUE(Files::CreateDirectories(Folder()));
    fs::create_symlink(outside, Folder() + "/savedgames");
    fs::create_symlink(outside, Folder() + "/achievements");

    CloudSavedGames games(Folder(), "aaaa");
    std::string error;
    auto meta = games.Open("release_v0001", ConflictResolutionStrategy::UseLongestPlaytime, error);
    ASSERT_TRUE(meta) << error;
    const std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(games.Commit(*meta, SavedGameMetadataUpdate{}, bytes, 1000, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;

    AchievementStore achievements(
        Folder(), "aaaa", AchievementStore::ParseCatalogue("a_one\tOne\tThe first\n", error));
    ASSERT_FALSE(achievements.catalogue().empty()) << error;
    const auto r = achievements.Report("a_one", 100, 1000);
    EXPECT_TRUE(r.accepted);
    EXPECT_FALSE(r.stored);
    EXPECT_TRUE(Files::List(outside).empty());
}
