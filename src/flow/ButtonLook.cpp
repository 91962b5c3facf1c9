/*
 * Each frame sizes a button for touch, shrinks it while pressed and fades its icon when disabled.
 * Size goes through sizeDelta and the press through local scale, so the two do not disturb each
 * other.
 */
#include "flow/ButtonLook.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace zem {

float ButtonLook::TouchSize(float base, float minSizeMm, float dpi, float canvasScale) {
    if (dpi <= 0 || canvasScale <= 0) return base;
    // Millimetres to pixels to canvas units: 9 mm at 254 dpi is 90 pixels, or 45 units at scale 2,
    // so a base of 40 becomes 45.
    return std::max(base, minSizeMm / 25.4f * dpi / canvasScale);
}

void ButtonLook::Awake() {
    if (!button) button = GetComponent<Selectable>();
}

void ButtonLook::Update() {
    RectTransform& rect = RectTransform::Of(gameObject());
    Canvas* canvas = nullptr;
    for (Transform* t = &transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject()->GetComponent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const float side = TouchSize(std::min(baseSize.x, baseSize.y), minSizeMm, Screen::dpi(), scale);
    // One factor for both sides keeps the proportions.
    const float grow = side / std::min(baseSize.x, baseSize.y);
    rect.sizeDelta = baseSize * grow;

    const auto state =
        button ? button->currentSelectionState() : Selectable::SelectionState::Normal;
    // A quick dip while pressed, eased back on release.
    const float target = state == Selectable::SelectionState::Pressed ? pressedScale : 1.0f;
    scale_ = Mathf::MoveTowards(scale_, target, Time::unscaledDeltaTime * 2.0f);
    transform().SetLocalScale({scale_, scale_, 1});

    if (Graphic* g = icon.get()) {
        // The original colour is stored once; otherwise the fade would multiply again each frame.
        if (!haveIconColor_) {
            iconColor_ = g->color;
            haveIconColor_ = true;
        }
        Color c = iconColor_;
        if (state == Selectable::SelectionState::Disabled) c.a *= disabledIconAlpha;
        g->color = c;
    }
}

}  // namespace zem
