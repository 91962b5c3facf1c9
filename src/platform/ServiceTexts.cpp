/*
 * Finds each label by the device language: Current() turns the system language into a column
 * index, and the public functions read that column of their tables. The language is asked for
 * afresh on each call, so nothing here has to be refreshed when it changes.
 */
#include "platform/ServiceTexts.h"

#include "engine/input/Input.h"

namespace zem::servicetexts {
namespace {

// The order is the column order of kTexts, kCount and kCodes. kLangs sizes all three and must stay
// last.
enum Lang { En, De, Fr, No, Es, Ja, ZhHans, ZhHant, kLangs };

Lang Current() {
    switch (Application::systemLanguage()) {
        case SystemLanguage::German:
            return De;
        case SystemLanguage::French:
            return Fr;
        case SystemLanguage::Norwegian:
            return No;
        case SystemLanguage::Spanish:
            return Es;
        case SystemLanguage::Japanese:
            return Ja;
        // Chinese without a stated script shares the Simplified column.
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return ZhHans;
        case SystemLanguage::ChineseTraditional:
            return ZhHant;
        default:
            return En;
    }
}

// clang-format off
const char* const kTexts[][kLangs] = {
    {"ACHIEVEMENTS", "ERFOLGE", "SUCCÈS", "PRESTASJONER", "LOGROS", "実績", "成就", "成就"},
    {"UNLOCKED", "ERREICHT", "DÉBLOQUÉ", "LÅST OPP", "LOGRADO", "解除済み", "已解锁", "已解鎖"},
    {"ACHIEVEMENT UNLOCKED", "ERFOLG FREIGESCHALTET", "SUCCÈS DÉBLOQUÉ", "PRESTASJON LÅST OPP",
     "LOGRO DESBLOQUEADO", "実績を解除しました", "成就已解锁", "成就已解鎖"},
    {"browse", "blättern", "parcourir", "bla", "explorar", "選択", "浏览", "瀏覽"},
    {"close", "schließen", "fermer", "lukk", "cerrar", "閉じる", "关闭", "關閉"},
};
// "%1 of %2 unlocked" with %1 and %2 in that order in every language.
const char* const kCount[kLangs][3] = {
    {"", " of ", " unlocked"},       {"", " von ", " freigeschaltet"},
    {"", " sur ", " débloqués"},      {"", " av ", " låst opp"},
    {"", " de ", " desbloqueados"},   {"", " / ", " 解除済み"},
    {"已解锁 ", " / ", ""},            {"已解鎖 ", " / ", ""},
};
// clang-format on

}  // namespace

std::string LanguageCode() {
    static const char* const kCodes[kLangs] = {"en", "de", "fr",      "no",
                                               "es", "ja", "zh-Hans", "zh-Hant"};
    return kCodes[Current()];
}

std::string Get(Label label) {
    // The label's value is the row, so kTexts must keep the order of Label.
    return kTexts[static_cast<int>(label)][Current()];
}

std::string UnlockedCount(int unlocked, int total) {
    const auto& c = kCount[Current()];
    // The pieces stand around the numbers: German with 5 and 17 gives "5 von 17 freigeschaltet".
    return std::string(c[0]) + std::to_string(unlocked) + c[1] + std::to_string(total) + c[2];
}

}  // namespace zem::servicetexts
