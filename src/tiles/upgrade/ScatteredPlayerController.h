// A figure of pieces that bursts apart when shown and then gathers towards a pointer object.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class ScatteredPlayerController : public Component {
    ZEM_COMPONENT(ScatteredPlayerController)
  public:
    float _initForcePower = 30.0f;  // burst strength
    float _forcePower = 30.0f;      // pull strength
    // 0 idle, 1 one upward kick, 2 pull to the pointer, 3 hold still.
    int _phase = 0;
    Handle<Transform> _pointer;

    static constexpr float kGatherAfter = 2.0f;  // seconds after being shown

    // Sets `_phase` to `newPhase` after `duration` seconds.
    void SwitchPhase(float duration, int newPhase);
    // The same at once, for animation events.
    void SetPhase(int newPhase) { _phase = newPhase; }

    void OnEnable() override;
    void FixedUpdate() override;

  private:
    Coroutine PhaseLater(float duration, int newPhase);
    void Burst();
    // The pieces are switched on together with the figure, after it; they burst at the
    // first physics step that sees them all.
    bool burstPending_ = false;
};

}  // namespace zem
