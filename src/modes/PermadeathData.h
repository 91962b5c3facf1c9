// The challenge mode's tables: which level numbers each of the four stages draws from, how many
// levels a run of a stage holds, and how many cleared levels earn one, two and three stars.
#pragma once

#include <array>

namespace zem {

namespace permadeath_detail {
// {N, 2N/3, N/3} for a run of N levels, integer division.
constexpr std::array<int, 3> StarCondition(int n) {
    return {n, 2 * n / 3, n / 3};
}
}  // namespace permadeath_detail

class PermadeathData {
  public:
    // Indices into an index range.
    static constexpr int FROM = 0;
    static constexpr int TO = 1;

    // Stars of the normal game needed to see the challenge area, and to open it.
    static constexpr int StarConditionVisible = 160;
    static constexpr int StarConditionEnable = 190;

    // Level numbers (build indices) a stage draws from, inclusive.
    static constexpr std::array<int, 2> Stage1IndexRange{1, 20};
    static constexpr std::array<int, 2> Stage2IndexRange{21, 40};
    static constexpr std::array<int, 2> Stage3IndexRange{41, 60};
    static constexpr std::array<int, 2> Stage4IndexRange{61, 80};

    // Levels per run, stages 1 to 4.
    static constexpr std::array<int, 4> StageLevelCount{12, 12, 12, 12};

    // Levels cleared in the best run for three, two and one star: {N, 2N/3, N/3}.
    static constexpr std::array<int, 3> Stage1StarCondition =
        permadeath_detail::StarCondition(StageLevelCount[0]);
    static constexpr std::array<int, 3> Stage2StarCondition =
        permadeath_detail::StarCondition(StageLevelCount[1]);
    static constexpr std::array<int, 3> Stage3StarCondition =
        permadeath_detail::StarCondition(StageLevelCount[2]);
    static constexpr std::array<int, 3> Stage4StarCondition =
        permadeath_detail::StarCondition(StageLevelCount[3]);

    // Element `mod` (FROM or TO) of the stage's range; 0 for a stage outside 1..4.
    static int IndexRangeFor(int stage, int mod);
    // Levels per run of the stage; 0 for a stage outside 1..4.
    static int LevelCountFor(int stage);
    // Levels cleared for `stars` (1..3) in the stage; 0 for a stage outside 1..4 or other stars.
    static int ConditionFor(int stage, int stars);
};

}  // namespace zem
