// Checks of a screen as laid out now: every text a player can see fits its rectangle (no line
// dropped, no word cut, nothing outside it) and lies on the screen, and the controls and texts
// a player reads do not overlap each other.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace zem::testing {

// Shown: active, enabled, not faded out by its colour, a disabled canvas or a group above it.
inline bool ShownOnScreen(const GameObject* go, const Graphic* g) {
    if (!go->activeInHierarchy()) return false;
    if (g && (!g->enabled() || g->color.a <= 0.01f)) return false;
    for (const Transform* t = &go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return CanvasGroup::Resolve(go).alpha > 0.01f;
}

inline bool Under(const GameObject* go, const Transform* root) {
    for (const Transform* t = &go->transform(); t; t = t->parent())
        if (t == root) return true;
    return false;
}

inline std::string PathOf(const GameObject* go) {
    std::string p = go->name;
    for (const Transform* t = go->transform().parent(); t; t = t->parent())
        p = t->gameObject()->name + "/" + p;
    return p;
}

struct ScreenBox {
    float x0, y0, x1, y1;
    bool Overlaps(const ScreenBox& o, float inset) const {
        return x0 + inset < o.x1 && o.x0 + inset < x1 && y0 + inset < o.y1 && o.y0 + inset < y1;
    }
};

inline ScreenBox BoxOf(const RectTransform& rt) {
    const auto c = rt.GetWorldCorners();
    ScreenBox b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vector3& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Where a text's glyphs lie on screen (its laid-out lines, not its whole rectangle).
inline ScreenBox InkOf(const Text& t) {
    const RectTransform* rt = t.GetComponent<RectTransform>();
    const RectLayout l = rt->ComputeLayout();
    const TextLayoutResult& r = t.Layout();
    ScreenBox b{1e9f, 1e9f, -1e9f, -1e9f};
    const float ppu = t.canvas() ? t.canvas()->scaleFactor() : 1.0f;
    for (const LaidGlyph& g : r.glyphs) {
        const float size = static_cast<float>(g.pixelSize) / ppu;
        const Vector3 a = l.localToScreen.MultiplyPoint3x4(
            {l.rect.x + g.pen.x, l.rect.y + g.pen.y - 0.2f * size, 0});
        const Vector3 c = l.localToScreen.MultiplyPoint3x4(
            {l.rect.x + g.pen.x + g.advance, l.rect.y + g.pen.y + 0.72f * size, 0});
        b.x0 = std::min({b.x0, a.x, c.x});
        b.x1 = std::max({b.x1, a.x, c.x});
        b.y0 = std::min({b.y0, a.y, c.y});
        b.y1 = std::max({b.y1, a.y, c.y});
    }
    return b;
}

inline std::vector<Text*> ShownTexts(const Transform* root) {
    std::vector<Text*> out;
    for (GameObject* go : Engine::Get().ActiveObjects()) {
        auto* t = go->GetComponent<Text>();
        if (!t || t->text.empty() || !ShownOnScreen(go, t)) continue;
        if (root && !Under(go, root)) continue;
        out.push_back(t);
    }
    return out;
}

// Texts that do not fit their rectangles or leave the screen, as "path: why".
inline std::vector<std::string> TextProblems(const Transform* root = nullptr) {
    std::vector<std::string> out;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (Text* t : ShownTexts(root)) {
        const RectTransform* rt = t->GetComponent<RectTransform>();
        const Rect r = rt->rect();
        const TextLayoutResult& res = t->Layout();
        TextSettings s;
        s.extents = {r.width, r.height};
        const ScreenBox ink = InkOf(*t);
        // Wholly off the screen (a page of the map not shown): nobody reads it.
        if (ink.x1 < 0 || ink.x0 > w || ink.y1 < 0 || ink.y0 > h) continue;
        char why[160];
        if (!Text::Fits(res, s)) {
            std::snprintf(why, sizeof why,
                          "does not fit (%.0fx%.0f in %.0fx%.0f, %d dropped, %d cut words)",
                          res.width, res.height, r.width, r.height,
                          res.truncated ? 1 : 0, res.brokenWords);
            out.push_back(PathOf(t->gameObject()) + " '" + t->text.substr(0, 40) + "': " + why);
        } else if (ink.x0 < -1 || ink.y0 < -1 || ink.x1 > w + 1 || ink.y1 > h + 1) {
            std::snprintf(why, sizeof why, "leaves the screen (%.0f,%.0f - %.0f,%.0f)", ink.x0,
                          ink.y0, ink.x1, ink.y1);
            out.push_back(PathOf(t->gameObject()) + " '" + t->text.substr(0, 40) + "': " + why);
        }
    }
    return out;
}

// Controls and texts (outside controls) whose boxes overlap by more than `inset` pixels.
inline std::vector<std::string> OverlapProblems(const Transform* root = nullptr,
                                                float inset = 2.0f) {
    struct Item {
        const GameObject* go;
        ScreenBox box;
    };
    std::vector<Item> items;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (GameObject* go : Engine::Get().ActiveObjects()) {
        if (root && !Under(go, root)) continue;
        if (auto* sel = go->GetComponent<Selectable>()) {
            const Graphic* g = sel->targetGraphic ? sel->targetGraphic.get()
                                                  : go->GetComponent<Graphic>();
            if (!ShownOnScreen(go, g)) continue;
            const ScreenBox b = BoxOf(RectTransform::Of(go));
            // A backdrop that closes its panel when tapped anywhere is no control one reads.
            if ((b.x1 - b.x0) * (b.y1 - b.y0) >= 0.9f * w * h) continue;
            items.push_back({go, b});
        } else if (auto* t = go->GetComponent<Text>()) {
            if (t->text.empty() || !ShownOnScreen(go, t)) continue;
            if (go->GetComponentInParent<Selectable>()) continue;  // a control's own label
            items.push_back({go, InkOf(*t)});
        }
    }
    std::erase_if(items, [&](const Item& i) {
        return i.box.x1 < 0 || i.box.x0 > w || i.box.y1 < 0 || i.box.y0 > h;
    });
    std::vector<std::string> out;
    for (size_t a = 0; a < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b) {
            if (Under(items[a].go, &items[b].go->transform()) ||
                Under(items[b].go, &items[a].go->transform()))
                continue;
            if (items[a].box.Overlaps(items[b].box, inset))
                out.push_back(PathOf(items[a].go) + " overlaps " + PathOf(items[b].go));
        }
    return out;
}

}  // namespace zem::testing
