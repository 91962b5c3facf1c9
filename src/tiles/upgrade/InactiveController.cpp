/*
 * Checks the skill record once at start and leaves either this object or its counterpart active,
 * not both.
 */
#include "tiles/upgrade/InactiveController.h"

#include "tiles/upgrade/UpgradeController.h"

namespace zem {

void InactiveController::Start() {
    if (!conterpart) return;
    const bool owned = UpgradeController::SkillOwned(skillID);
    conterpart->SetActive(owned);
    gameObject()->SetActive(!owned);
}

}  // namespace zem
