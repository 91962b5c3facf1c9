/*
 * Start takes the device language, hides the displays, then shows the one DisplayFor picks and
 * fills it with the text GetLocalizedText finds through SlotFor. Both lookups group the Chinese
 * variants alike, so text and display agree on the script.
 */
#include "localization/Zem2LocalizedText.h"

#include "engine/ui/Text.h"

namespace zem {

// The result indexes _localizedText, so translation lists must keep the order of Slot.
int Zem2LocalizedText::SlotFor(SystemLanguage l) {
    switch (l) {
        case SystemLanguage::German:
            return kGerman;
        case SystemLanguage::Danish:
            return kDanish;
        case SystemLanguage::Finnish:
            return kFinnish;
        case SystemLanguage::French:
            return kFrench;
        case SystemLanguage::Italian:
            return kItalian;
        case SystemLanguage::Japanese:
            return kJapanese;
        case SystemLanguage::Korean:
            return kKorean;
        case SystemLanguage::Dutch:
            return kDutch;
        case SystemLanguage::Norwegian:
            return kNorwegian;
        case SystemLanguage::Portuguese:
            return kPortuguese;
        case SystemLanguage::Swedish:
            return kSwedish;
        case SystemLanguage::Spanish:
            return kSpanish;
        case SystemLanguage::ChineseTraditional:
            return kTraditionalChinese;
        case SystemLanguage::Turkish:
            return kTurkish;
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return kSimplifiedChinese;
        default:
            return kEnglish;
    }
}

std::string Zem2LocalizedText::GetLocalizedText() const {
    // The fallback below reads element 0, so an empty list has to leave first.
    if (_localizedText.empty()) return {};
    const size_t slot = static_cast<size_t>(SlotFor(_currentLanguage));
    // With three entries, German (slot 1) gets entry 1, while French (slot 4) is past the end and
    // gets entry 0. An empty string within the list is returned as it is.
    return _localizedText.size() > slot ? _localizedText[slot] : _localizedText[0];
}

Text* Zem2LocalizedText::DisplayFor(SystemLanguage l) const {
    switch (l) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return _textSC;
        case SystemLanguage::Japanese:
            return _textJP;
        case SystemLanguage::Korean:
            return _textKR;
        case SystemLanguage::ChineseTraditional:
            return _textTC;
        default:
            return _text;
    }
}

void Zem2LocalizedText::Start() {
    // Set before GetLocalizedText, which reads the language from this field.
    _currentLanguage = Application::systemLanguage();
    // Hiding comes before showing, so the chosen display is not switched off again; unassigned
    // displays are skipped.
    for (Text* t : {_text.get(), _textJP.get(), _textKR.get(), _textSC.get(), _textTC.get()})
        if (t) t->gameObject()->SetActive(false);
    if (Text* shown = DisplayFor(_currentLanguage)) {
        shown->gameObject()->SetActive(true);
        shown->text = GetLocalizedText();
    }
}

}  // namespace zem
