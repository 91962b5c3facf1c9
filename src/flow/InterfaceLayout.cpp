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
    const int landscape = Landscape(Screen::width(), Screen::height()) ? 1 : 0;
    if (landscape == landscape_) return;
    landscape_ = landscape;
    for (const Place& p : places)
        if (p.element)
            RectTransform::Of(p.element.get()).anchoredPosition =
                landscape ? p.landscape : p.portrait;
}

}  // namespace zem
