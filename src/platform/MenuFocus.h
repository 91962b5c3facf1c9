// A menu's way round with keys and a controller alone: a visible ring over the focused
// button; the step actions (arrows, WASD, d-pad, stick) move it to the nearest button that
// way, Tab / Shift+Tab in reading order, Confirm (Return, Space, A) presses it. Only buttons
// a tap would reach count, and only those of the topmost open panel while one is up (a child
// of `root` with a fully shown group that catches the pointer). A screen whose left and right
// keys do something else (a list turning its pages) sets `upDownOnly`: up and down then walk
// the buttons in reading order. A screen where the step keys walk the character (the start
// scene) sets `pagesOnly`: the page actions (PageUp / PageDown, LB / RB) and Tab walk the buttons
// in reading order and the steps are left to the character.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Button;
class RectTransform;

class MenuFocus : public Component {
    ZEM_COMPONENT(MenuFocus)
  public:
    Handle<Transform> root;      // the menu's canvas
    Handle<RectTransform> ring;  // the outline, a child of the canvas
    bool upDownOnly = false;
    bool pagesOnly = false;

    // What the keys can reach now, in reading order (top to bottom, left to right).
    std::vector<Button*> Targets() const;
    Button* focused() const { return current_.get(); }
    // Moves the focus that way (x right, y up); the first move focuses the first button.
    void Step(Vector2 direction);
    void Next(int step);  // Tab order
    void Press();
    void LateUpdate() override;

    // Builds the ring under `canvasRoot` and the focus on it.
    static MenuFocus* Build(Transform* canvasRoot, Color ringColor);

  private:
    void PlaceRing();
    Handle<Button> current_;
};

}  // namespace zem
