/*
 * Switches graphics along with a source component, and moves elements when the orientation or a
 * partner's enabled state changes; both are polled every frame but written only on a difference.
 */
#include "flow/InterfaceLayout.h"

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace zem {

void ShowWith::LateUpdate() {
    if (!source) return;
    const bool on = source->enabled();
    for (const auto& c : gameObject()->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() != on) g->SetEnabled(on);
}

void OrientationLayout::Start() {
    Apply();
}

void OrientationLayout::Update() {
    Apply();
}

void OrientationLayout::Apply() {
    const bool landscape = Landscape(Screen::width(), Screen::height());
    auto alone = [](const Place& p) { return p.partner && !p.partner->enabled(); };
    int state = landscape ? 1 : 0;
    // Bit 0 is landscape, bit i + 1 a switched-off partner of place i: landscape with the second
    // partner off gives 1 | 4 = 5. The cap of 30 keeps the shift inside an int.
    for (size_t i = 0; i < places.size() && i < 30; ++i)
        if (alone(places[i])) state |= 2 << i;
    if (state == state_) return;
    state_ = state;
    for (const Place& p : places)
        if (p.element)
            RectTransform::Of(p.element.get()).anchoredPosition = !landscape ? p.portrait
                                                                  : alone(p) ? p.landscapeAlone
                                                                             : p.landscape;
}

}  // namespace zem
