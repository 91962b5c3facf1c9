/*
 * Keeps a list of enabled canvases and works out how each maps to the screen. OnEnable and
 * OnDisable maintain the list, and AllCanvases filters and sorts it. Scale comes from the topmost
 * canvas, and RootLayout builds on that scale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"

namespace zem {

namespace {
std::vector<Handle<Canvas>>& Registry() {
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}
}  // namespace

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    UISystem::Install();
}

void Canvas::OnEnable() {
    auto& reg = Registry();
    // Dropping its own entry first keeps a canvas from being listed twice; entries whose canvas is
    // gone are swept out too.
    std::erase_if(reg, [this](const Handle<Canvas>& h) { return !h || h.get() == this; });
    reg.push_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Handle<Canvas>& h) { return !h || h.get() == this; });
}

std::vector<Canvas*> Canvas::AllCanvases() {
    std::vector<Canvas*> out;
    AllCanvases(out);
    return out;
}

void Canvas::AllCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (const Handle<Canvas>& h : Registry())
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // The registry is in order of enabling, so a canvas switched off and on again sits last until
    // this sort.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Each canvas found higher up replaces the last, so the topmost wins.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    float s = scaler->ComputeScaleFactor(Screen::width(), Screen::height());
    // RootLayout divides by this, so zero or less must not get out.
    return s > 0.0f ? s : 1.0f;
}

RectLayout Canvas::RootLayout() const {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    float s = scaleFactor();
    RectLayout l;
    // On a 540x960 screen at scale 0.5 the rect is (-540, -960, 1080, 1920); its left edge lands
    // at -540 * 0.5 + 270 = 0 pixels.
    l.rect = {-w * 0.5f / s, -h * 0.5f / s, w / s, h / s};
    l.localToScreen = Matrix4x4::TRS({w * 0.5f, h * 0.5f, 0.0f}, Quaternion::identity(), {s, s, 1});
    return l;
}

void Canvas::ForceUpdateCanvases() {
    UISystem::Refresh();
}

}  // namespace zem
