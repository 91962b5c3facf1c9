/*
 * Compares the best run of the checked stage with two thresholds and switches the gate and its own
 * object on or off.
 */
#include "modes/HardcoreStage2Condition.h"

#include "modes/PermaDeathManager.h"
#include "modes/PermadeathData.h"

namespace zem {

void HardcoreStage2Condition::Awake() {
    const int best = PermaDeathManager::Get()->GetBestRun(checkAgainstStage);
    if (gate) gate->SetActive(best >= PermadeathData::ConditionFor(checkAgainstStage, 2));
    gameObject()->SetActive(best >= PermadeathData::ConditionFor(checkAgainstStage, 1));
}

}  // namespace zem
