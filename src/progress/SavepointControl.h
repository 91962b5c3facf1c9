// A save point in a level: an invisible trigger that moves the in-memory checkpoint here when
// the character enters it, subject to its progress condition.
#pragma once

#include "engine/core/Component.h"

namespace zem {

class SavepointControl : public Component {
    ZEM_COMPONENT(SavepointControl)
  public:
    int m_myProgressValue = 0;
    int m_myConditionProgressValue = 0;

    void Awake() override;
    void OnTriggerEnter(Collider* other) override;
    // What entering does once the entering object is known to be the character.
    void PlayerEntered();
};

}  // namespace zem
