// The game's fixed table of short interface and credits texts. A text is looked up by its
// English wording and answered in the active language: French, German, Norwegian and the two
// Chinese scripts have their own column where an entry has one; every other language, Chinese
// without a script included, gets the English text.
//
// The active language starts as the device's language and can be cycled by the settings'
// language button; the choice is not stored, so every start begins with the device language.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace zem {

class LocalizationStrings {
  public:
    // The languages the settings' button cycles through, in order. English is not among them.
    static constexpr std::array<SystemLanguage, 5> availableLanguages = {
        SystemLanguage::German, SystemLanguage::Norwegian, SystemLanguage::ChineseSimplified,
        SystemLanguage::ChineseTraditional, SystemLanguage::French};
    // Position in availableLanguages of the last switch; 0 at start, although the active
    // language then is the device's, so the first switch selects Norwegian.
    static inline int languageIndex = 0;

    // The active language (taken from the device the first time the table is used).
    static SystemLanguage language();
    // `str` in the active language if it is exactly one of the keys, else `str` unchanged.
    static std::string LocalizeString(std::string_view str);
    // The on-screen notice `key` (its English wording, "{cause}" where the cause goes) in the
    // active language, with `cause` in its place; the cause is localized too when it is one the
    // table knows. A key that is not a notice comes back as LocalizeString would give it, with
    // the cause filled in all the same.
    static std::string LocalizeNotice(std::string_view key, std::string_view cause);
    // `cause` in the active language if the table knows it (a full disk, no permission, …),
    // else unchanged: an unknown system error stays as the system words it.
    static std::string LocalizeCause(std::string_view cause);
    static constexpr std::string_view kCausePlaceholder = "{cause}";
    // The notices' keys and the causes' keys, for checks over every text (fonts, placeholders).
    static std::vector<std::string_view> NoticeKeys();
    static std::vector<std::string_view> CauseKeys();
    // The next language of availableLanguages becomes active.
    static void SwitchLanguage();
    // A language's name in its own script ("Deutsch", "简体中文"); languages the table does not
    // speak read "English", as their texts do.
    static std::string OwnName(SystemLanguage l);

    // ---- one function per entry
    static std::string Start(SystemLanguage l);
    static std::string Level(SystemLanguage l);
    static std::string DeleteProgress(SystemLanguage l);
    static std::string Swipe(SystemLanguage l);
    static std::string ChallengeMode(SystemLanguage l);
    static std::string Stage(SystemLanguage l);
    static std::string Best(SystemLanguage l);
    static std::string DedicatedTo(SystemLanguage l);
    static std::string MyLovelyFamily(SystemLanguage l);
    static std::string GameDesign(SystemLanguage l);
    static std::string LevelDesign(SystemLanguage l);
    static std::string Code(SystemLanguage l);
    static std::string GraphicsStr(SystemLanguage l);
    static std::string Sound(SystemLanguage l);
    static std::string Music(SystemLanguage l);
    static std::string TestersAndSupporters(SystemLanguage l);
    static std::string SpecialThanksTo(SystemLanguage l);
    static std::string MyLovelyFamilyForTheirUnconditionalSupport(SystemLanguage l);
    static std::string And(SystemLanguage l);
    static std::string Thank(SystemLanguage l);
    static std::string You(SystemLanguage l);
    static std::string ForPlaying(SystemLanguage l);
    static std::string AllRightsReserved(SystemLanguage l);
    // The credits' acknowledgements.
    static std::string ThanksTutorialAuthor(SystemLanguage l);
    static std::string ThanksFontDesigner(SystemLanguage l);
    static std::string ThanksGameEngine(SystemLanguage l);
    // The levels' lessons (titles and texts of the tutorial dialogs that bring in a tile), by
    // their English wording; a text that is not a lesson comes back unchanged.
    static std::string Lesson(std::string_view key, SystemLanguage l);

    // ---- the keys that are assembled from several entries
    static constexpr std::string_view kThankYouForPlaying = "THANK YOU FOR PLAYING";
    static constexpr std::string_view kCreditsRoles = "GAME DESIGN - LEVEL DESIGN\nGRAPHICS - CODE";

    // Tests start as a new process would: the device language again, index 0.
    static void ResetForTests();

  private:
    static inline SystemLanguage s_language = SystemLanguage::English;
    static inline bool s_languageTaken = false;
};

}  // namespace zem
