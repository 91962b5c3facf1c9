/*
 * Checks file access, folder lookup and saved preferences against real files in a scratch folder.
 * FileFaults makes a chosen file call fail, so the tests can walk through the failure points of a
 * write and look at what is left on disk. The data folder, the preferences, the faults and the log
 * are shared static state, which is why the fixture points them at fresh places before a test and
 * resets them after it. Preferences are kept in memory, and Reload() stands in for a new start of
 * the program.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/FileFaults.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/PlayerPrefs.h"
#include "support/ScratchDir.h"

using namespace zem;
namespace fs = std::filesystem;

namespace {

// Gives a test its own root folder with the data folder inside it. Preferences are reloaded after
// the data folder changes, so that values held in memory from an earlier test are dropped.
class IoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        scratch = std::make_unique<test::ScratchDir>("io");
        root = scratch->str();
        Paths::SetDataDir(root + "/data");
        PlayerPrefs::Reload();
        FileFaults::Clear();
        Log::Clear();
    }
    void TearDown() override {
        // A failed ASSERT can leave a test with a fault still armed, so faults go first, before
        // the rest of the cleanup.
        FileFaults::Clear();
        Paths::SetDataDir("");
        PlayerPrefs::Reload();
        scratch.reset();
        Engine::Reset();
    }
    std::string Read(const std::string& path) {
        return Files::ReadAllText(path).value_or("<none>");
    }
    std::unique_ptr<test::ScratchDir> scratch;
    std::string root;
};

// Puts an environment variable back when the scope ends, also when an ASSERT leaves the test
// early. An unset variable is remembered as nullopt, so it is unset again rather than set to an
// empty string. The name is kept as a pointer and must outlive the guard; string literals do.
struct EnvGuard {
    explicit EnvGuard(const char* n) : name(n) {
        // The value is copied because a later setenv or unsetenv may invalidate the pointer from
        // getenv.
        if (const char* v = std::getenv(n)) old = v;
    }
    ~EnvGuard() {
        if (old)
            setenv(name, old->c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::optional<std::string> old;
};

}  // namespace

TEST_F(IoTest, DataDirIsCreatedOnFirstUseAndOverridable) {
    Paths::SetDataDir(root + "/a/b/c/");
    // Setting the folder creates nothing. This check must come before DataDir(), which makes the
    // whole chain of folders and also drops the trailing slash.
    EXPECT_FALSE(Files::Exists(root + "/a"));
    EXPECT_EQ(Paths::DataDir(), root + "/a/b/c");
    EXPECT_TRUE(Files::IsDirectory(root + "/a/b/c"));
}

TEST_F(IoTest, DefaultDataDirFollowsXdgThenHome) {
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    setenv("HOME", "/home/tester", 1);
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(Paths::DefaultDataDir(), "/xdg/data/zem");
    // A relative path is treated as if the variable were not set, so the folder falls back to
    // .local/share under HOME.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(Paths::DefaultDataDir(), "/home/tester/.local/share/zem");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Paths::DefaultDataDir(), "/home/tester/.local/share/zem");
}

TEST_F(IoTest, AssetDirsComeFromTheBuildUnlessTheEnvironmentSaysOtherwise) {
    EnvGuard a("ZEM_ASSETS_DIR"), g("ZEM_GENERATED_ASSETS_DIR");
    unsetenv("ZEM_ASSETS_DIR");
    unsetenv("ZEM_GENERATED_ASSETS_DIR");
    // The unquoted names are macros set by the build, while the quoted ones of similar spelling
    // are environment variables that take precedence over them.
    EXPECT_EQ(Paths::AssetsDir(), ZEM_SOURCE_ASSETS_DIR);
    EXPECT_EQ(Paths::GeneratedAssetsDir(), ZEM_GENERATED_ASSETS_DIR);
    setenv("ZEM_ASSETS_DIR", "/opt/zem/assets", 1);
    setenv("ZEM_GENERATED_ASSETS_DIR", "/opt/zem/gen", 1);
    EXPECT_EQ(Paths::AssetsDir(), "/opt/zem/assets");
    EXPECT_EQ(Paths::GeneratedAssetsDir(), "/opt/zem/gen");
}

TEST_F(IoTest, OpenLogFileCopiesEarlierLinesIntoTheDataDir) {
    Log::Write("before the file");
    Paths::OpenLogFile();
    Log::Write("after the file");
    std::string text = Read(Paths::DataDir() + "/zem.log");
    EXPECT_NE(text.find("before the file\n"), std::string::npos);
    EXPECT_NE(text.find("after the file\n"), std::string::npos);
    // Moves the log off the file in the scratch folder before the fixture lets go of that folder.
    Log::SetFile("/dev/null");
}

TEST_F(IoTest, FilesReadWriteListAndRefuseOversizedReads) {
    const std::string dir = root + "/x/y";
    ASSERT_TRUE(Files::CreateDirectories(dir));
    ASSERT_TRUE(Files::WriteAllText(dir + "/b.txt", "bee"));
    // The length of 3 is needed: without it the string would end at the zero byte, and the test
    // would not show that content is kept byte for byte.
    ASSERT_TRUE(Files::WriteAllText(dir + "/a.txt", std::string("a\0b", 3)));
    // Written as b then a but listed as a then b, so the names come back sorted.
    EXPECT_EQ(Files::List(dir), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Read(dir + "/a.txt"), std::string("a\0b", 3));
    std::string error;
    // "bee" has 3 bytes and the cap is 2, so the read is refused rather than cut short.
    EXPECT_FALSE(Files::ReadAllBytes(dir + "/b.txt", &error, 2));
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_FALSE(Files::ReadAllBytes(dir, &error));
    EXPECT_FALSE(Files::ReadAllBytes(dir + "/missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_TRUE(Files::List(root + "/nope").empty());
    // A path through a regular file cannot become a directory.
    EXPECT_FALSE(Files::CreateDirectories(dir + "/b.txt/sub", &error));
}

TEST_F(IoTest, MoveNoReplaceNeverOverwrites) {
    ASSERT_TRUE(Files::WriteAllText(root + "/from", "1"));
    ASSERT_TRUE(Files::WriteAllText(root + "/to", "2"));
    // A refused move has to leave both files as they were, so source and target are both read
    // back.
    EXPECT_FALSE(Files::MoveNoReplace(root + "/from", root + "/to"));
    EXPECT_EQ(Read(root + "/to"), "2");
    EXPECT_EQ(Read(root + "/from"), "1");
    EXPECT_TRUE(Files::MoveNoReplace(root + "/from", root + "/moved"));
    EXPECT_FALSE(Files::Exists(root + "/from"));
    EXPECT_EQ(Read(root + "/moved"), "1");
}

// Every call of an atomic write, failed on its own or as the point of a crash: the target
// holds either the old or the complete new content, and a later write works.
TEST_F(IoTest, AtomicWriteFailingAtAnyCallKeepsTheOldContent) {
    const std::string path = root + "/save.bin";
    const std::string oldText(5000, 'o'), newText(7000, 'n');
    FileFaults::Clear();
    ASSERT_TRUE(Files::WriteAllText(path, oldText));
    // The calls counted since Clear() give the upper bound of the loop below, so it adapts if a
    // write gains a step. This relies on the 7000-byte write making as many calls as this
    // 5000-byte one.
    const int callsPerWrite = FileFaults::calls();
    ASSERT_GE(callsPerWrite, 5);  // open, write, flush, close, rename, directory flush

    for (bool crash : {false, true}) {
        for (int n = 1; n <= callsPerWrite; ++n) {
            SCOPED_TRACE("call " + std::to_string(n) + (crash ? " (crash)" : ""));
            ASSERT_TRUE(Files::WriteAllText(path, oldText));
            // nullopt counts calls of any kind. The count starts here, so the write that restores
            // the old content just above does not use it up.
            FileFaults::FailNth(n, std::nullopt, crash);
            std::string error;
            EXPECT_FALSE(Files::WriteAllText(path, newText, &error));
            EXPECT_FALSE(error.empty());
            // Cleared before the checks, so that the read and the next write run without faults.
            FileFaults::Clear();
            std::string now = Read(path);
            // Only a failure after the rename (flushing the folder) may leave the new content.
            if (n < callsPerWrite) {
                EXPECT_EQ(now, oldText);
            } else {
                // The rename is already done when the last call fails, so the write reports an
                // error although the new content is in place.
                EXPECT_EQ(now, newText);
            }
            // Nothing but the target is left in the folder (a crash leaves its temporary file).
            if (!crash) {
                EXPECT_EQ(Files::List(root), std::vector<std::string>{"save.bin"});
            }
            ASSERT_TRUE(Files::WriteAllText(path, newText));
            EXPECT_EQ(Read(path), newText);
            if (!crash) {
                EXPECT_EQ(Files::List(root), std::vector<std::string>{"save.bin"});
            }
        }
        // Removes the temporary files left by simulated crashes. The names were listed before the
        // loop, so deleting files does not disturb it.
        for (const std::string& name : Files::List(root))
            if (name != "save.bin") fs::remove(root + "/" + name);
    }
}

TEST_F(IoTest, FaultsCanTargetOneKindOfCall) {
    const std::string path = root + "/f";
    ASSERT_TRUE(Files::WriteAllText(path, "old"));
    struct Case {
        FileFaults::Op op;
        const char* reason;
    };
    const Case cases[] = {{FileFaults::Op::Open, "cannot create"},
                          {FileFaults::Op::Write, "cannot write"},
                          {FileFaults::Op::Flush, "cannot flush"},
                          {FileFaults::Op::Close, "cannot close"},
                          {FileFaults::Op::Rename, "cannot rename"}};
    for (const Case& c : cases) {
        // With a kind given, other calls do not count: 1 with Rename lets the open, write, flush
        // and close pass and fails the first rename.
        FileFaults::FailNth(1, c.op);
        std::string error;
        EXPECT_FALSE(Files::WriteAllText(path, "new", &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Read(path), "old");
    }
    FileFaults::FailNth(2, FileFaults::Op::Write);  // this write needs only one call
    EXPECT_TRUE(Files::WriteAllText(path, "new"));
    EXPECT_EQ(Read(path), "new");
}

TEST_F(IoTest, WithoutSyncAWriteStillReplacesAtomically) {
    // The fixture does not restore this switch, so the test has to turn it on again itself, or
    // later tests would count fewer calls.
    Files::SetSyncToDisk(false);
    FileFaults::Clear();
    EXPECT_TRUE(Files::WriteAllText(root + "/nosync", "x"));
    EXPECT_EQ(FileFaults::calls(), 4);  // open, write, close, rename
    Files::SetSyncToDisk(true);
    EXPECT_EQ(Read(root + "/nosync"), "x");
    FileFaults::Clear();
    // Turning off durability for a single write saves the same two flushes as the global switch,
    // hence again 4 calls.
    EXPECT_TRUE(Files::WriteAllText(root + "/nosync", "y", nullptr, /*durable=*/false));
    EXPECT_EQ(FileFaults::calls(), 4);
    EXPECT_EQ(Read(root + "/nosync"), "y");
}

