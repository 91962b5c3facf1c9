/*
 * Moves a focus among the buttons under a canvas root by keys or controller, and draws a ring
 * around the focused one. LateUpdate drives it: the actions move current_ through Step or Next,
 * Confirm presses it, and PlaceRing follows. Targets gathers the buttons afresh each time it is
 * asked, so no list has to be kept up to date when panels open or close. Build creates the ring
 * and attaches the component.
 */
#include "platform/MenuFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/GameActions.h"

namespace zem {
namespace {

// Interactable, shown and on the screen, with taps reaching it through its groups.
bool Reachable(const Button* b) {
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
    // A button nobody can see (a hidden tap target) is not offered.
    const Graphic* face = b->targetGraphic ? b->targetGraphic.get() : b->GetComponent<Graphic>();
    if (face && face->color.a <= 0.01f) return false;
    const CanvasGroup::State g = CanvasGroup::Resolve(b->gameObject());
    if (g.alpha < 0.99f || !g.blocksRaycasts) return false;
    const auto c = RectTransform::Of(b->gameObject()).GetWorldCorners();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Overlapping the screen by a part is enough; a button wholly outside, such as one on a page
    // moved away, is left out.
    return c[2].x > 0 && c[0].x < w && c[2].y > 0 && c[0].y < h;
}

void Collect(Transform* t, std::vector<Button*>& out) {
    if (!t->gameObject()->activeInHierarchy()) return;
    if (auto* b = t->gameObject()->GetComponent<Button>(); Reachable(b)) out.push_back(b);
    for (Transform* c : t->children()) Collect(c, out);
}

Vector2 CentreOf(const Button* b) {
    const auto c = RectTransform::Of(b->gameObject()).GetWorldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

}  // namespace

std::vector<Button*> MenuFocus::Targets() const {
    std::vector<Button*> out;
    if (!root) return out;
    // The topmost open panel takes the keys to itself.
    Transform* modal = nullptr;
    // Only direct children of the root count as panels. The last match wins, because later
    // siblings are drawn over earlier ones.
    for (Transform* c : root->children()) {
        auto* g = c->gameObject()->GetComponent<CanvasGroup>();
        if (g && c->gameObject()->activeInHierarchy() && g->alpha > 0.99f && g->blocksRaycasts &&
            g->interactable)
            modal = c;
    }
    Collect(modal ? modal : root.get(), out);
    // Reading order; rows are told apart by more than a few pixels.
    std::stable_sort(out.begin(), out.end(), [](const Button* a, const Button* b) {
        const Vector2 pa = CentreOf(a), pb = CentreOf(b);
        if (std::abs(pa.y - pb.y) > 8.0f) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

// `d` is a unit vector along one axis, with y pointing up. Without a usable focus, the first step
// just lands on the first target in reading order.
void MenuFocus::Step(Vector2 d) {
    const std::vector<Button*> t = Targets();
    if (t.empty()) return;
    Button* from = current_.get();
    if (!from || std::find(t.begin(), t.end(), from) == t.end()) {
        current_ = t.front();
        return;
    }
    // The nearest button that way, a sideways offset counting double.
    const Vector2 at = CentreOf(from);
    Button* best = nullptr;
    float bestCost = 0;
    for (Button* b : t) {
        if (b == from) continue;
        const Vector2 p = CentreOf(b);
        const float along = (p.x - at.x) * d.x + (p.y - at.y) * d.y;
        // Drops buttons behind or level with the current one, which would otherwise win with a
        // tiny or negative cost.
        if (along <= 1.0f) continue;
        const float across = std::abs((p.x - at.x) * d.y - (p.y - at.y) * d.x);
        // Going up, a button 100 above and 10 aside costs 100 + 20 = 120, and one 60 above and 50
        // aside costs 60 + 100 = 160, so the straighter one wins.
        const float cost = along + 2.0f * across;
        if (!best || cost < bestCost) best = b, bestCost = cost;
    }
    if (best) current_ = best;
}

void MenuFocus::Next(int step) {
    const std::vector<Button*> t = Targets();
    if (t.empty()) return;
    auto it = std::find(t.begin(), t.end(), current_.get());
    const int n = static_cast<int>(t.size());
    // Without a focus, the start lies just outside the list, so stepping forward gives the first
    // button and stepping back the last.
    const int at = it == t.end() ? (step > 0 ? -1 : n) : static_cast<int>(it - t.begin());
    // Adding n keeps the index from going negative: with three buttons, going back from 0 gives
    // (-1 + 3) % 3 = 2.
    current_ = t[static_cast<size_t>(((at + step) % n + n) % n)];
}

void MenuFocus::Press() {
    Button* b = current_.get();
    // Asked again because the button may have been disabled or hidden since it got the focus.
    if (b && Reachable(b)) b->onClick.Invoke();
}

void MenuFocus::LateUpdate() {
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // Tab is read as a plain key, as GameActions reserves it and no action can be bound to it. It
    // works in each of the modes below.
    if (Input::GetKeyDown(KeyCode::Tab)) Next(shift ? -1 : 1);
    // pagesOnly wins if both flags are set. In the two narrow modes the unused step actions are
    // left to other readers.
    if (pagesOnly) {
        if (GameActions::Repeat(GameAction::PagePrevious)) Next(-1);
        if (GameActions::Repeat(GameAction::PageNext)) Next(1);
    } else if (upDownOnly) {
        if (GameActions::Repeat(GameAction::StepUp)) Next(-1);
        if (GameActions::Repeat(GameAction::StepDown)) Next(1);
    } else {
        if (GameActions::Repeat(GameAction::StepUp)) Step({0, 1});
        if (GameActions::Repeat(GameAction::StepDown)) Step({0, -1});
        if (GameActions::Repeat(GameAction::StepLeft)) Step({-1, 0});
        if (GameActions::Repeat(GameAction::StepRight)) Step({1, 0});
    }
    if (GameActions::Down(GameAction::Confirm)) Press();
    // What had the focus may have gone (a panel closed, a page turned away).
    if (current_) {
        // Gathered after Press, as the click may have closed the very panel that held the focus.
        const std::vector<Button*> t = Targets();
        if (std::find(t.begin(), t.end(), current_.get()) == t.end()) current_ = Handle<Button>();
    }
    PlaceRing();
}

void MenuFocus::PlaceRing() {
    if (!ring) return;
    GameObject* go = ring->gameObject();
    Button* b = current_.get();
    if (go->activeSelf() != (b != nullptr)) go->SetActive(b != nullptr);
    if (!b) return;
    // Over everything else of the canvas, whatever was built after it.
    go->transform().SetAsLastSibling();
    RectTransform& r = RectTransform::Of(b->gameObject());
    const auto c = r.GetWorldCorners();
    const auto* canvas = go->GetComponentInParent<Canvas>();
    // World corners are scaled by the canvas, sizeDelta is not. At scale 2, a button 300 wide
    // gives 150 + 24 = 174, a margin of 12 on either side.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    ring->sizeDelta = {(c[2].x - c[0].x) / scale + 24, (c[2].y - c[0].y) / scale + 24};
    ring->SetPosition(r.position());
}

MenuFocus* MenuFocus::Build(Transform* canvasRoot, Color ringColor) {
    GameObject* ring = GameObject::Create("FocusRing");
    ring->transform().SetParent(canvasRoot, false);
    RectTransform& rr = RectTransform::Of(ring);
    rr.anchorMin = rr.anchorMax = rr.pivot = {0.5f, 0.5f};
    rr.sizeDelta = {190, 190};
    const Vector2 sides[4][2] = {
        {{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
    for (const auto& side : sides) {
        GameObject* bar = GameObject::Create("Edge");
        bar->transform().SetParent(&ring->transform(), false);
        RectTransform& r = RectTransform::Of(bar);
        r.anchorMin = side[0];
        r.anchorMax = side[1];
        // An edge is 10 thick across its direction and 0 along it, where the anchors stretch it.
        // The ring can thus take any size without its bars being touched.
        r.sizeDelta = {side[0].x == side[1].x ? 10.0f : 0.0f,
                       side[0].y == side[1].y ? 10.0f : 0.0f};
        r.anchoredPosition = {0, 0};
        auto* img = bar->AddComponent<Image>();
        img->color = ringColor;
        img->cornerRadius = 5;
        // Keeps the bars from catching taps meant for the button beneath.
        img->raycastTarget = false;
    }
    ring->SetActive(false);
    auto* focus = canvasRoot->gameObject()->AddComponent<MenuFocus>();
    focus->root = canvasRoot;
    focus->ring = &rr;
    return focus;
}

}  // namespace zem
