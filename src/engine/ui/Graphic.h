// Base of everything a canvas draws: a colour, a place (the RectTransform) and whether the
// pointer can hit it. Animations drive `color`; button transitions drive the separate tint,
// so the two never fight over one value.
#pragma once

#include "engine/core/Animatable.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace zem {

class Canvas;

class Graphic : public Component, public ColorAnimatable {
  public:
    Color color = Color::white();
    // Takes part in pointer hit tests (and so blocks what lies below it).
    bool raycastTarget = true;

    void Awake() override;
    void Update() override;

    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedColor(Color c) override { color = c; }

    // The element's RectTransform, added if the object has none yet.
    RectTransform& rectTransform();
    Canvas* canvas() const;

    // The multiplier a transition fades to (ignores time scale by default, as menus run
    // while the game is paused).
    Color tint() const { return tint_; }
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true);

    // Colour × tint with the groups' alpha applied.
    Color FinalColor(float groupAlpha) const;
    // Writes this graphic's triangles for a layout.
    void Populate(UIMeshBuilder& mesh, const RectLayout& layout, float groupAlpha) const;
    // Whether a screen point hits the graphic, given its layout (the rectangle by default).
    virtual bool HitTest(Vector2 screenPoint, const RectLayout& layout) const;

  protected:
    virtual void OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout,
                                Color finalColor) const = 0;

  private:
    Color tint_ = Color::white();
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    bool fadeUnscaled_ = true;
};

}  // namespace zem
