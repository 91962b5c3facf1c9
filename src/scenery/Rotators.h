// Slow turning of scenery: clouds about their forward axis, props about chosen axes.
#pragma once

#include "engine/core/Core.h"

namespace zem {

// Turns about its own forward axis by speed × direction degrees per second.
class RotateClouds : public Component {
    ZEM_COMPONENT(RotateClouds)
  public:
    float speed = 0.0f;
    int direction = 1;  // +1 or -1
    void Update() override;
};

// Turns `target` (this object when unset) about each flagged axis of its own (right, up,
// forward, in that order) by speedMod degrees per second; about its up axis when none is flagged.
class RotateControl : public Component {
    ZEM_COMPONENT(RotateControl)
  public:
    Handle<GameObject> target;
    float speedMod = 10.0f;
    bool rotateX = false, rotateY = false, rotateZ = false;
    void Update() override;
};

}  // namespace zem
