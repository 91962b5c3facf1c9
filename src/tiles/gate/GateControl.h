// A gate trigger: entering it opens a set of gates always, plus the one gate on the side
// opposite to where the character came in.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class GateControl : public Component {
    ZEM_COMPONENT(GateControl)
  public:
    std::vector<Handle<GameObject>> unspecificGates;  // always opened
    Handle<GameObject> gateToTheLeft, gateToTheRight, gateToTheTop, gateToTheBottom;

    enum class Side { None, Left, Right, Top, Bottom };
    // The side gate that an entry at `entering` (world position) opens, seen from `trigger`.
    static Side SideFor(Vector3 trigger, Vector3 entering);

    void OnTriggerEnter(Collider* other) override;
    void Entered(Vector3 enteringPosition);

  private:
    static void Open(GameObject* gate);
};

}  // namespace zem