TEST_F(IoTest, PlayerPrefsPersistOnlyWhenSaved) {
    // Asking with a default returns it without storing the key, which the next line confirms.
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("P_MODE"));
    PlayerPrefs::SetInt("P_MODE", 1);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    PlayerPrefs::SetInt("neg", -2147483647 - 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("P_MODE"));
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE"), 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("unsaved", 3);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("neg"), -2147483647 - 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    // A deletion is a change like any other and needs a Save() to last; the other key must survive
    // it.
    PlayerPrefs::DeleteKey("P_MODE");
    EXPECT_FALSE(PlayerPrefs::HasKey("P_MODE"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("P_MODE"));
    EXPECT_TRUE(PlayerPrefs::HasKey("neg"));
}

TEST_F(IoTest, PlayerPrefsKeysMayHoldAnyCharacter) {
    // These clash with a file of key=value lines that uses % for escapes. The % itself must be
    // escaped too: stored as it stands, "%3D" would be read back as "=" and mix up the values 5
    // and 6.
    const std::string keys[] = {"a=b", "50%", "two\nlines", "cr\r", "=", "%3D", "ünï"};
    int i = 0;
    for (const auto& k : keys) PlayerPrefs::SetInt(k, ++i);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    i = 0;
    for (const auto& k : keys) EXPECT_EQ(PlayerPrefs::GetInt(k, -1), ++i) << k;
}

