/*
 * Derives a control's visual state from pointer events, its own flag and the canvas groups above
 * it, and tints the target graphic to match. The event methods set inside_ and down_, then
 * ApplyState works out the state and starts a fade only if it differs from the one shown. Update
 * repeats the check because interactability can change without an event.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace zem {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ApplyState(true);
}

void Selectable::OnDisable() {
    // Keeps a control from coming back pressed or highlighted; clearing shownOnce_ as well makes
    // the next OnEnable apply its tint even if the state is unchanged.
    inside_ = down_ = false;
    shownOnce_ = false;
}

bool Selectable::IsInteractable() const {
    return interactable && gameObject() && CanvasGroup::Resolve(gameObject()).interactable;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // A press dragged outside shows Normal while down_ stays set, so returning shows Pressed
    // again.
    if (down_ && inside_) return SelectionState::Pressed;
    if (inside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Update() {
    ApplyState(false);
}

void Selectable::ApplyState(bool instant) {
    SelectionState st = currentSelectionState();
    if (shownOnce_ && st == shown_) return;
    shown_ = st;
    shownOnce_ = true;
    Graphic* g = targetGraphic.get();
    if (transition != Transition::ColorTint || !g) return;
    Color c = st == SelectionState::Disabled      ? colors.disabledColor
              : st == SelectionState::Pressed     ? colors.pressedColor
              : st == SelectionState::Highlighted ? colors.highlightedColor
                                                  : colors.normalColor;
    g->CrossFadeColor(c * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true);
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button != 0) return;
    down_ = true;
    inside_ = true;  // touch screens have no hover before the press
    ApplyState(false);
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    if (e.button != 0) return;
    down_ = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(const PointerEventData&) {
    inside_ = false;
    ApplyState(false);
}

}  // namespace zem
