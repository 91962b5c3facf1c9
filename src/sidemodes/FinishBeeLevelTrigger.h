// The end of the bee path: when the character enters, the world slows to a quarter (the
// character's animator over one second), and three seconds later the game's final sequence
// takes over.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Animator;
class FinalSequence;

class FinishBeeLevelTrigger : public Component {
    ZEM_COMPONENT(FinishBeeLevelTrigger)
  public:
    Handle<Animator> playerAnimator;      // of the object tagged "Player", found when created
    Handle<FinalSequence> finalSequence;  // the game's final sequence, in the scene

    static constexpr float kSlowSeconds = 1.0f;
    static constexpr float kSlowSpeed = 0.25f;
    static constexpr float kHoldSeconds = 3.0f;

    bool finishing = false;

    // The slow-down: the speed along sin(t·π/2) from 1 to a quarter.
    static float SlowSpeed(float t);
    // What ends the path: the final sequence, or the closing scene itself where there is none.
    void HandOver();

    void Awake() override;
    void OnTriggerEnter(Collider* other) override;

  private:
    Coroutine Finish();
};

}  // namespace zem
