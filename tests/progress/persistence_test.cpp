#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "NrbfComposer.h"
#include "engine/ui/Text.h"
#include "frontend/ScreenNotice.h"
#include "localization/LocalizationStrings.h"
#include "progress/PersistanceControl.h"
#include "progress/SaveFormat.h"

using namespace zem;
using namespace zem::test;

namespace {

class Persistence : public DataDirTest {
  protected:
    void WriteRaw(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(Files::WriteAllBytes(SavePath(), bytes));
    }
    std::unique_ptr<Game> OnDisk() {
        std::string error;
        auto g = PersistanceControl::ReadFile(SavePath(), error);
        EXPECT_TRUE(g) << error;
        return g;
    }
    // What a new process sees.
    Game* Restart() {
        Game::ResetForTests();
        return Game::Get();
    }
    void ExpectFirstRun(const Game& g) { EXPECT_TRUE(g == *Game::FirstRun()); }
};

Game Progress() {
    Game g = *Game::FirstRun();
    g.SetIntegerForKey(Game::PROGRESS_OVERALL, 23);
    g.SetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, 22), true);
    g.SetStringForKey("pe_de_ga_le_1", "4s8s15s16s23s42");
    g.startPlaytimeCurrentLevel = 812.5f;
    return g;
}

}  // namespace

TEST_F(Persistence, SavedRecordIsWhatTheNextStartReads) {
    *Game::Get() = Progress();
    ASSERT_TRUE(Game::Get()->flush());
    Game* again = Restart();
    EXPECT_TRUE(*again == Progress());
    EXPECT_TRUE(BrokenCopies().empty());
}

TEST_F(Persistence, ARecordTooLargeToReadBackIsNotWrittenOverTheLastSave) {
    *Game::Get() = Progress();
    ASSERT_TRUE(Game::Get()->flush());
    // Pushed in from outside: more text than a save file may hold.
    const std::string mib(1u << 20, 'x');
    for (int i = 0; i < 5; ++i) Game::Get()->SetStringForKey("flood_" + std::to_string(i), mib);
    EXPECT_FALSE(Game::Get()->flush());
    EXPECT_TRUE(*OnDisk() == Progress());
    EXPECT_TRUE(*Restart() == Progress());
}

// An unreadable save is moved aside byte for byte, play starts from the first-run record, the
// log says why, and the next flush writes a fresh file without touching the copy.
TEST_F(Persistence, UnreadableSaveIsKeptAsideAndPlayStartsAfresh) {
    const std::vector<uint8_t> valid = SaveFormat::Serialize(Progress());
    GameSpec player;
    player.name = "Player";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + 300),
         "unexpected end of file"},
        {"empty", {}, "empty"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "header"},
        {"another class",
         Bytes()
             .add(Header())
             .add(Library(2))
             .add(GameRecord(1, 2, player, 0, Null(), Null(), Null()))
             .add(End())
             .b,
         "not a Game"},
    };
    const std::regex brokenName(R"(savegame\.gd\.broken-\d{8}T\d{6}Z(-\d+)?)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& n : BrokenCopies()) std::filesystem::remove(root + "/data/" + n);
        Log::Clear();
        WriteRaw(c.bytes);

        Game* g = Restart();
        ExpectFirstRun(*g);
        EXPECT_FALSE(Files::Exists(SavePath()));
        auto copies = BrokenCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(std::regex_match(copies[0], brokenName)) << copies[0];
        EXPECT_EQ(Files::ReadAllBytes(root + "/data/" + copies[0]), c.bytes);
        EXPECT_EQ(PersistanceControl::lastBrokenPath(), root + "/data/" + copies[0]);
        EXPECT_TRUE(Log::Contains("Save file savegame.gd could not be read (")) << c.name;
        EXPECT_TRUE(Log::Contains(c.reason));
        EXPECT_TRUE(Log::Contains("kept as " + copies[0]));

        g->SetIntegerForKey("after", 1);
        ASSERT_TRUE(g->flush());
        EXPECT_TRUE(OnDisk()->HasKey("after"));
        EXPECT_EQ(Files::ReadAllBytes(root + "/data/" + copies[0]), c.bytes);
    }
}

