/*
 * Opens gates by setting the "Trigger" bool on their animators when a collider tagged "Player"
 * enters. Entered() opens the unspecific gates first, then the one SideFor() picks from the two
 * positions. GateMoved in the solver calls SideFor() too, so a change there alters both play and
 * solving.
 */
#include "tiles/gate/GateControl.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"

namespace zem {

GateControl::Side GateControl::SideFor(Vector3 trigger, Vector3 entering) {
    Vector2 d{entering.x - trigger.x, entering.z - trigger.z};
    d = d.normalized();  // zero when the two stand together
    // Coming from the south opens the gate to the north, and so on; z decides first.
    if (d.y != 0.0f) return d.y < 0.0f ? Side::Top : Side::Bottom;
    if (d.x != 0.0f) return d.x < 0.0f ? Side::Right : Side::Left;
    return Side::None;
}

void GateControl::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Player")) Entered(other->transform().position());
}

void GateControl::Open(GameObject* gate) {
    if (!gate) return;
    if (auto* a = gate->GetComponent<Animator>()) a->SetBool("Trigger", true);
}

void GateControl::Entered(Vector3 enteringPosition) {
    for (auto& g : unspecificGates) Open(g.get());
    GameObject* side = nullptr;
    switch (SideFor(transform().position(), enteringPosition)) {
        case Side::Top:
            side = gateToTheTop.get();
            break;
        case Side::Bottom:
            side = gateToTheBottom.get();
            break;
        case Side::Right:
            side = gateToTheRight.get();
            break;
        case Side::Left:
            side = gateToTheLeft.get();
            break;
        case Side::None:
            break;
    }
    Open(side);
}

}  // namespace zem
