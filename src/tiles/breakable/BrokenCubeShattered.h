// The shattered copy of a breakable field: pieces under one rigid body that tumble away and
// are gone five seconds after the break.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class BrokenCubeShattered : public Component {
    ZEM_COMPONENT(BrokenCubeShattered)
  public:
    static constexpr float kLifetime = 5.0f;
    void Start() override;
    // Pushes each piece towards the copy's origin with a random strength of 10 to 19.
    void addForceToChildren();
};

}  // namespace zem