TEST_F(Persistence, ASaveThatIsADirectoryIsMovedAsideToo) {
    ASSERT_TRUE(Files::CreateDirectories(SavePath() + "/inner"));
    ExpectFirstRun(*Restart());
    ASSERT_EQ(BrokenCopies().size(), 1u);
    EXPECT_TRUE(Files::IsDirectory(root + "/data/" + BrokenCopies()[0] + "/inner"));
    EXPECT_TRUE(Game::Get()->flush());
}

TEST_F(Persistence, BrokenCopiesNeverReplaceEachOther) {
    for (int i = 0; i < 3; ++i) {
        WriteRaw({static_cast<uint8_t>('a' + i)});
        ExpectFirstRun(*Restart());
    }
    auto copies = BrokenCopies();
    ASSERT_EQ(copies.size(), 3u);
    std::set<std::vector<uint8_t>> contents;
    for (const auto& n : copies) contents.insert(*Files::ReadAllBytes(root + "/data/" + n));
    EXPECT_EQ(contents.size(), 3u);
}

TEST_F(Persistence, EveryTruncationOfASaveStartsAfreshAndKeepsTheFile) {
    const std::vector<uint8_t> valid = SaveFormat::Serialize(*Game::FirstRun());
    for (size_t n = 0; n < valid.size(); n += 7) {
        std::vector<uint8_t> cut(valid.begin(), valid.begin() + static_cast<long>(n));
        WriteRaw(cut);
        Game* g = Restart();
        ASSERT_TRUE(*g == *Game::FirstRun()) << n;
        ASSERT_FALSE(Files::Exists(SavePath()));
        ASSERT_EQ(Files::ReadAllBytes(PersistanceControl::lastBrokenPath()), cut) << n;
        std::filesystem::remove(PersistanceControl::lastBrokenPath());
    }
}

// A flush interrupted at any file call (the process "dies" there: nothing after it runs)
// leaves a save the next start reads: the old record, or the new one once it was renamed.
TEST_F(Persistence, AnInterruptedFlushLeavesTheLastSaveReadable) {
    Files::SetSyncToDisk(true);
    const Game before = Progress();
    Game after = Progress();
    after.SetIntegerForKey(Game::PROGRESS_OVERALL, 24);
    after.SetBoolForKey(Game::Key000(Game::LEVEL_FINISHED, 23), true);

    *Game::Get() = before;
    ASSERT_TRUE(Game::Get()->flush());
    FileFaults::Clear();
    ASSERT_TRUE(Game::Get()->flush());
    const int calls = FileFaults::calls();
    ASSERT_EQ(calls, 6);  // open, write, flush, close, rename, flush the folder

    for (bool crash : {true, false}) {
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE("failing call " + std::to_string(n) + (crash ? ", crash" : ""));
            *Restart() = before;
            ASSERT_TRUE(Game::Get()->flush());
            *Game::Get() = after;
            Log::Clear();
            FileFaults::FailNth(n, std::nullopt, crash);
            EXPECT_FALSE(Game::Get()->flush());
            EXPECT_TRUE(Log::Contains("Save failed: "));
            FileFaults::Clear();

            Game* next = Restart();
            EXPECT_TRUE(BrokenCopies().empty());
            if (n < calls) {
                EXPECT_TRUE(*next == before);
            } else {
                EXPECT_TRUE(*next == after);  // renamed; only the folder flush failed
            }
        }
    }
}

