#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace zem {

CanvasGroup::State CanvasGroup::Apply(const GameObject* go, const State& parent) {
    State s = parent;
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) s = State{};
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

CanvasGroup::State CanvasGroup::Resolve(const GameObject* go) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &go->transform(); t; t = t->parent())
        chain.push_back(t->gameObject());
    State s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = Apply(*it, s);
    return s;
}

}  // namespace zem
