// A bee of the bee levels: bees of state 1 or 2 fly in when the level starts; the others keep
// hovering where they are.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Animator;

class BeeLevelControler : public Component {
    ZEM_COMPONENT(BeeLevelControler)
  public:
    int state = 0;
    Handle<Animator> anim;

    void Start() override;
};

}  // namespace zem
