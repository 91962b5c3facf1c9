/*
 * Collects UI geometry as vertices, indices and texture batches. Begin sets the transform, colour
 * and texture, SetShape may then add a rounded outline, and Vertex stamps that state into each
 * vertex it appends. Triangle adds to the newest batch, so after a Clear it needs a Begin first.
 */
#include "engine/ui/UIMesh.h"

#include <cmath>

namespace zem {

void UIMeshBuilder::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

void UIMeshBuilder::Begin(const RectLayout& layout, Color color, const Texture2D* texture) {
    m_ = layout.localToScreen;
    color_ = color;
    // The shape is dropped here, so SetShape has to follow Begin; otherwise one element's rounding
    // would carry over to the next.
    shapeHalf_ = {};
    radius_ = 0.0f;
    // Only the newest batch is compared, which preserves drawing order: textures A, A, B, A give
    // three batches, not two.
    if (batches.empty() || batches.back().texture != texture) {
        UIBatch b;
        b.texture = texture;
        b.firstIndex = static_cast<uint32_t>(indices.size());
        batches.push_back(b);
    }
}

void UIMeshBuilder::SetShape(Rect shape, float radius) {
    shapeCentre_ = shape.center();
    shapeHalf_ = {shape.width * 0.5f, shape.height * 0.5f};
    radius_ = radius;
}

uint32_t UIMeshBuilder::Vertex(Vector2 local, Vector2 uv) {
    Vector3 p = m_.MultiplyPoint3x4({local.x, local.y, 0.0f});
    UIVertex v{};
    v.x = p.x;
    v.y = p.y;
    v.u = uv.x;
    v.v = uv.y;
    v.r = color_.r;
    v.g = color_.g;
    v.b = color_.b;
    v.a = color_.a;
    v.sx = local.x - shapeCentre_.x;
    v.sy = local.y - shapeCentre_.y;
    v.hx = shapeHalf_.x;
    v.hy = shapeHalf_.y;
    v.radius = radius_;
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void UIMeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    batches.back().indexCount += 3;
}

void UIMeshBuilder::Quad(Rect r, Rect uv) {
    uint32_t a = Vertex({r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()});
    uint32_t b = Vertex({r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()});
    uint32_t c = Vertex({r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()});
    uint32_t d = Vertex({r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()});
    Triangle(a, b, c);
    Triangle(a, c, d);
}

float UIMeshBuilder::ScreenArea() const {
    double area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const UIVertex& a = vertices[indices[i]];
        const UIVertex& b = vertices[indices[i + 1]];
        const UIVertex& c = vertices[indices[i + 2]];
        // Half the cross product, made positive so winding does not matter; a 10 by 20 quad adds
        // 100 twice.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return static_cast<float>(area);
}

}  // namespace zem
