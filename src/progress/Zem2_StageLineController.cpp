/*
 * Turns the child transforms, in hierarchy order, into one list of points that both line renderers
 * share, then switches off the objects whose level the overall progress has reached.
 */
#include "progress/Zem2_StageLineController.h"

#include "engine/render/LineRenderer.h"
#include "progress/Game.h"
#include "progress/Zem2LevelSelectEntry.h"

namespace zem {

void Zem2_StageLineController::Start() {
    Refresh();
}

void Zem2_StageLineController::Refresh() {
    Game* g = Game::Get();
    const int progressAll = g->GetIntegerForKey(Game::PROGRESS_OVERALL, 1);
    points_.clear();
    for (Transform* child : transform().children()) {
        // Drops the point 1.5 times the child's own y scale below its position: at scale 2 it lies
        // 3 units lower.
        const Vector3 point = child->position() - Vector3::up() * (1.5f * child->localScale().y);
        points_.push_back(point);
        auto* entry = child->gameObject()->GetComponent<Zem2LevelSelectEntry>();
        if (entry && !g->GetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, entry->LevelNr)))
            break;  // the first locked entry still gets its piece of path
    }
    // Objects are only switched off here, so a lower progress does not bring them back.
    for (const Ob2Remove& o : _obsToRemove)
        if (o._ob && o._atLevel <= progressAll) o._ob->SetActive(false);
    if (line) line->SetPositions(points_);
    if (additionalLine) additionalLine->SetPositions(points_);
}

}  // namespace zem
