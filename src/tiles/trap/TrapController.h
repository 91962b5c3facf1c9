// A trap: the first time the character enters it, its hidden objects are thrown into the air
// with random impulses and the screen shakes.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class TrapController : public Component {
    ZEM_COMPONENT(TrapController)
  public:
    std::vector<Handle<GameObject>> TrapObjects;  // hidden until the trap fires
    Vector3 startForceA, startForceB;             // per-axis bounds of the impulse
    float lifetime = 0.0f;  // above 0: each thrown object is removed this long after firing
    bool wasActivated = false;
    float screenshakeDuration = 0.0f, screenshakePower = 0.0f;

    // The impulse given to each object when the trap fired, in world space (for checks).
    std::vector<Vector3> firedImpulses;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider* other) override;
    void PlayerEntered();

  private:
    // Objects switched on from inside a physics callback join the simulation only once the
    // callback is over; their impulses wait for the next physics step.
    std::vector<std::pair<Handle<GameObject>, Vector3>> pending_;
};

}  // namespace zem
