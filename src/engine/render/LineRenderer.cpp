/*
 * Turns a list of points into a camera-facing strip of triangles and hands it to the draw list.
 * For each view CollectDraws has BuildRibbon rewrite one cached mesh, with two vertices per point
 * pushed apart at right angles to the line and to the direction of the eye. Bounds and ribbon both
 * start from WorldPoints, so they agree on object space and on closing the loop.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"

namespace zem {

LineRenderer::LineRenderer() {
    castShadows = false;
    receiveShadows = false;
}

// Leaves out the cached ribbon and two-sided material, so the copy makes its own; sharing them
// would let two lines overwrite each other's geometry.
LineRenderer::LineRenderer(const LineRenderer& o)
    : RendererComponent(o),
      useWorldSpace(o.useWorldSpace),
      loop(o.loop),
      startWidth(o.startWidth),
      endWidth(o.endWidth),
      widthMultiplier(o.widthMultiplier),
      startColor(o.startColor),
      endColor(o.endColor),
      points_(o.points_) {}

void LineRenderer::SetPositionCount(int n) {
    points_.resize(static_cast<size_t>(std::max(0, n)));
}
void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < positionCount()) points_[static_cast<size_t>(i)] = p;
}
Vector3 LineRenderer::GetPosition(int i) const {
    return (i >= 0 && i < positionCount()) ? points_[static_cast<size_t>(i)] : Vector3::zero();
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    std::vector<Vector3> w = points_;
    if (!useWorldSpace && gameObject()) {
        const Matrix4x4& m = transform().localToWorldMatrix();
        for (Vector3& p : w) p = m.MultiplyPoint3x4(p);
    }
    // Closes the loop by repeating the first point: three points become four, giving three
    // segments. Two points stay a single segment.
    if (loop && w.size() > 2) w.push_back(w.front());
    return w;
}

Bounds LineRenderer::worldBounds() const {
    auto w = WorldPoints();
    if (w.empty()) return {gameObject() ? transform().position() : Vector3::zero(), {}};
    Vector3 lo = w[0], hi = w[0];
    for (const Vector3& p : w) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    // The ribbon can turn any way with the eye, so the box grows by half the greatest width on
    // every axis: widths 0.1 and 0.3 with multiplier 2 give 0.3.
    float pad = std::max(startWidth, endWidth) * widthMultiplier * 0.5f;
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3{pad, pad, pad}};
}

void LineRenderer::BuildRibbon(Vector3 eye, Mesh& out) const {
    auto w = WorldPoints();
    std::vector<Vector3> pos, nrm;
    std::vector<Color> col;
    std::vector<uint32_t> tri;
    size_t n = w.size();
    if (n >= 2) {
        // Segment lengths, so width and colour run along the line's length.
        std::vector<float> along(n, 0.0f);
        for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector3::Distance(w[i], w[i - 1]);
        // The floor avoids dividing by zero when all points coincide.
        float total = std::max(1e-6f, along.back());
        for (size_t i = 0; i < n; ++i) {
            // Runs from the previous to the next point, so the strip bends evenly at a corner; the
            // two ends use themselves in place of the absent neighbour.
            Vector3 tangent = (w[std::min(i + 1, n - 1)] - w[i > 0 ? i - 1 : 0]).normalized();
            Vector3 toEye = (eye - w[i]).normalized();
            Vector3 side = Vector3::Cross(tangent, toEye).normalized();
            // Looking straight along the line leaves no sideways direction, so world up stands in
            // for the eye, and world right when the line is vertical too.
            if (side == Vector3::zero()) side = Vector3::Cross(tangent, Vector3::up()).normalized();
            if (side == Vector3::zero()) side = Vector3::right();
            // Goes by distance, not by index: points at x = 0, 1 and 4 get t = 0, 0.25 and 1, so
            // widths 0.1 to 0.5 give 0.2 at the middle point.
            float t = along[i] / total;
            float width = Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier;
            Color c = Color::Lerp(startColor, endColor, t);
            pos.push_back(w[i] - side * (width * 0.5f));
            pos.push_back(w[i] + side * (width * 0.5f));
            nrm.push_back(toEye);
            nrm.push_back(toEye);
            col.push_back(c);
            col.push_back(c);
        }
        for (uint32_t i = 0; i + 1 < n; ++i) {
            // Point i owns vertices 2i and 2i + 1, so the first segment gives triangles 0, 1, 3
            // and 0, 3, 2.
            uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
            tri.insert(tri.end(), {a, b, d, a, d, c});
        }
    }
    out.Clear();
    out.SetVertices(std::move(pos));
    out.SetNormals(std::move(nrm));
    out.SetColors(std::move(col));
    out.SetTriangles(std::move(tri));
}

void LineRenderer::CollectDraws(DrawListBuilder& out) const {
    if (out.shadowPass() || points_.size() < 2) return;
    if (!ribbon_) {
        ribbon_ = std::make_shared<Mesh>();
        ribbon_->name = "LineRibbon";
    }
    BuildRibbon(out.view().position, *ribbon_);
    // Ribbons may face the viewer either way round: draw both sides.
    auto mat = effectiveMaterial();
    std::shared_ptr<const Material> use = mat;
    if (!mat->doubleSided) {
        // The clone is kept while the source material stays the same, and its values are copied
        // again on each call so that edits to the source show up.
        if (!twoSided_ || twoSidedFrom_ != mat.get()) twoSided_ = mat->Clone();
        *twoSided_ = *mat;
        twoSided_->doubleSided = true;
        twoSidedFrom_ = mat.get();
        use = twoSided_;
    }
    out.AddMesh(ribbon_, use, Matrix4x4::Identity(), Color::white(), false, sortingOrder,
                worldBounds().center);
}

}  // namespace zem
