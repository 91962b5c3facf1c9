// A water pillar's emitter: consecutive pillars face the four directions in turn, in the order
// they start, carried on across scenes by a value all of them share.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class PillarWaterControl : public Component {
    ZEM_COMPONENT(PillarWaterControl)
  public:
    Handle<Transform> emitter;
    static inline int initRotationValue = 0;

    void Start() override;
};

}  // namespace zem