TEST_F(IoTest, PlayerPrefsSkipDamagedLinesAndSayHowMany) {
    // The file is written after the fixture's Reload() and still takes effect, because the values
    // are read at the first access after a reload.
    ASSERT_TRUE(
        Files::WriteAllText(PlayerPrefs::FilePath(),
                            "# c\nok=4\nnoequals\nbad=12x\nbig=99999999999\n%zz=1\n\nlast=-5"));
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("last"), -5);
    EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
    // The four are the line without "=", the number with a trailing letter, the number too big for
    // an int and the bad escape. The comment and the blank line do not count, and the last line is
    // read although no newline ends it.
    EXPECT_TRUE(Log::Contains("4 unreadable line(s) skipped"));
}

// Settings that cannot be read (an I/O error, no permission) are still the player's: the
// session goes on with defaults and its own changes, and the file is never written over.
TEST_F(IoTest, PlayerPrefsThatCannotBeReadAreNeverWrittenOver) {
    const std::string kept = "# zem preferences\nkey_up_0=82\nP_MODE=1\n";
    ASSERT_TRUE(Files::WriteAllText(PlayerPrefs::FilePath(), kept));
    // Armed before the first access, since that is when the file is read; the default of 0 then
    // hides the stored 1.
    FileFaults::FailNth(1, FileFaults::Op::Read);
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE", 0), 0);
    FileFaults::Clear();
    EXPECT_TRUE(Log::Contains("Preferences not read: "));
    PlayerPrefs::SetInt("P_MODE", 0);
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE", 7), 0);  // the change lasts for the session
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(Log::Contains("could not be read and is kept"));
    EXPECT_EQ(Read(PlayerPrefs::FilePath()), kept);

    // The next start reads them again, and saves go on as before.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("key_up_0"), 82);
    PlayerPrefs::SetInt("P_MODE", 0);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("P_MODE", 7), 0);
}

