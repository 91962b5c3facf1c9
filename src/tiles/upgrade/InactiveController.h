// A skill-gated object: dormant until its skill is owned, then its counterpart takes its place.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class InactiveController : public Component {
    ZEM_COMPONENT(InactiveController)
  public:
    Handle<GameObject> conterpart;  // shown instead once the skill is owned
    int skillID = 0;

    void Start() override;
};

}  // namespace zem
