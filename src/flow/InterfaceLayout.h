// Small helpers of the in-level interface's layout.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

// Keeps this object's graphics shown exactly while `source` is enabled (a plate behind a
// text that its owner switches on and off).
class ShowWith : public Component {
    ZEM_COMPONENT(ShowWith)
  public:
    Handle<Component> source;
    void LateUpdate() override;
};

// Moves interface elements between a portrait and a landscape place as the screen turns.
class OrientationLayout : public Component {
    ZEM_COMPONENT(OrientationLayout)
  public:
    struct Place {
        Handle<GameObject> element;
        Vector2 portrait, landscape;  // anchored positions
        // On a landscape screen, while `partner` is switched off the element stands at
        // `landscapeAlone` instead (a pair side by side closes up when one of it is hidden).
        Handle<Component> partner;
        Vector2 landscapeAlone;
    };
    std::vector<Place> places;

    static bool Landscape(int width, int height) { return width > height; }

    void Start() override;
    void Update() override;

  private:
    void Apply();
    int state_ = -1;  // the layout last applied: landscape, and which partners were shown
};

}  // namespace zem
