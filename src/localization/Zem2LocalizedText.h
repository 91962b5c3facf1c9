// A hub label with its own translations, one per language in a fixed slot order, and its own
// displays for the scripts that need a font of their own (Japanese, Korean, Simplified and
// Traditional Chinese). It follows the device language; the settings' language switch does
// not reach it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"

namespace zem {

class Text;

class Zem2LocalizedText : public Component {
    ZEM_COMPONENT(Zem2LocalizedText)
  public:
    // Slots of _localizedText.
    enum Slot {
        kEnglish = 0,  // and every language not listed
        kGerman = 1,
        kDanish = 2,
        kFinnish = 3,
        kFrench = 4,
        kItalian = 5,
        kJapanese = 6,
        kKorean = 7,
        kDutch = 8,
        kNorwegian = 9,
        kPortuguese = 10,
        kSwedish = 11,
        kSpanish = 12,
        kTraditionalChinese = 13,
        kTurkish = 14,
        kSimplifiedChinese = 15,  // and Chinese without a script
        kSlotCount = 16
    };
    static int SlotFor(SystemLanguage l);

    // The translations by slot; a list shorter than a language's slot shows slot 0.
    std::vector<std::string> _localizedText;
    Handle<Text> _text;    // every script but the four below
    Handle<Text> _textJP;  // Japanese
    Handle<Text> _textKR;  // Korean
    Handle<Text> _textSC;  // Simplified Chinese and Chinese without a script
    Handle<Text> _textTC;  // Traditional Chinese
    SystemLanguage _currentLanguage = SystemLanguage::English;

    // The translation for _currentLanguage; "" for an empty list.
    std::string GetLocalizedText() const;
    // The display that shows _currentLanguage.
    Text* DisplayFor(SystemLanguage l) const;

    void Start() override;
};

}  // namespace zem
