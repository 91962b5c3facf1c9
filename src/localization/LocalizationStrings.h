// Localized interface texts, looked up by their English wording. This first form answers in
// English; the text tables and languages come with the localization work.
#pragma once

#include <string>
#include <string_view>

namespace zem {

class LocalizationStrings {
public:
    static std::string LocalizeString(std::string_view text) { return std::string(text); }
};

}  // namespace zem
