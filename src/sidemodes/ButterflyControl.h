// A butterfly of the bee levels: it sits still until its trigger is gone (the character walked
// through it), then flutters up and, three seconds later, drifts along slowly.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Animator;

class ButterflyControl : public Component {
    ZEM_COMPONENT(ButterflyControl)
  public:
    Handle<Animator> anim;
    Handle<GameObject> trigger;
    Handle<GameObject> Child;  // not read
    int Bee_ID = 0;            // not read

    static constexpr float kFollowDelay = 3.0f;

    void StartAnimation();
    void StartFollowPlayer();

    void Update() override;
};

}  // namespace zem
