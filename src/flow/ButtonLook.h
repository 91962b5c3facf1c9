// How an interface button shows its state and keeps a finger-sized target: it dips a little
// while pressed, its icon fades when it cannot be used, and it never gets smaller on the screen
// than `minSizeMm` millimetres at the screen's dots per inch.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Graphic;
class Selectable;

class ButtonLook : public Component {
    ZEM_COMPONENT(ButtonLook)
  public:
    Handle<Selectable> button;  // the object's own when left empty
    Handle<Graphic> icon;       // faded while the button cannot be used
    float pressedScale = 0.9f;
    float disabledIconAlpha = 0.35f;
    float minSizeMm = 9.0f;
    Vector2 baseSize{170, 170};  // the size on the reference canvas

    // The side length in canvas units that keeps `baseSize` but is at least `minSizeMm` on a
    // screen of `dpi` whose canvas draws `canvasScale` pixels per unit.
    static float TouchSize(float base, float minSizeMm, float dpi, float canvasScale);

    void Awake() override;
    void Update() override;

  private:
    float scale_ = 1.0f;
    Color iconColor_;
    bool haveIconColor_ = false;
};

}  // namespace zem
