/*
 * Shows either this object or its counterpart, depending on skill ownership; without a counterpart
 * nothing changes.
 */
#include "tiles/InactiveController.h"

#include "tiles/UpgradeController.h"

namespace zem {

void InactiveController::Start() {
    if (!conterpart) return;
    const bool owned = UpgradeController::SkillOwned(skillID);
    conterpart->SetActive(owned);
    gameObject()->SetActive(!owned);
}

}  // namespace zem
