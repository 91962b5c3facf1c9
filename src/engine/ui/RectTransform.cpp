/*
 * Turns anchors, pivot, offsets and the Transform's rotation and scale into a rectangle around the
 * pivot plus a matrix to screen pixels, and maps screen points back. ComputeLayout climbs to the
 * root canvas, or to the raw screen if there is none, and ComputeChildLayout applies one level at
 * a time on the way back down. The position, corner and hit queries start from a fresh
 * ComputeLayout rather than the cached one, so they follow field changes at once but cost a walk
 * up the parents.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace zem {

namespace {

Vector3 To3(Vector2 v) {
    return {v.x, v.y, 0.0f};
}

// Outside any canvas an element is laid out in the raw screen rectangle, one unit a pixel.
RectLayout ScreenLayout() {
    RectLayout l;
    l.rect = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return l;
}

}  // namespace

RectTransform& RectTransform::Of(GameObject* go) {
    if (auto* r = go->GetComponent<RectTransform>()) return *r;
    return *go->AddComponent<RectTransform>();
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Taken before the fields change, because offsetMin() is derived from them. With pivot 0.5,
    // size 100 and position 0, moving the offset from -50 to -30 gives d = 20, size 80 and
    // position 10, so the opposite corner stays at 50.
    Vector2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Scale(d, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Scale(d, pivot);
}

// Solves size = anchor span * parent size + sizeDelta for sizeDelta: anchors 0 to 1 in a parent
// 400 wide and a wanted 300 give -100. The pivot stays put and the edges move around it.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    RectTransform* p = parentRect();
    Vector2 parentSize;
    if (p) {
        Rect r = p->rect();
        parentSize = {r.width, r.height};
    } else {
        Rect r = ComputeLayout().rect;  // a root canvas or a bare element: no anchors apply
        parentSize = {r.width, r.height};
    }
    if (axis == 0)
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parentSize.x;
    else
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parentSize.y;
}

void RectTransform::Stretch() {
    anchorMin = Vector2::zero();
    anchorMax = Vector2::one();
    anchoredPosition = Vector2::zero();
    sizeDelta = Vector2::zero();
}

// Ancestors without a RectTransform are skipped, so their rotation and scale play no part in the
// layout.
RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

RectLayout RectTransform::ComputeLayout() const {
    if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootLayout();
    RectTransform* p = parentRect();
    return ComputeChildLayout(p ? p->ComputeLayout() : ScreenLayout());
}

RectLayout RectTransform::ComputeChildLayout(const RectLayout& parent) const {
    const Rect& pr = parent.rect;
    Vector2 psize{pr.width, pr.height};
    Vector2 pmin{pr.x, pr.y};
    Vector2 aMin = pmin + Scale(anchorMin, psize);
    Vector2 aMax = pmin + Scale(anchorMax, psize);
    Vector2 size = Scale(anchorMax - anchorMin, psize) + sizeDelta;
    // With point anchors this is the anchor itself; with stretched ones the pivot fraction picks a
    // point between the two.
    Vector2 reference = aMin + Scale(aMax - aMin, pivot);
    Vector2 pivotPos = reference + anchoredPosition;

    RectLayout out;
    // Local units have their origin at the pivot, which is why rotation and scale turn about it.
    // localScale goes into the matrix only and leaves the rectangle's size alone.
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    const Transform& t = transform();
    out.localToScreen =
        parent.localToScreen * Matrix4x4::TRS(To3(pivotPos), t.localRotation(), t.localScale());
    return out;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    RectLayout l = ComputeLayout();
    const Rect& r = l.rect;
    return {l.localToScreen.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}),
            l.localToScreen.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
            l.localToScreen.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}),
            l.localToScreen.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
}

Vector3 RectTransform::position() const {
    return ComputeLayout().localToScreen.MultiplyPoint3x4(Vector3::zero());
}

void RectTransform::SetPosition(Vector3 screenPoint) {
    if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // pinned to screen
    RectTransform* p = parentRect();
    RectLayout pl = p ? p->ComputeLayout() : ScreenLayout();
    Vector3 cur = position();
    // Both points are taken into the parent's units and only their difference is added, so the
    // anchors need no separate handling. A squashed parent leaves the element where it was.
    Vector2 target, now;
    if (!ScreenToLocal(pl.localToScreen, {screenPoint.x, screenPoint.y}, target) ||
        !ScreenToLocal(pl.localToScreen, {cur.x, cur.y}, now))
        return;
    anchoredPosition += target - now;
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
    return ScreenToLocal(ComputeLayout().localToScreen, screenPoint, local);
}

bool RectTransform::ScreenToLocal(const Matrix4x4& m, Vector2 screenPoint, Vector2& local) {
    // Screen-space UI turns about z only, so the 2D part of the matrix is what maps the
    // element's plane to the screen; a squashed (zero-scale) element takes no point.
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(1, 0), d = m.at(1, 1);
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float px = screenPoint.x - m.at(0, 3), py = screenPoint.y - m.at(1, 3);
    // Inverse of the 2x2 part after removing the translation: with scale 2 and translation 10,
    // screen x 30 becomes 10.
    local = {(d * px - b * py) / det, (-c * px + a * py) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    if (!ScreenPointToLocal(screenPoint, local)) return false;
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace zem
