/*
 * Turns a click of button 0 into onClick while the button is usable.
 */
#include "engine/ui/Button.h"

namespace zem {

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace zem
