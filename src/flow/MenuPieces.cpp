/*
 * Builds interface objects directly in code: Element creates a positioned object under a parent,
 * and the labels, buttons, dims and dialogs add their graphics and behaviour to the object it
 * returns. Translated labels go through Words::Slots, which turns the named translations into the
 * slot-indexed list that Zem2LocalizedText holds. The functions keep no state between calls, and
 * the pointers they return stay attached to objects in the scene.
 */
#include "flow/MenuPieces.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/Zem2LocalizedText.h"

namespace zem::menu {

std::vector<std::string> Words::Slots() const {
    // Each slot starts as the English text, so a slot that no field below fills still shows
    // something. `en` itself must not be null, because a std::string is built from it.
    std::vector<std::string> out(Zem2LocalizedText::kSlotCount, en);
    auto put = [&](int slot, const char* s) {
        // Null and "" both leave the English text in place.
        if (s && *s) out[static_cast<size_t>(slot)] = s;
    };
    put(Zem2LocalizedText::kGerman, de);
    put(Zem2LocalizedText::kFrench, fr);
    put(Zem2LocalizedText::kNorwegian, no);
    put(Zem2LocalizedText::kSpanish, es);
    put(Zem2LocalizedText::kJapanese, ja);
    put(Zem2LocalizedText::kSimplifiedChinese, zhHans);
    put(Zem2LocalizedText::kTraditionalChinese, zhHant);
    return out;
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    return go;
}

GameObject* Element(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                    Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(parent, false);
    RectTransform& r = RectTransform::Of(go);
    // With both anchors on one point, sizeDelta is the element's real size and the position is
    // measured from that point. Anchor {0.5, 1} with position {0, -90} puts the centre 90 units
    // below the middle of the parent's top edge.
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return go;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 pos, Vector2 size, float fontSize, Color color) {
    GameObject* go = Element(parent, name, anchor, pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    // Labels lie on top of button faces, so they must let taps through to the button's own image.
    t->raycastTarget = false;
    return t;
}

Text* Label(Transform* parent, const std::string& name, const Words& words, Vector2 anchor,
            Vector2 pos, Vector2 size, float fontSize, Color color) {
    Text* t = Label(parent, name, words.en, anchor, pos, size, fontSize, color);
    auto* loc = t->gameObject()->AddComponent<Zem2LocalizedText>();
    loc->_localizedText = words.Slots();
    // One display for every script: the interface font picks the script's face itself.
    loc->_text = loc->_textJP = loc->_textKR = loc->_textSC = loc->_textTC = t;
    return t;
}

Button* TextButton(Transform* parent, const std::string& name, const Words& label, Vector2 anchor,
                   Vector2 pos, Vector2 size, Color face, float fontSize) {
    GameObject* go = Element(parent, name, anchor, pos, size);
    auto* img = go->AddComponent<Image>();
    img->color = face;
    // Half the height as radius makes the short ends semicircles: a 300x120 button gets 60.
    img->cornerRadius = size.y * 0.5f;
    auto* b = go->AddComponent<Button>();
    // The label is 40 narrower than the face, 20 on each side. A font size of 0 or less means 36%
    // of the height, so 120 gives 43.2.
    Label(&go->transform(), name + "Label", label, {0.5f, 0.5f}, {0, 0}, {size.x - 40, size.y},
          fontSize > 0 ? fontSize : size.y * 0.36f);
    return b;
}

Button* IconButton(Transform* parent, const std::string& name, const std::string& glyph,
                   Vector2 anchor, Vector2 pos, float size, Color face) {
    GameObject* go = Element(parent, name, anchor, pos, {size, size});
    auto* img = go->AddComponent<Image>();
    img->color = face;
    img->cornerRadius = size * 0.5f;
    auto* b = go->AddComponent<Button>();
    Label(&go->transform(), name + "Label", glyph, {0.5f, 0.5f}, {0, 0}, {size, size}, size * 0.4f);
    return b;
}

Image* Dim(Transform* parent) {
    GameObject* dim = Element(parent, "Dim", {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The zero size given to Element is only a placeholder; stretching makes the dim follow its
    // parent's size.
    RectTransform::Of(dim).Stretch();
    auto* img = dim->AddComponent<Image>();
    img->color = {0.10f, 0.11f, 0.14f, 0.45f};
    return img;
}

CanvasGroup* Dialog(Transform* parent, const std::string& name, Vector2 size, Transform** card) {
    GameObject* root = Element(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(root).Stretch();
    auto* group = root->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    // Created before the card, so the dim is the earlier sibling and the card draws over it.
    Dim(&root->transform());
    GameObject* c = Element(&root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, size);
    auto* img = c->AddComponent<Image>();
    img->color = {kPaper.r, kPaper.g, kPaper.b, 1};  // opaque: the map does not show through
    img->cornerRadius = 60;
    // `card` may be null when the caller does not need to fill the card.
    if (card) *card = &c->transform();
    return group;
}

}  // namespace zem::menu
