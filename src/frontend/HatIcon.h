// A flat picture of a hat on the top of the character's cube, for the hat selection's cards:
// a few filled shapes (rounded boxes, ellipses, triangles) in a square of -1..1 each way,
// drawn in order and scaled into the element's rectangle.
#pragma once

#include <vector>

#include "engine/ui/Graphic.h"

namespace zem {

class HatIcon final : public Graphic {
    ZEM_COMPONENT(HatIcon)
  public:
    struct Shape {
        enum class Kind { Box, Ellipse, Triangle };
        Kind kind = Kind::Box;
        // Box: a centre, b half size; Ellipse: a centre, b radii; Triangle: a, b, c corners.
        Vector2 a, b, c;
        float radius = 0;  // a box's corner radius
        Color color = Color::white();
    };

    static Shape Box(Vector2 centre, Vector2 half, Color color, float radius = 0);
    static Shape Ellipse(Vector2 centre, Vector2 radii, Color color);
    static Shape Triangle(Vector2 a, Vector2 b, Vector2 c, Color color);

    std::vector<Shape> shapes;

    HatIcon() { raycastTarget = false; }

  protected:
    void OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout,
                        Color finalColor) const override;
};

}  // namespace zem