// A kill in the middle of a flush leaves the temporary file; the next start an hour later
// removes it, and nothing else: a fresh one (a write under way), a link, a folder, other names.
TEST_F(Persistence, TemporaryFilesOfKilledSavesAreRemovedAtALaterStart) {
    namespace fs = std::filesystem;
    const Game before = Progress();
    *Game::Get() = before;
    ASSERT_TRUE(Game::Get()->flush());
    FileFaults::FailNth(1, FileFaults::Op::Write, /*crash=*/true);
    EXPECT_FALSE(Game::Get()->flush());
    FileFaults::Clear();
    const fs::path data = fs::path(root) / "data";
    std::vector<fs::path> killed;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().starts_with("savegame.gd.tmp-"))
            killed.push_back(e.path());
    ASSERT_EQ(killed.size(), 1u);

    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    auto oldFile = [&](const std::string& name) {
        ASSERT_TRUE(Files::WriteAllText((data / name).string(), "x"));
        fs::last_write_time(data / name, old);
    };
    fs::last_write_time(killed[0], old);
    oldFile("prefs.txt.tmp-0123456789");
    ASSERT_TRUE(Files::WriteAllText((data / "savegame.gd.tmp-abcdefghij").string(), "x"));  // now
    oldFile("savegame.gd.tmp-short");
    oldFile("outside");
    fs::create_symlink(data / "outside", data / "savegame.gd.tmp-linklinkli");
    const timespec times[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (data / "savegame.gd.tmp-linklinkli").c_str(), times,
                          AT_SYMLINK_NOFOLLOW),
              0);
    fs::create_directory(data / "savegame.gd.tmp-folderfold");
    fs::last_write_time(data / "savegame.gd.tmp-folderfold", old);

    Game* next = Restart();
    EXPECT_TRUE(*next == before);
    EXPECT_TRUE(Log::Contains("Removed 2 temporary file(s) of interrupted saves"));
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(data)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{
                        "savegame.gd", "savegame.gd.tmp-abcdefghij", "savegame.gd.tmp-short",
                        "outside", "savegame.gd.tmp-linklinkli", "savegame.gd.tmp-folderfold"}));
}

TEST_F(Persistence, AnUnreadableSaveThatCannotBeMovedIsNeverOverwritten) {
    const std::vector<uint8_t> junk = {0x00, 0x01, 0x02};
    WriteRaw(junk);
    FileFaults::FailNth(1, FileFaults::Op::Rename);
    Game* g = Restart();
    FileFaults::Clear();
    ExpectFirstRun(*g);
    EXPECT_TRUE(Log::Contains("nor moved aside"));
    EXPECT_FALSE(g->flush());
    EXPECT_TRUE(Log::Contains("Save skipped"));
    EXPECT_EQ(Files::ReadAllBytes(SavePath()), junk);
    EXPECT_TRUE(BrokenCopies().empty());
}

// A save that is there but cannot be read (an I/O error, no permission) is not damaged: it is
// neither moved aside nor written over, the session plays on a record in memory, and the
// player is told.
TEST_F(Persistence, ASaveThatCannotBeReadIsLeftAloneAndPlayGoesOnInMemory) {
    const std::vector<uint8_t> valid = SaveFormat::Serialize(Progress());
    struct Case {
        const char* name;
        bool permission;  // a file the player may not read (not testable as root)
    };
    for (const Case& c : {Case{"I/O error", false}, Case{"permission denied", true}}) {
        SCOPED_TRACE(c.name);
        if (c.permission && ::geteuid() == 0) continue;
        Game::ResetForTests();
        PersistanceControl::ResetForTests();
        Engine::Reset();
        WriteRaw(valid);
        if (c.permission)
            std::filesystem::permissions(SavePath(), std::filesystem::perms::none);
        else
            FileFaults::FailNth(1, FileFaults::Op::Read);
        Game* g = Game::Get();
        FileFaults::Clear();
        ExpectFirstRun(*g);
        EXPECT_TRUE(Log::Contains("Save file savegame.gd cannot be read ("));
        ASSERT_EQ(ScreenNotice::queued().size(), 1u);
        EXPECT_NE(ScreenNotice::queued()[0].find("cannot be read"), std::string::npos);

        g->SetIntegerForKey(Game::PROGRESS_OVERALL, 2);
        EXPECT_FALSE(g->flush());
        EXPECT_EQ(g->GetIntegerForKey(Game::PROGRESS_OVERALL), 2);  // kept in memory
        std::filesystem::permissions(SavePath(), std::filesystem::perms::owner_all);
        EXPECT_EQ(Files::ReadAllBytes(SavePath()), valid);
        EXPECT_TRUE(BrokenCopies().empty());
        EXPECT_TRUE(*Restart() == Progress());  // the next start finds the progress intact
    }
}

