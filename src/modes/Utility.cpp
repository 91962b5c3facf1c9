/*
 * Turns a stage's name or number into its background colour through one table of HTML colours. A
 * number is first mapped to a name, so both forms share the same entries.
 */
#include "modes/Utility.h"

#include <string>

namespace zem {
namespace {
struct StageColour {
    const char* name;
    const char* html;
};
constexpr StageColour kStageColours[] = {
    {"Blank", "#EEEEEEFF"},       {"Start", "#EEEEEEFF"},    {"Main", "#D2D2D2FF"},
    {"White", "#F0F0F0FF"},       {"Yellow", "#FFE8ABFF"},   {"Blue", "#8EB3BFFF"},
    {"Green", "#CCE5B4FF"},       {"Broken", "#91B2AFFC"},   {"Move", "#FFCC89FF"},
    {"LevelSelect", "#FFE8ABFF"}, {"BeeLevel", "#40404000"}, {"Multi", "#A592C1FF"},
    {"Black", "#24242400"},       {"Rate", "#29292900"},     {"Red", "#E5CACAFF"},
    {"PermaDeath", "#DADADAFF"},
};
// Indexed by stage number minus one, so its length must match the 1..8 check in
// GetColorForStage(int). Stages 7 and 8 share one colour.
constexpr const char* kStageByNumber[] = {"Yellow", "Blue", "Green", "Broken",
                                          "Multi",  "Move", "Black", "Black"};
}  // namespace

Color Utility::GetColorForStage(std::string_view stageName) {
    for (const StageColour& s : kStageColours)
        if (stageName == s.name) return Color::FromHtml(s.html).value_or(Color::clear());
    return Color::clear();
}

Color Utility::GetColorForStage(int stageNumber) {
    if (stageNumber < 1 || stageNumber > 8) return Color::white();
    return GetColorForStage(kStageByNumber[stageNumber - 1]);
}

}  // namespace zem
