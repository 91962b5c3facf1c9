/*
 * Handles what drawable UI elements share: the fading tint, the final colour and the rectangle hit
 * test. CrossFadeColor sets up a fade, Update advances it each frame, and Populate hands the
 * resulting colour to the subclass's OnPopulateMesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace zem {

void Graphic::Awake() {
    rectTransform();
}

RectTransform& Graphic::rectTransform() {
    return RectTransform::Of(gameObject());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale) {
    if (duration <= 0.0f) {
        // Setting the duration to 0 also stops a fade already under way.
        tint_ = fadeTo_ = target;
        fadeDuration_ = 0.0f;
        return;
    }
    // Starts from the tint as it is now, so interrupting a fade causes no jump.
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.0f;
    fadeUnscaled_ = ignoreTimeScale;
}

void Graphic::Update() {
    if (fadeDuration_ <= 0.0f) return;
    fadeElapsed_ += fadeUnscaled_ ? Time::unscaledDeltaTime : Time::deltaTime;
    float t = fadeElapsed_ / fadeDuration_;
    if (t >= 1.0f) {
        // Takes the target itself, so a late frame cannot overshoot: 0.25 s into a 0.2 s fade
        // gives t = 1.25.
        tint_ = fadeTo_;
        fadeDuration_ = 0.0f;
    } else {
        tint_ = Color::Lerp(fadeFrom_, fadeTo_, t);
    }
}

Color Graphic::FinalColor(float groupAlpha) const {
    Color c = color * tint_;
    c.a *= groupAlpha;
    return c;
}

void Graphic::Populate(UIMeshBuilder& mesh, const RectLayout& layout, float groupAlpha) const {
    // Every graphic's vertices carry its final alpha: a clear one (a fade cover waiting at 0)
    // would only cost its pixels, a whole screen's for a cover.
    const Color c = FinalColor(groupAlpha);
    if (c.a <= 0.0f) return;
    OnPopulateMesh(mesh, layout, c);
}

bool Graphic::HitTest(Vector2 screenPoint, const RectLayout& layout) const {
    Vector2 local;
    if (!RectTransform::ScreenToLocal(layout.localToScreen, screenPoint, local)) return false;
    const Rect& r = layout.rect;
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace zem
