// A gate field: landing asks the gate whether the character may go on.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Gate02Control : public Component {
    ZEM_COMPONENT(Gate02Control)
public:
    // The gate's answer; a false answer keeps input off until the gate's animation gives it
    // back.
    bool answer = true;
    bool activate() { return answer; }
};

}  // namespace zem
