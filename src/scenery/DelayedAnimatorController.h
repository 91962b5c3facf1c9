// Staggered start of scenery animations: each one fires its trigger 0.3 to 0.7 s after the one
// before (a delay all of them share, wrapping after about 3 s), plus a delay of its own.
#pragma once

#include <string>

#include "engine/core/Core.h"

namespace zem {

class Animator;

class DelayedAnimatorController : public Component {
    ZEM_COMPONENT(DelayedAnimatorController)
  public:
    Handle<Animator> anim;
    std::string TriggerName;
    float _initialDelay = 0.0f;
    static inline float delay = 0.0f;

    void ActivateAnimator();
    void Start() override;
};

}  // namespace zem
