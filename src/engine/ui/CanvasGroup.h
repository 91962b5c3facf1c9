// Fades and locks a whole UI subtree: alpha multiplies down the tree, a non-interactable or
// non-blocking group anywhere above applies to everything below it.
#pragma once

#include "engine/core/Component.h"

namespace zem {

class GameObject;

class CanvasGroup final : public Component {
    ZEM_COMPONENT(CanvasGroup)
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Groups above this one have no effect on its subtree.
    bool ignoreParentGroups = false;

    bool receivesUpdates() const override { return false; }

    // What the groups on and above an object add up to.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Resolve(const GameObject* go);
    // The state of an object's subtree given its parent's (the groups on the object itself
    // applied); `stop` tells whether a group on it ignores its parents.
    static State Apply(const GameObject* go, const State& parent);
};

}  // namespace zem