TEST_F(IoTest, PlayerPrefsSaveFailureIsReported) {
    PlayerPrefs::SetInt("k", 1);
    FileFaults::FailNth(1, FileFaults::Op::Rename);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(Log::Contains("Preferences not saved"));
    // A failed save keeps the value in memory, so the session goes on with it.
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

// Special files in place of ours: a FIFO (nobody writes to it), a device, a folder. Each read
// is refused at once; a FIFO as the log file is not waited on either.
TEST_F(IoTest, ReadsRefuseWhatIsNotARegularFileWithoutBlocking) {
    const std::string fifo = root + "/fifo";
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so the
    // kind of file has to be checked rather than found out by reading.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_TRUE(Files::CreateDirectories(root + "/folder"));
    for (const std::string& path : {fifo, std::string("/dev/zero"), root + "/folder"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(Files::ReadAllBytes(path, &error, 1 << 20));
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    Log::SetFile(fifo);
    EXPECT_TRUE(Log::Contains("Log file " + fifo + " not used"));
    Log::SetFile("/dev/null");

    // A file larger than the cap is refused by its size, before anything is read.
    const std::string big = root + "/big";
    { std::ofstream(big) << "x"; }
    // The file grows to 1 GiB without data being written, far above the 1 MiB cap passed below.
    fs::resize_file(big, 1ull << 30);  // sparse
    std::string error;
    EXPECT_FALSE(Files::ReadAllBytes(big, &error, 1 << 20));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// A symlink planted where a writer might put its temporary file, or in place of a folder of
// the game's own, never sends a write outside.
TEST_F(IoTest, WritesNeverFollowPlantedSymlinks) {
    const std::string outside = root + "/outside";
    ASSERT_TRUE(Files::WriteAllText(outside, "keep"));
    const std::string dir = root + "/data";
    ASSERT_TRUE(Files::CreateDirectories(dir));
    for (const char* planted : {"/save.tmp", "/save.bin.tmp"})
        ASSERT_EQ(::symlink(outside.c_str(), (dir + planted).c_str()), 0);
    // The links cover two ways to name a temporary file: adding .tmp to the full name, or putting
    // it in place of the extension. Had a write gone through one, the outside file would no longer
    // say "keep".
    ASSERT_TRUE(Files::WriteAllText(dir + "/save.bin", "new"));
    ASSERT_TRUE(Files::WriteAllText(dir + "/save", "new"));
    EXPECT_EQ(Read(outside), "keep");
    EXPECT_EQ(Read(dir + "/save.bin"), "new");
    EXPECT_EQ(Read(dir + "/save"), "new");

    // Folders: made as needed, refused where a link stands.
    ASSERT_TRUE(Files::CreateDirectories(root + "/elsewhere"));
    ASSERT_EQ(::symlink((root + "/elsewhere").c_str(), (dir + "/linked").c_str()), 0);
    std::string error;
    EXPECT_TRUE(Files::CreateOwnDirectory(dir, "cloud/keyvalue", &error)) << error;
    EXPECT_TRUE(Files::IsDirectory(dir + "/cloud/keyvalue"));
    EXPECT_FALSE(Files::CreateOwnDirectory(dir, "linked", &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // The link is refused in the middle of a path as well, and the next check shows that no folder
    // was made behind it.
    EXPECT_FALSE(Files::CreateOwnDirectory(dir, "linked/sub", &error));
    EXPECT_FALSE(Files::Exists(root + "/elsewhere/sub"));
    // A path that climbs out of the base folder with ".." is refused too.
    EXPECT_FALSE(Files::CreateOwnDirectory(dir, "../up", &error));
}
