// A later stage of the challenge area: it shows once the stage before it has a best run of a
// third of its levels, and its gate (the way onto it) once it has two thirds.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class HardcoreStage2Condition : public Component {
    ZEM_COMPONENT(HardcoreStage2Condition)
  public:
    Handle<GameObject> gate;
    int checkAgainstStage = 1;

    void Awake() override;
};

}  // namespace zem
