/*
 * Checks the saved player record: the strings its values are stored under, its three typed maps,
 * when it reaches the disk, what goes to the cloud store and the two ways of resetting it. The
 * record tests take the live record from Game::Get(), change it through setters or whole-record
 * calls, then look at its maps. What was saved is read back with PersistanceControl::ReadFile, and
 * what was sent is read from the cloud store, so neither is judged by the copy in memory. Dropping
 * the live record with Game::ResetForTests() stands for a restart, and works only for values
 * flushed before it.
 */
#include "SaveTestSupport.h"
#include "frontend/PlayerHat.h"
#include "modes/PermaDeathManager.h"
#include "platform/CloudFolderStore.h"
#include "progress/PersistanceControl.h"

using namespace zem;
using namespace zem::test;

namespace {
class GameRecord : public DataDirTest {
  protected:
    // An absent key gives an empty optional, so a missing entry stays distinct from an entry
    // holding empty text.
    std::optional<std::string> Cloud(std::string_view key) {
        return NativeCloudStorage::store()->Get(key);
    }
};
}  // namespace

// Key appends the number as it is; Key00 and Key000 pad it to at least two or three digits and cut
// nothing, so 1200 keeps all four. The sign is not counted in the width: -7 becomes -007, where
// printf's %03d would give -07.
TEST(GameKeys, KeyStringsAndSuffixFormats) {
    struct Case {
        std::string key;
        const char* expected;
    };
    const Case cases[] = {
        {Game::Key(Game::STARS_FOR_LEVEL, 7), "st_fo_le7"},
        {Game::Key000(Game::LEVEL_FINISHED, 7), "lvl_fin_007"},
        {Game::Key000(Game::LEVEL_UNLOCKED, 7), "lvl_unl_007"},
        {Game::Key000(Game::LEVEL_FINISHED, 100), "lvl_fin_100"},
        {Game::Key000(Game::LEVEL_FINISHED, 1200), "lvl_fin_1200"},
        {Game::Key000(Game::LEVEL_FINISHED, -7), "lvl_fin_-007"},
        {Game::Key00(Game::SKILL, 3), "sk_03"},
        {Game::Key00(Game::SKILL, 12), "sk_12"},
        {Game::Key(Game::PERSISTANT_WALL, 4), "pe_wa_4"},
        {Game::StageKey(PermaDeathManager::PERMADEATH_GAME, 2), "pe_de_ga_le_2"},
        {Game::StageKey(PermaDeathManager::PERMADEATH_BEST_RESULT, 4), "pe_de_be_re_4"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);

    // Values are stored under these exact strings, so changing one would leave whatever was saved
    // under the old string unread.
    const std::pair<std::string_view, const char*> constants[] = {
        {Game::PROGRESS_OVERALL, "pro_ove"},
        {Game::LAST_PLAYED_LEVEL, "las_pla_lev"},
        {Game::SOUND, "set_sou"},
        {Game::MASTERSOUND, "set_mas_sou"},
        {Game::MUSIC, "set_mus"},
        {Game::SHOW_RATE_SCENE, "sh_ra_sc"},
        {Game::SECRET_SHARE_FOUND, "se_sh_fo"},
        {Game::FINAL_SCENE_REACHED, "fi_sc_re"},
        {Game::VOLUME_LEVEL, "vo_lv"},
        {Game::ASK_FOR_RATE_FIRST, "as_fo_ra_fi"},
        {Game::ASK_FOR_RATE_SECOND, "as_fo_ra_se"},
        {Game::ASK_FOR_RATE_THIRD, "as_fo_ra_th"},
        {Game::KEY_FOUND, "ke_fou_"},
        {Game::BUDDY_FOUND_, "bu_fo_"},
        {Game::BUDDY_FOUND_COUNT, "bu_fo_co"},
        {Game::KINDLED, "ki_ed"},
        {Game::UISETTINGS_INGAME_MENU, "ui_in_ga_me"},
        {Game::UISETTINGS_UNDO_BTN_POS, "ui_un_bu_po"},
        {Game::TUTORIAL, "ui_tu_"},
        {Game::SHOW_INTRO_VIDEO, "sh_in_vi"},
        {Game::TOTAL_PLAY_TIME, "to_pl_ti"},
        {PlayerHat::SELECTED_HAT, "sel_hat_se"},
        {PermaDeathManager::PERMADEATH_LAST_TRY, "pe_de_la_tr"},
        {PermaDeathManager::PERMADEATH_GAME_PROGRESS, "pe_de_ga_pr"},
        {PermaDeathManager::PERMADEATH_GAME_MOVE_DONE, "pe_de_mo_do"},
    };
    for (const auto& [constant, text] : constants) EXPECT_EQ(constant, text);
}

TEST_F(GameRecord, FirstStartHasTheFirstRunRecordAndNoFileUntilAFlush) {
    Game* g = Game::Get();
    EXPECT_EQ(Game::Get(), g);
    EXPECT_EQ(*g->UserDataInt, (Game::IntMap{{"pro_ove", 1}, {"las_pla_lev", 1}}));
    EXPECT_EQ(*g->UserDataBool, (Game::BoolMap{{"lvl_unl_001", true}}));
    EXPECT_TRUE(g->UserDataString->empty());
    EXPECT_EQ(g->startPlaytimeCurrentLevel, 0.0f);
    // Creating the record writes nothing, so this check has to come before the flush.
    EXPECT_FALSE(Files::Exists(SavePath()));
    ASSERT_TRUE(g->flush());
    EXPECT_TRUE(Files::Exists(SavePath()));
}

TEST_F(GameRecord, GettersStoreTheDefaultTheyReturn) {
    Game* g = Game::Get();
    EXPECT_EQ(g->GetIntegerForKey("new_key", 5), 5);
    ASSERT_TRUE(g->flush());
    // With the record in memory gone, the 5 below can only come from the file. It also beats the
    // new default of 9: the first default asked for is the one kept.
    Game::ResetForTests();  // a new process
    Game* again = Game::Get();
    EXPECT_TRUE(again->HasKey("new_key"));
    EXPECT_EQ(again->GetIntegerForKey("new_key", 9), 5);
    EXPECT_FALSE(again->GetBoolForKey("b"));
    // The plain read above was enough to add the entry, so reading a missing key changes the
    // record.
    EXPECT_TRUE(again->UserDataBool->count("b"));
    EXPECT_EQ(again->GetStringForKey("s", "dflt"), "dflt");
    EXPECT_EQ(again->GetStringForKey("s", "other"), "dflt");
}

TEST_F(GameRecord, TheThreeMapsAreSeparateNameSpaces) {
    Game* g = Game::Get();
    g->SetBoolForKey(Game::MUSIC, true);
    g->SetIntegerForKey(Game::MUSIC, -80);
    g->SetStringForKey("only_text", "x");
    EXPECT_TRUE(g->HasKey(Game::MUSIC));
    // HasKey looks at the integer map alone; a key held only as text or only as a bool counts as
    // absent.
    EXPECT_FALSE(g->HasKey("only_text"));
    g->SetBoolForKey("only_bool", true);
    EXPECT_FALSE(g->HasKey("only_bool"));
    g->SetBoolForKey(Game::MUSIC, false);
    EXPECT_EQ(g->GetIntegerForKey(Game::MUSIC), -80);
    g->SetIntegerForKey(Game::MUSIC, 5);
    // The default is true on purpose: false can only come from the stored entry, which the integer
    // write under the same key left alone.
    EXPECT_FALSE(g->GetBoolForKey(Game::MUSIC, true));
}

TEST_F(GameRecord, FlushOnAnyRecordWritesTheLiveOne) {
    Game* live = Game::Get();
    live->SetIntegerForKey("live", 1);
    Game other;
    other.SetIntegerForKey("other", 2);
    // The record it is called on does not matter: the live one is written, and "other" never
    // reaches the file.
    ASSERT_TRUE(other.flush());
    std::string error;
    auto onDisk = PersistanceControl::ReadFile(SavePath(), error);
    ASSERT_TRUE(onDisk) << error;
    EXPECT_TRUE(*onDisk == *live);
    EXPECT_FALSE(onDisk->HasKey("other"));
}

TEST_F(GameRecord, OverrideInstallsTheCloudRecordAndWritesItAtOnce) {
    Game::Get()->SetIntegerForKey("local", 1);
    auto fromCloud = std::make_unique<Game>();
    fromCloud->SetIntegerForKey("cloud", 2);
    fromCloud->startPlaytimeCurrentLevel = 3.5f;
    // Override takes ownership, so the address is noted before the move to show that this very
    // object becomes the live record.
    Game* raw = fromCloud.get();
    Game::Override(std::move(fromCloud));
    EXPECT_EQ(Game::Get(), raw);
    std::string error;
    auto onDisk = PersistanceControl::ReadFile(SavePath(), error);
    ASSERT_TRUE(onDisk) << error;
    EXPECT_TRUE(*onDisk == *raw);
    Game::Override(nullptr);  // nothing fetched: the record stays
    EXPECT_EQ(Game::Get(), raw);
}

TEST_F(GameRecord, PushToCloudSendsTextValues) {
    Game::PushToCloud("st_fo_le3", 3);
    Game::PushToCloud("lvl_fin_003", true);
    Game::PushToCloud("lvl_unl_004", false);
    Game::PushToCloud("pe_de_ga_le_1", "7s12s3");
    EXPECT_EQ(Cloud("st_fo_le3"), "3");
    EXPECT_EQ(Cloud("lvl_fin_003"), "True");
    EXPECT_EQ(Cloud("lvl_unl_004"), "False");
    // A string literal converts to bool more readily than to std::string, so this also guards
    // against the text being sent as "True".
    EXPECT_EQ(Cloud("pe_de_ga_le_1"), "7s12s3");
    EXPECT_TRUE(Log::Contains("Pushing Key [pe_de_ga_le_1] to Cloud with: [7s12s3]"));
    // Pushing writes no save file.
    EXPECT_FALSE(Files::Exists(SavePath()));
}

TEST_F(GameRecord, ResetValuesEmptiesTheMapsAndTheCloudMarks) {
    Game* g = Game::Get();
    g->startPlaytimeCurrentLevel = 9.0f;
    g->SetIntegerForKey("st_fo_le2", 3);
    g->SetStringForKey("pe_de_ga_le_1", "1s2s3");
    for (const char* k : {"st_fo_le2", "pe_de_ga_le_1", "sh_ra_sc", "se_sh_fo", "fi_sc_re",
                          "lvl_fin_080", "st_fo_le80", "lvl_fin_081"})
        NativeCloudStorage::SaveKeyValuePairToCloud(k, "1");
    // With 80 levels counted, the reset also clears the marks of level 80, which the record itself
    // never held, while those of level 81 stay.
    Game::levelOverallSource = [] { return std::optional<int>(80); };

    g->resetValues();
    EXPECT_TRUE(g->UserDataInt->empty());
    EXPECT_TRUE(g->UserDataBool->empty());
    EXPECT_TRUE(g->UserDataString->empty());
    // The reset covers the maps only; the running level's start time is kept.
    EXPECT_EQ(g->startPlaytimeCurrentLevel, 9.0f);
    for (const char* k : {"st_fo_le2", "pe_de_ga_le_1", "sh_ra_sc", "se_sh_fo", "fi_sc_re",
                          "lvl_fin_080", "st_fo_le80", "las_pla_lev", "lvl_unl_001"})
        EXPECT_FALSE(Cloud(k)) << k;
    EXPECT_EQ(Cloud("lvl_fin_081"), "1");  // beyond the levels the manager counts
    EXPECT_FALSE(Files::Exists(SavePath()));
}

TEST_F(GameRecord, WithoutALevelConditionManagerOnlyTheRecordsKeysAreRemoved) {
    NativeCloudStorage::SaveKeyValuePairToCloud("lvl_fin_005", "True");
    // With no level count there is no range to clear, and the record has no entry for level 5, so
    // its mark stays in the cloud.
    Game::levelOverallSource = [] { return std::optional<int>(); };
    Game::Get()->resetValues();
    EXPECT_EQ(Cloud("lvl_fin_005"), "True");
}

TEST_F(GameRecord, ResetSequenceRestoresTheFirstRunRecordAndWritesIt) {
    Game* g = Game::Get();
    g->SetIntegerForKey(Game::PROGRESS_OVERALL, 40);
    g->SetBoolForKey(Game::SOUND, false);
    g->SetIntegerForKey(PlayerHat::SELECTED_HAT, 2);
    Game::ResetSequence();
    auto first = Game::FirstRun();
    // g was taken before the reset and is still read here, so the reset must refill the same
    // object, unlike Override, which installs another.
    EXPECT_EQ(g->UserDataInt, first->UserDataInt);
    EXPECT_EQ(g->UserDataBool, first->UserDataBool);
    EXPECT_EQ(g->UserDataString, first->UserDataString);
    std::string error;
    auto onDisk = PersistanceControl::ReadFile(SavePath(), error);
    ASSERT_TRUE(onDisk) << error;
    EXPECT_TRUE(*onDisk == *g);
}
