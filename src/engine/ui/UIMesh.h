// The vertices a canvas draws: every graphic writes screen-space triangles into one builder,
// split into batches only where the texture changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace zem {

class Texture2D;

struct UIVertex {
    float x, y;        // screen pixels (origin bottom left)
    float u, v;        // texture coordinates
    float r, g, b, a;  // premultiplied by nothing: straight alpha
    float sx, sy;      // position relative to the shape's centre (element units)
    float hx, hy;      // the shape's half size; 0 = no rounded-rectangle shape
    float radius;      // corner radius in element units
};

// A batch samples one texture (nullptr: plain white); glyph atlas pages are textures too
// (white with the coverage in alpha), so text and images share one shader.
struct UIBatch {
    const Texture2D* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UIMeshBuilder {
  public:
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIBatch> batches;

    void Clear();
    // State for the following vertices: the element's placement, its colour, what it
    // samples, and the rounded rectangle it is cut to (radius 0: no cut).
    void Begin(const RectLayout& layout, Color color, const Texture2D* texture);
    void SetShape(Rect shape, float radius);
    void SetColor(Color c) { color_ = c; }
    // A vertex at a point in element units.
    uint32_t Vertex(Vector2 local, Vector2 uv);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    void Quad(Rect local, Rect uv);

    // Area of all triangles in screen pixels (tests and tools).
    float ScreenArea() const;

  private:
    Matrix4x4 m_;
    Color color_;
    Vector2 shapeCentre_, shapeHalf_;
    float radius_ = 0.0f;
};

}  // namespace zem
