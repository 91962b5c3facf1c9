/*
 * Assembles game objects into ready UI pieces, each builder resting on a simpler one:
 * CreateElement places an object, CreateImage and CreateText add a graphic to it, and CreateButton
 * and CreateToggle combine those. The returned component belongs to the new object, and callers
 * adjust it from there.
 */
#include "engine/ui/DefaultControls.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace zem::DefaultControls {

void PlaceAt(RectTransform& rt, Rect rect) {
    // With both anchors and the pivot at the bottom-left corner, anchoredPosition is the element's
    // own corner and sizeDelta its full size.
    rt.anchorMin = rt.anchorMax = Vector2::zero();
    rt.pivot = Vector2::zero();
    rt.anchoredPosition = {rect.x, rect.y};
    rt.sizeDelta = {rect.width, rect.height};
}

Canvas* CreateCanvas(const std::string& name, int sortingOrder, float matchWidthOrHeight) {
    GameObject* go = GameObject::Create(name);
    RectTransform::Of(go);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = matchWidthOrHeight;
    return canvas;
}

GameObject* CreateElement(const std::string& name, GameObject* parent, Rect rect) {
    GameObject* go = GameObject::Create(name);
    // A null parent leaves the element without one.
    if (parent) go->transform().SetParent(&parent->transform(), false);
    PlaceAt(RectTransform::Of(go), rect);
    return go;
}

Image* CreateImage(const std::string& name, GameObject* parent, Rect rect, Color color) {
    auto* img = CreateElement(name, parent, rect)->AddComponent<Image>();
    img->color = color;
    return img;
}

Text* CreateText(const std::string& name, GameObject* parent, Rect rect, const std::string& text,
                 float fontSize, Color color) {
    auto* t = CreateElement(name, parent, rect)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;  // labels let the pointer through to what they label
    return t;
}

Button* CreateButton(const std::string& name, GameObject* parent, Rect rect,
                     const std::string& label, float fontSize, Color background, Color labelColor) {
    Image* bg = CreateImage(name, parent, rect, background);
    // The radius follows the height, so a button 80 high gets corners of 20.
    bg->cornerRadius = rect.height * 0.25f;
    auto* button = bg->gameObject()->AddComponent<Button>();
    // The background is both the graphic the button drives and the pointer's target, since
    // CreateText turns raycasts off for the label.
    button->targetGraphic = bg;
    Text* t = CreateText("Text", bg->gameObject(), {0, 0, rect.width, rect.height}, label, fontSize,
                         labelColor);
    // This has to come after CreateText, whose PlaceAt call sets fixed anchors and size.
    RectTransform::Of(t->gameObject()).Stretch();
    t->alignment = TextAnchor::MiddleCenter;
    return button;
}

Toggle* CreateToggle(const std::string& name, GameObject* parent, Rect rect, bool isOn) {
    Image* bg = CreateImage(name, parent, rect, Color::white());
    bg->cornerRadius = rect.height * 0.15f;
    // The same margin is used on all four sides, taken from the height: a 50x50 box has an inset
    // of 10 and a 30x30 mark, a 100x50 one an 80x30 mark.
    float inset = rect.height * 0.2f;
    Image* mark = CreateImage("Checkmark", bg->gameObject(),
                              {inset, inset, rect.width - 2 * inset, rect.height - 2 * inset},
                              {0.2f, 0.2f, 0.2f, 1.0f});
    mark->cornerRadius = rect.height * 0.1f;
    mark->raycastTarget = false;
    auto* toggle = bg->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = bg;
    toggle->graphic = mark;
    // Set last, once the mark is assigned to the toggle.
    toggle->SetIsOnWithoutNotify(isOn);
    return toggle;
}

}  // namespace zem::DefaultControls
