// A gate field (tagged "GateCube"): on landing the player asks it whether input may come back
// at once. A false answer leaves input off; the gate's own animation gives it back, with
// DeactivateGate to fade the gate and EnableTouchWithoutCheck to hand input back.
#pragma once

#include "board/GateField.h"
#include "engine/core/Core.h"

namespace zem {

class Gate02Control : public Component, public GateField {
    ZEM_COMPONENT(Gate02Control)
  public:
    Handle<GameObject> gate;    // the gate's visual
    bool wasActivated = false;  // the answer; nothing changes it
    Handle<GameObject> player;  // found by tag when the component starts

    bool activate() override { return wasActivated; }
    // Sets the gate visual's animator bool "FadeOut".
    void DeactivateGate();
    // Gives the player its input back (for the gate's animation, when the answer was false).
    void EnableTouchWithoutCheck();

    void Start() override;
};

}  // namespace zem
