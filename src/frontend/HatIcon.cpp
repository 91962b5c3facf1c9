/*
 * Turns a list of flat shapes into UI geometry. The three factory functions fill Shape records in
 * a unit space around the centre, and OnPopulateMesh maps them into the element's rectangle and
 * emits quads, triangle fans or single triangles. Shapes are emitted in list order, so later ones
 * belong on top of earlier ones. The mesh builder's colour and rounding state carries over between
 * shapes, which is why each shape sets both.
 */
#include "frontend/HatIcon.h"

#include <algorithm>
#include <cmath>

namespace zem {

namespace {
constexpr int kEllipseSegments = 40;
}

HatIcon::Shape HatIcon::Box(Vector2 centre, Vector2 half, Color color, float radius) {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.a = centre;
    s.b = half;
    s.radius = radius;
    s.color = color;
    return s;
}

HatIcon::Shape HatIcon::Ellipse(Vector2 centre, Vector2 radii, Color color) {
    Shape s;
    s.kind = Shape::Kind::Ellipse;
    s.a = centre;
    s.b = radii;
    s.color = color;
    return s;
}

HatIcon::Shape HatIcon::Triangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    Shape s;
    s.kind = Shape::Kind::Triangle;
    s.a = a;
    s.b = b;
    s.c = c;
    s.color = color;
    return s;
}

void HatIcon::OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout,
                             Color finalColor) const {
    const Rect& r = layout.rect;
    // Half the shorter side is one unit, so the picture keeps its proportions and is centred in an
    // oblong rectangle. In a 100x60 element the scale is 30, and the point (1, 0) lies 30 to the
    // right of the middle.
    const float scale = std::min(r.width, r.height) * 0.5f;
    if (scale <= 0 || shapes.empty()) return;
    const Vector2 mid = r.center();
    auto at = [&](Vector2 p) { return Vector2{mid.x + p.x * scale, mid.y + p.y * scale}; };
    mesh.Begin(layout, finalColor, nullptr);
    for (const Shape& s : shapes) {
        // The shape's own colour under the graphic's (its tint and the groups' fade).
        mesh.SetColor({s.color.r * finalColor.r, s.color.g * finalColor.g, s.color.b * finalColor.b,
                       s.color.a * finalColor.a});
        switch (s.kind) {
            case Shape::Kind::Box: {
                // The minimum corner is mapped through at(), while the size needs only scaling: a
                // half size of 0.5 at scale 30 gives a side of 30.
                const Vector2 lo = at(s.a - s.b);
                const Rect box{lo.x, lo.y, s.b.x * 2 * scale, s.b.y * 2 * scale};
                // The corner radius is scaled like the box and capped at half its shorter side, so
                // an oversized radius gives fully rounded ends.
                mesh.SetShape(box,
                              std::min(s.radius * scale, std::min(box.width, box.height) * 0.5f));
                mesh.Quad(box, {0, 0, 1, 1});
                break;
            }
            case Shape::Kind::Ellipse: {
                // Replaces the rounded box that an earlier shape may have set, since an ellipse
                // gets its outline from its vertices.
                mesh.SetShape({}, 0);
                const uint32_t centre = mesh.Vertex(at(s.a), {0.5f, 0.5f});
                uint32_t first = 0, prev = 0;
                // A fan around the centre: step 0 only stores the first rim vertex, and each later
                // step adds a triangle with the previous one. The last step reuses the first
                // vertex, so 40 triangles close the rim without a seam.
                for (int i = 0; i <= kEllipseSegments; ++i) {
                    const float t = 2.0f * Mathf::PI * static_cast<float>(i) / kEllipseSegments;
                    const uint32_t v =
                        i == kEllipseSegments
                            ? first
                            : mesh.Vertex(
                                  at(s.a + Vector2{std::cos(t) * s.b.x, std::sin(t) * s.b.y}),
                                  {0.5f, 0.5f});
                    if (i == 0)
                        first = v;
                    else
                        mesh.Triangle(centre, prev, v);
                    prev = v;
                }
                break;
            }
            case Shape::Kind::Triangle:
                mesh.SetShape({}, 0);
                mesh.Triangle(mesh.Vertex(at(s.a), {0.5f, 0.5f}),
                              mesh.Vertex(at(s.b), {0.5f, 0.5f}),
                              mesh.Vertex(at(s.c), {0.5f, 0.5f}));
                break;
        }
    }
}

}  // namespace zem
