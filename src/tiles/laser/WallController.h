// Walls drop into place shortly after the level starts: the wall waits out of sight, then
// falls from 9 units above its place in 0.25 s and switches its laser shimmer on. Each wall
// picks its own moment between 5.25 and 5.49 s.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class ParticleSystem;

class WallController : public Component {
    ZEM_COMPONENT(WallController)
  public:
    static constexpr float kOutOfSight = 1000.0f;
    static constexpr float kDropHeight = 9.0f;
    static constexpr float kDropSeconds = 0.25f;

    Handle<ParticleSystem> Laser;  // started when the wall has dropped in

    float dropDelay = 0.0f;  // drawn when the component starts
    bool dropped = false;

    void Start() override;

  private:
    Coroutine DropIn(Vector3 place);
};

}  // namespace zem
