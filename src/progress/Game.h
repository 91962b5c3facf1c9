// The persistent game record: every saved value of the game lives in one of its three
// independent maps, under the string keys declared below (and a few on their owners' classes).
// One live record per process, `Game::Get()`; written to the save file only by `flush()`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zem {

class Game {
  public:
    using IntMap = std::map<std::string, int32_t, std::less<>>;
    using BoolMap = std::map<std::string, bool, std::less<>>;
    using StringMap = std::map<std::string, std::string, std::less<>>;

    static constexpr std::string_view PROGRESS_OVERALL = "pro_ove";
    static constexpr std::string_view LAST_PLAYED_LEVEL = "las_pla_lev";
    static constexpr std::string_view STARS_FOR_LEVEL = "st_fo_le";
    static constexpr std::string_view LEVEL_FINISHED = "lvl_fin_";
    static constexpr std::string_view LEVEL_UNLOCKED = "lvl_unl_";
    static constexpr std::string_view SOUND = "set_sou";
    static constexpr std::string_view MASTERSOUND = "set_mas_sou";
    static constexpr std::string_view MUSIC = "set_mus";
    static constexpr std::string_view SHOW_RATE_SCENE = "sh_ra_sc";
    static constexpr std::string_view SECRET_SHARE_FOUND = "se_sh_fo";
    static constexpr std::string_view FINAL_SCENE_REACHED = "fi_sc_re";
    static constexpr std::string_view VOLUME_LEVEL = "vo_lv";
    static constexpr std::string_view ASK_FOR_RATE_FIRST = "as_fo_ra_fi";
    static constexpr std::string_view ASK_FOR_RATE_SECOND = "as_fo_ra_se";
    static constexpr std::string_view ASK_FOR_RATE_THIRD = "as_fo_ra_th";
    static constexpr std::string_view SKILL = "sk_";
    static constexpr std::string_view PERSISTANT_WALL = "pe_wa_";
    static constexpr std::string_view KEY_FOUND = "ke_fou_";
    static constexpr std::string_view BUDDY_FOUND_ = "bu_fo_";
    static constexpr std::string_view BUDDY_FOUND_COUNT = "bu_fo_co";
    static constexpr std::string_view KINDLED = "ki_ed";
    static constexpr std::string_view UISETTINGS_INGAME_MENU = "ui_in_ga_me";
    static constexpr std::string_view UISETTINGS_UNDO_BTN_POS = "ui_un_bu_po";
    static constexpr std::string_view TUTORIAL = "ui_tu_";
    static constexpr std::string_view SHOW_INTRO_VIDEO = "sh_in_vi";
    static constexpr std::string_view TOTAL_PLAY_TIME = "to_pl_ti";

    // Per-level and per-item keys: base + number, plain ("st_fo_le7"), at least three digits
    // ("lvl_fin_007") or at least two ("sk_03"); challenge keys append "_" + stage.
    static std::string Key(std::string_view base, int number);
    static std::string Key000(std::string_view base, int number);
    static std::string Key00(std::string_view base, int number);
    static std::string StageKey(std::string_view base, int stage);
    // Build indices 1..80 are the levels; only they have per-level keys. A scene outside them
    // (a level file played without a number, a menu) writes and reads none.
    static constexpr bool IsLevelNumber(int buildIndex) {
        return buildIndex >= 1 && buildIndex <= 80;
    }

    // Stored in the file; set at every level start.
    float startPlaytimeCurrentLevel = 0.0f;
    // A record from a file may lack a map (stored as null); the next getter creates it.
    std::optional<IntMap> UserDataInt{IntMap{}};
    std::optional<BoolMap> UserDataBool{BoolMap{}};
    std::optional<StringMap> UserDataString{StringMap{}};
    // Never set; always written as null.
    std::function<void()> _cloudCallback;

    // The live record; empty until the first Get().
    static std::unique_ptr<Game> current;
    // The live record, loaded from the save file (or the first-run record) on first use.
    static Game* Get();
    // PROGRESS_OVERALL 1, LAST_PLAYED_LEVEL 1, level 1 unlocked; nothing else.
    static std::unique_ptr<Game> FirstRun();

    // A missing key is stored with the default before it is returned.
    int32_t GetIntegerForKey(std::string_view key, int32_t defaultValue = 0);
    bool GetBoolForKey(std::string_view key, bool defaultValue = false);
    std::string GetStringForKey(std::string_view key, std::string_view defaultValue = {});
    void SetIntegerForKey(std::string_view key, int32_t val);
    void SetBoolForKey(std::string_view key, bool val);
    void SetStringForKey(std::string_view key, std::string_view val);
    // Only the int map is consulted.
    bool HasKey(std::string_view key) const;

    // Writes the live record (whichever record this is called on). False if the file could not
    // be written; the reason is in the log and the previous file is intact.
    bool flush();

    // Mirror one value to the cloud key-value store ("True"/"False" for bools).
    static void PushToCloud(std::string_view key, int32_t val);
    static void PushToCloud(std::string_view key, bool val);
    static void PushToCloud(std::string_view key, std::string_view val);
    static void PushToCloud(std::string_view key, const char* val) {
        PushToCloud(key, std::string_view(val));
    }

    // Removes every known key from the cloud mirror and clears the three maps (no file write).
    void resetValues();
    void resetHardcoreValues() {}
    // The reset command: resetValues, then the first-run values, then flush.
    static void ResetSequence();

    // Makes a record fetched from the cloud the live one and writes it at once.
    static void Override(std::unique_ptr<Game> gameFromCloud);

    // The cloud saved game (the game service's): a copy of the live record is written there,
    // or the live record is replaced from there; `callback` runs once that has completed (not
    // at all when it fails).
    static void SaveToGoogleCloud(std::function<void()> callback);
    static void LoadFromGoogleCloud(std::function<void()> callback);

    // Set by the game service while it runs: `onSaving` sees a record just before it is
    // written (to the save file or the cloud saved game), `onReplaced` a record that Override
    // has just made live.
    static std::function<void(Game&)> onSaving;
    static std::function<void(Game&)> onReplaced;

    // The reset clears the cloud marks of every level the scene's level-condition manager
    // counts; that manager sets this while it exists (nullopt or unset: no manager).
    static std::function<std::optional<int>()> levelOverallSource;

    // Tests start each case as a new process would: no live record.
    static void ResetForTests();

    bool operator==(const Game& o) const;

  private:
    IntMap& Ints();
    BoolMap& Bools();
    StringMap& Strings();
};

}  // namespace zem
