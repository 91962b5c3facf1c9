#include "tiles/gate/Gate02Control.h"

#include "board/TouchControl.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"

namespace zem {

namespace {
const bool kEventsRegistered = [] {
    AnimationEvents::Register<Gate02Control>("DeactivateGate", &Gate02Control::DeactivateGate);
    AnimationEvents::Register<Gate02Control>("EnableTouchWithoutCheck",
                                             &Gate02Control::EnableTouchWithoutCheck);
    return true;
}();
}  // namespace

void Gate02Control::Start() {
    player = GameObject::FindWithTag("Player");
}

void Gate02Control::DeactivateGate() {
    if (gate)
        if (auto* a = gate->GetComponent<Animator>()) a->SetBool("FadeOut", true);
}

void Gate02Control::EnableTouchWithoutCheck() {
    // The field's animation has run; the next landing plays it again.
    if (auto* a = GetComponent<Animator>()) a->SetBool("Activate", false);
    // An open gate gave input back on landing, and the character may be far away by now.
    if (wasActivated) return;
    if (!player) player = GameObject::FindWithTag("Player");
    if (player)
        if (auto* touch = player->GetComponent<TouchControl>()) touch->EnableTouchWithoutCheck();
}

}  // namespace zem
