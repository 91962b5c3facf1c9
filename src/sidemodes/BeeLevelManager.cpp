/*
 * Restores a bee level to the state of a given save point by moving the character, one section's
 * fields and the family directly.
 */
#include "sidemodes/BeeLevelManager.h"

#include "engine/core/EventTrace.h"

namespace zem {

void BeeLevelManager::Awake() {
    instance = this;
}

void BeeLevelManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BeeLevelManager::SaveProgress(int progress) {
    // Nothing of it goes into the record; the run's trace shows where the save point was.
    EventTrace::Record("save point", std::to_string(progress));
}

// For progress 2 the character goes to x -1, z 18 with its height kept, and only the fields of
// ToWarpIntStage02 are set to height 0.
void BeeLevelManager::InitLevel(int progress) {
    if (progress < 1 || progress > 3) return;
    if (Player) {
        const Vector3 p = Player->position();
        Player->SetPosition({kSectionX, p.y, kSectionZ[progress - 1]});
        if (Transform* parent = Player->parent()) Player->SetParent(parent->parent(), true);
    }
    const auto& sections = progress == 1   ? ToWarpIntStage01
                           : progress == 2 ? ToWarpIntStage02
                                           : ToWarpIntStage03;
    for (const Handle<Transform>& group : sections) {
        if (!group) continue;
        for (Transform* field : group->children()) {
            const Vector3 p = field->position();
            field->SetPosition({p.x, 0, p.z});
        }
    }
    // This step is relative: a second call would move the family another 32 units.
    if (Family) Family->SetPosition(Family->position() + Vector3::forward() * kFamilyStep);
}

}  // namespace zem
