// The timed fades and slides the front-end screens are made of. Each waits its delay, then
// moves t from 0 by frame time / duration each frame through the given ease, writes the value
// every frame and sets the target exactly at the end. A target that disappears ends the
// sequence quietly.
#pragma once

#include <string>

#include "engine/core/Core.h"

namespace zem {

class Button;
class CameraControl;
class CanvasGroup;
class Graphic;
class RectTransform;

namespace tween {

using EaseFn = float (*)(float);

// The group's alpha from `from` to `to`.
Coroutine FadeGroup(Handle<CanvasGroup> group, float from, float to, float duration,
                    float delay = 0, EaseFn ease = Ease::Smoothstep);
// The group's alpha from where it stands when the fade begins (after the delay).
Coroutine FadeGroupTo(Handle<CanvasGroup> group, float to, float duration, float delay = 0,
                      EaseFn ease = Ease::Smoothstep);
// The graphic's colour towards the same colour with alpha `to`, starting from its colour when
// the fade begins (after the delay).
Coroutine FadeAlphaTo(Handle<Graphic> graphic, float to, float duration, float delay = 0,
                      EaseFn ease = Ease::SinOut);
// The graphic's alpha from `from` (set at once, before the delay) to `to`.
Coroutine FadeAlpha(Handle<Graphic> graphic, float from, float to, float duration, float delay = 0,
                    EaseFn ease = Ease::SinOut);
// Between two colours.
Coroutine FadeColor(Handle<Graphic> graphic, Color from, Color to, float duration, float delay = 0,
                    EaseFn ease = Ease::Linear);
// The rectangle's anchored position.
Coroutine Move(Handle<RectTransform> rect, Vector2 from, Vector2 to, float duration,
               float delay = 0, EaseFn ease = Ease::SinOut);
// A transform's local position.
Coroutine MoveLocal(Handle<Transform> t, Vector3 from, Vector3 to, float duration, float delay = 0,
                    EaseFn ease = Ease::SinOut);

// How a screen leaves: wait `delay`; the main camera's restart animation when `level` < 0, else
// its move-out animation; 1.1 s later load the scene `name` (level < 0) or build index `level`.
Coroutine LoadLevelDelayed(int level, std::string name, float delay);
// The camera control of the camera tagged "MainCamera", nullptr if there is none.
CameraControl* MainCameraControl();

// A round button's icon (the back button's, an arrow's): the graphic of its first child,
// nullptr if it has none.
Graphic* IconOf(const Button* button);
// A screen's entrance: the title takes the back icon's colour, and both fade in from
// transparent over 0.5 s (started on `owner`).
void FadeInTitleWithBackIcon(Component& owner, Graphic* icon, Graphic* title);

// Sets a graphic's alpha, keeping its colour.
void SetAlpha(Graphic* graphic, float alpha);

}  // namespace tween
}  // namespace zem
