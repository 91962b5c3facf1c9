/*
 * Runs the front end's fades, slides and scene exits as coroutines that advance once per frame.
 * FadeGroup, FadeColor, Move and MoveLocal hold the frame loops; FadeGroupTo, FadeAlphaTo and
 * FadeAlpha sit out the delay themselves, read the starting value and pass on a delay of 0, so it
 * is not waited twice. Targets are held by handle and tested again after each wait, because an
 * object can be destroyed while a sequence is suspended.
 */
#include "frontend/Tweens.h"

#include "board/CameraControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace zem::tween {

namespace {
Wait::Awaitable Delay(float delay) {
    return Wait::Seconds(delay);
}
}  // namespace

CameraControl* MainCameraControl() {
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    return cam ? cam->GetComponent<CameraControl>() : nullptr;
}

// The name is taken by value because the coroutine outlives the call; a reference could dangle
// after the first wait. Without a camera the animation is skipped, but the load still comes at
// delay + 1.1 s, for example 1.6 s for a delay of 0.5.
Coroutine LoadLevelDelayed(int level, std::string name, float delay) {
    co_await Wait::Seconds(delay);
    if (CameraControl* cam = MainCameraControl()) {
        if (level < 0)
            cam->StartRestartAnimation();
        else
            cam->StartMoveOutAnimation();
    }
    co_await Wait::Seconds(1.1f);
    if (level < 0)
        Engine::Get().LoadScene(name);
    else
        Engine::Get().LoadScene(level);
}

Graphic* IconOf(const Button* button) {
    if (!button || button->transform().childCount() == 0) return nullptr;
    return button->transform().GetChild(0)->gameObject()->GetComponent<Graphic>();
}

void FadeInTitleWithBackIcon(Component& owner, Graphic* icon, Graphic* title) {
    // Without an icon there is no colour to copy, so the title is left as it is and does not fade.
    if (!icon) return;
    const Color c = icon->color;
    // Both must be transparent before the fades start, since FadeAlphaTo begins from the colour it
    // finds.
    icon->color = {c.r, c.g, c.b, 0};
    if (title) title->color = {c.r, c.g, c.b, 0};
    owner.StartCoroutine(FadeAlphaTo(icon, 1, 0.5f));
    owner.StartCoroutine(FadeAlphaTo(title, 1, 0.5f));
}

void SetAlpha(Graphic* graphic, float alpha) {
    if (graphic) graphic->color.a = alpha;
}

Coroutine FadeGroup(Handle<CanvasGroup> group, float from, float to, float duration, float delay,
                    EaseFn ease) {
    if (delay > 0) co_await Delay(delay);
    // At 60 frames a second and a duration of 0.5, t grows by about 0.033 a frame, some 30 frames
    // in all. The last step can pass 1, so the exact target is written after the loop.
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!group) co_return;
        group->alpha = from + ease(t) * (to - from);
        co_await Wait::Frame();
    }
    if (group) group->alpha = to;
}

Coroutine FadeGroupTo(Handle<CanvasGroup> group, float to, float duration, float delay,
                      EaseFn ease) {
    if (delay > 0) co_await Delay(delay);
    if (!group) co_return;
    co_await FadeGroup(group, group->alpha, to, duration, 0, ease);
}

Coroutine FadeColor(Handle<Graphic> graphic, Color from, Color to, float duration, float delay,
                    EaseFn ease) {
    if (delay > 0) co_await Delay(delay);
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!graphic) co_return;
        graphic->color = Color::Lerp(from, to, ease(t));
        co_await Wait::Frame();
    }
    if (graphic) graphic->color = to;
}

Coroutine FadeAlphaTo(Handle<Graphic> graphic, float to, float duration, float delay, EaseFn ease) {
    if (delay > 0) co_await Delay(delay);
    if (!graphic) co_return;
    const Color from = graphic->color;
    co_await FadeColor(graphic, from, Color{from.r, from.g, from.b, to}, duration, 0, ease);
}

Coroutine FadeAlpha(Handle<Graphic> graphic, float from, float to, float duration, float delay,
                    EaseFn ease) {
    if (!graphic) co_return;
    SetAlpha(graphic.get(), from);
    if (delay > 0) co_await Delay(delay);
    if (!graphic) co_return;
    // Read again after the delay, so a colour set during the wait is kept; an alpha changed
    // meanwhile replaces `from` as the start.
    const Color c = graphic->color;
    co_await FadeColor(graphic, c, Color{c.r, c.g, c.b, to}, duration, 0, ease);
}

Coroutine Move(Handle<RectTransform> rect, Vector2 from, Vector2 to, float duration, float delay,
               EaseFn ease) {
    if (delay > 0) co_await Delay(delay);
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!rect) co_return;
        rect->anchoredPosition = Vector2::Lerp(from, to, ease(t));
        co_await Wait::Frame();
    }
    if (rect) rect->anchoredPosition = to;
}

Coroutine MoveLocal(Handle<Transform> t, Vector3 from, Vector3 to, float duration, float delay,
                    EaseFn ease) {
    if (delay > 0) co_await Delay(delay);
    // The step is called s here because t is the transform.
    for (float s = 0; s < 1.0f; s += Time::deltaTime / duration) {
        if (!t) co_return;
        t->SetLocalPosition(Vector3::Lerp(from, to, ease(s)));
        co_await Wait::Frame();
    }
    if (t) t->SetLocalPosition(to);
}

}  // namespace zem::tween
