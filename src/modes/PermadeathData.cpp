/*
 * Answers run-time lookups into the challenge tables by stage number. Each public lookup checks
 * its arguments first and gives 0 for bad ones, so the two reference helpers may index without a
 * check.
 */
#include "modes/PermadeathData.h"

#include <cstddef>

namespace zem {

namespace {
bool IsStage(int stage) {
    return stage >= 1 && stage <= 4;
}
const std::array<int, 2>& RangeOf(int stage) {
    static constexpr const std::array<int, 2>* kRanges[] = {
        &PermadeathData::Stage1IndexRange, &PermadeathData::Stage2IndexRange,
        &PermadeathData::Stage3IndexRange, &PermadeathData::Stage4IndexRange};
    return *kRanges[stage - 1];
}
const std::array<int, 3>& ConditionOf(int stage) {
    static constexpr const std::array<int, 3>* kConditions[] = {
        &PermadeathData::Stage1StarCondition, &PermadeathData::Stage2StarCondition,
        &PermadeathData::Stage3StarCondition, &PermadeathData::Stage4StarCondition};
    return *kConditions[stage - 1];
}
}  // namespace

int PermadeathData::IndexRangeFor(int stage, int mod) {
    if (!IsStage(stage) || (mod != FROM && mod != TO)) return 0;
    return RangeOf(stage)[static_cast<std::size_t>(mod)];
}

int PermadeathData::LevelCountFor(int stage) {
    return IsStage(stage) ? StageLevelCount[static_cast<std::size_t>(stage - 1)] : 0;
}

int PermadeathData::ConditionFor(int stage, int stars) {
    if (!IsStage(stage) || stars < 1 || stars > 3) return 0;
    // Thresholds are stored from three stars down to one, so the index runs backwards: with 12
    // levels the row is {12, 8, 4}, and 3 stars read element 0 (12), 1 star element 2 (4).
    return ConditionOf(stage)[static_cast<std::size_t>(3 - stars)];
}

}  // namespace zem
