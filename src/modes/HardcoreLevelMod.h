// Plays a level half a turn round in the challenge mode: the object named "LevelContainer" is
// turned by 180 degrees about the vertical axis through (1, 0, 4). Outside the challenge mode
// it does nothing.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class HardcoreLevelMod : public Component {
    ZEM_COMPONENT(HardcoreLevelMod)
  public:
    static constexpr Vector3 kPivot{1.0f, 0.0f, 4.0f};

    void Awake() override;
};

}  // namespace zem
