// The 2D placement of a UI element inside its parent's rectangle: anchors, pivot, offsets.
//
// A RectTransform sits next to the object's ordinary Transform. The UI hierarchy is the
// Transform hierarchy (parent/children, sibling order); the Transform's localRotation and
// localScale are the element's rotation and scale about its pivot. The Transform's
// localPosition is not used by the UI: the pivot's place comes from the anchors and
// anchoredPosition only, and RectTransform::SetPosition moves an element in screen pixels.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

class Canvas;
class GameObject;

// Where an element ends up: its rectangle in its own units (relative to the pivot) and the
// matrix taking those units to screen pixels (origin bottom left, y up).
struct RectLayout {
    Rect rect;
    Matrix4x4 localToScreen;
};

class RectTransform final : public Component {
    ZEM_COMPONENT(RectTransform)
  public:
    bool receivesUpdates() const override { return false; }

    // The object's RectTransform, added if it has none (builders use it before Awake runs).
    static RectTransform& Of(GameObject* go);

    // Fractions of the parent's rectangle; equal min and max pin a point, different ones
    // stretch the element with the parent.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The point of the element (fraction of its own size) that anchoredPosition places and
    // that rotation and scale turn about.
    Vector2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchor reference point (the anchor rectangle's point at
    // the pivot fraction), in parent units.
    Vector2 anchoredPosition;
    // Size minus the anchor rectangle's size: the full size for point anchors.
    Vector2 sizeDelta{100.0f, 100.0f};

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const { return anchoredPosition - Scale(sizeDelta, pivot); }
    Vector2 offsetMax() const {
        return anchoredPosition + Scale(sizeDelta, Vector2::one() - pivot);
    }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Point anchors and a size: the common "fixed rectangle" set-up.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent with no margin.
    void Stretch();

    // The element's rectangle relative to its pivot, in its own units (computed now).
    Rect rect() const { return ComputeLayout().rect; }
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The pivot in screen pixels.
    Vector3 position() const;
    // Moves the element so that its pivot lands on a screen point (adjusts anchoredPosition).
    void SetPosition(Vector3 screenPoint);
    // The screen point in this element's units (relative to its pivot); false if the
    // element is squashed flat.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // The same for a given layout matrix (used with cached layouts).
    static bool ScreenToLocal(const Matrix4x4& localToScreen, Vector2 screenPoint, Vector2& local);

    // The parent's RectTransform (the nearest ancestor that has one), or nullptr.
    RectTransform* parentRect() const;
    // The layout computed now, walking up the parents.
    RectLayout ComputeLayout() const;
    // The layout of this element given its parent's.
    RectLayout ComputeChildLayout(const RectLayout& parent) const;

    // The result of the last canvas layout pass (what is drawn and hit-tested this frame).
    const RectLayout& cachedLayout() const { return cached_; }
    void SetCachedLayout(const RectLayout& l) { cached_ = l; }

  private:
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    RectLayout cached_;
};

}  // namespace zem
