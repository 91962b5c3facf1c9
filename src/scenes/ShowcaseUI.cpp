/*
 * Builds the showcase's panel from the layout constants in Showcase.h and looks up where a UI
 * object lies on the screen. The two functions share no variables and meet only through object
 * names, so the panel must be built before its objects can be found. A lookup reads the corners
 * afresh on each call.
 */
#include "scenes/ShowcaseUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UI.h"
#include "scenes/Showcase.h"

namespace zem::scenes {

using namespace showcase;

void BuildShowcasePanel() {
    Canvas* canvas = DefaultControls::CreateCanvas("ShowcaseCanvas", 0, 0.5f);

    // The panel hangs from the canvas's top centre; on the reference canvas that is exactly
    // kPanelRect.
    Image* panel = DefaultControls::CreateImage("ShowcasePanel", canvas->gameObject(), kPanelRect,
                                                kPanelColor);
    panel->cornerRadius = 48.0f;
    RectTransform& prt = RectTransform::Of(panel->gameObject());
    // Both anchors coincide, so sizeDelta is the panel's actual size and does not stretch with the
    // canvas.
    prt.anchorMin = prt.anchorMax = {0.5f, 1.0f};
    prt.pivot = {0.5f, 1.0f};
    prt.sizeDelta = {kPanelRect.width, kPanelRect.height};
    // Converts from the canvas's bottom left to its top centre: x is 60 + 480 - 540 = 0, y is 1860
    // - 1920 = -60.
    prt.anchoredPosition = {kPanelRect.x + kPanelRect.width * 0.5f - 540.0f,
                            kPanelRect.yMax() - 1920.0f};

    // Children are placed from the panel's bottom-left corner.
    auto inPanel = [](Rect r) {
        // The text's corner {100, 1700} becomes {40, 180}, the button's {340, 1550} becomes {280,
        // 30}.
        return Rect{r.x - kPanelRect.x, r.y - kPanelRect.y, r.width, r.height};
    };
    Text* text = DefaultControls::CreateText("ShowcaseText", panel->gameObject(),
                                             inPanel(kTextRect), kPanelText, 96.0f, kTextColor);
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;

    Button* button = DefaultControls::CreateButton(kButtonName, panel->gameObject(),
                                                   inPanel(kButtonRect), kButtonLabel, 56.0f,
                                                   {0.36f, 0.62f, 0.98f, 1.0f}, Color::white());
    button->onClick.Add(button, [] { Log::Write("ShowcaseButton clicked"); });
}

std::optional<Rect> ShowcaseScreenRect(std::string_view objectName) {
    GameObject* go = GameObject::Find(objectName);
    RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    // Covers both a missing object and one without a RectTransform.
    if (!rt) return std::nullopt;
    auto c = rt->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Taking the extremes of all corners makes the result independent of their order; a rotated
    // object yields its enclosing box.
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace zem::scenes