// A full disk or a read-only folder: each failing flush is logged and retried, the player is
// told once per cause, again when the cause changes or after saving worked in between.
TEST_F(Persistence, FailedSavesAreToldOncePerCauseAndRetried) {
    Game* g = Game::Get();
    auto failWith = [&](FileFaults::Op op) {
        FileFaults::FailNth(1, op);
        EXPECT_FALSE(g->flush());
        FileFaults::Clear();
    };
    // What went up since the last look; the notice is left to run its course.
    auto shown = [] {
        std::vector<std::string> q = ScreenNotice::queued();
        Engine::Get().RunFor(ScreenNotice::kDefaultSeconds + 0.5f);
        EXPECT_TRUE(ScreenNotice::queued().empty());
        return q;
    };
    failWith(FileFaults::Op::Open);
    auto first = shown();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rfind("Progress cannot be saved (Input/output error)", 0), 0u) << first[0];
    failWith(FileFaults::Op::Write);  // the same cause again: logged, not shown
    EXPECT_TRUE(shown().empty());

    // Another cause: the data folder is no folder at all (a file stands in its path).
    ASSERT_TRUE(Files::WriteAllText(root + "/afile", "x"));
    Paths::SetDataDir(root + "/afile/data");
    EXPECT_FALSE(g->flush());
    auto other = shown();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(other[0].find("Not a directory"), std::string::npos) << other[0];
    Paths::SetDataDir(root + "/data");

    ASSERT_TRUE(g->flush());  // retried, and it works: the next failure is news again
    failWith(FileFaults::Op::Open);
    EXPECT_EQ(shown().size(), 1u);
    int failures = 0;
    for (const std::string& l : Log::Lines()) failures += l.starts_with("Save failed: ");
    EXPECT_EQ(failures, 4);
}

// The notices come in the language active when they go up, their cause in it too where the
// text table knows the cause; the log stays English for the tools that read it.
TEST_F(Persistence, NoticesAreShownInTheActiveLanguageWithTheirCause) {
    using L = SystemLanguage;
    struct Case {
        const char* name;
        L device;
        bool switchBeforeShown;  // the settings' button pressed once (Norwegian) meanwhile
        std::function<void()> fail;
        const char* logged;
        const char* shown;
    };
    const Case cases[] = {
        {"save failing, German", L::German, false,
         [] {
             FileFaults::FailNth(1, FileFaults::Op::Open);
             EXPECT_FALSE(Game::Get()->flush());
         },
         "Save failed: ",
         "Der Fortschritt kann nicht gespeichert werden (Lese- oder Schreibfehler). Das Spiel "
         "versucht es weiter."},
        {"record too large, Simplified Chinese", L::ChineseSimplified, false,
         [] {
             const std::string mib(1u << 20, 'x');
             for (int i = 0; i < 5; ++i)
                 Game::Get()->SetStringForKey("flood_" + std::to_string(i), mib);
             EXPECT_FALSE(Game::Get()->flush());
         },
         "Save failed: the record takes ", "无法保存进度（存档过大）。游戏会继续尝试。"},
        {"save unreadable on an English device, switched before it shows", L::English, true,
         [this] {
             WriteRaw(SaveFormat::Serialize(Progress()));
             FileFaults::FailNth(1, FileFaults::Op::Read);
             Restart();
         },
         "Save file savegame.gd cannot be read (",
         "Den lagrede fremgangen din kan ikke leses (lese- eller skrivefeil). Spillet fortsetter "
         "uten å lagre."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Log::Clear();
        Game::ResetForTests();
        PersistanceControl::ResetForTests();
        Application::SetSystemLanguage(c.device);
        LocalizationStrings::ResetForTests();
        Game::Get();
        c.fail();
        FileFaults::Clear();
        if (c.switchBeforeShown) LocalizationStrings::SwitchLanguage();
        Engine::Get().Step(1.0f / 60.0f);
        EXPECT_EQ(ScreenNotice::current(), c.shown);
        ASSERT_TRUE(ScreenNotice::instance() && ScreenNotice::instance()->label);
        EXPECT_EQ(ScreenNotice::instance()->label->text, c.shown);
        EXPECT_TRUE(Log::Contains(c.logged));
    }
    Application::SetSystemLanguage(L::English);
    LocalizationStrings::ResetForTests();
}
