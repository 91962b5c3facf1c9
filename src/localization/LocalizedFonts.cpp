/*
 * Picks a script tag and CJK family for the language, builds that script's font on the first
 * request and answers later ones from a cache that lives as long as the process.
 */
#include "localization/LocalizedFonts.h"

#include <map>
#include <string>

#include "engine/ui/Font.h"

namespace zem {

std::shared_ptr<Font> LocalizedFontFor(SystemLanguage l) {
    struct Script {
        const char* tag;
        const char* family;
    };
    // Japanese doubles as the fallback, so German or English labels share the "ja" font.
    Script s{"ja", "Noto Sans CJK JP"};
    switch (l) {
        case SystemLanguage::Korean:
            s = {"ko", "Noto Sans CJK KR"};
            break;
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            s = {"zh-cn", "Noto Sans CJK SC"};
            break;
        case SystemLanguage::ChineseTraditional:
            s = {"zh-tw", "Noto Sans CJK TC"};
            break;
        default:
            break;
    }
    static std::map<std::string, std::shared_ptr<Font>> fonts;
    // A new tag inserts an empty pointer here; the reference lets the assignment below fill the
    // map entry itself.
    std::shared_ptr<Font>& font = fonts[s.tag];
    if (!font) {
        Font::Desc d;
        d.families = {"Comfortaa", "DejaVu Sans", s.family};
        d.cjkLanguage = s.tag;
        font = Font::Create(d);
    }
    return font;
}

}  // namespace zem
