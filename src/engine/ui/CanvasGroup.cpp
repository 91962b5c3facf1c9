/*
 * Combines the enabled groups on an object with its parent's state, recursing up to the root
 * first.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace zem {

CanvasGroup::State CanvasGroup::Apply(const GameObject* go, const State& parent) {
    State s = parent;
    go->ForEachComponent<CanvasGroup>([&s](CanvasGroup* g) {
        if (!g->enabled()) return;
        // This also discards what earlier groups on the same object contributed. Without it, two
        // nested groups of alpha 0.5 give 0.25.
        if (g->ignoreParentGroups) s = State{};
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    });
    return s;
}

CanvasGroup::State CanvasGroup::Resolve(const GameObject* go) {
    // Root first, without a list of the chain (buttons ask every frame).
    const Transform* parent = go->transform().parent();
    return Apply(go, parent ? Resolve(parent->gameObject()) : State{});
}

}  // namespace zem
