/*
 * Stores triangle geometry, keeps its bounds in step with the vertices, and caches the built-in
 * shapes. The setters raise the version number, which is how a user of the mesh learns that its
 * GPU copy is stale. Vertices must be set before triangles, because SetTriangles checks indices
 * against the vertices held at that moment.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace zem {

// The copy starts with no GPU data and with its own version count from 1.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      colors_(o.colors_),
      uv_(o.uv_),
      triangles_(o.triangles_),
      bounds_(o.bounds_) {}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    ++version_;
}
void Mesh::SwapVertices(std::vector<Vector3>& v) {
    vertices_.swap(v);
    RecalculateBounds();
    ++version_;
}
void Mesh::SwapColors(std::vector<Color>& c) {
    colors_.swap(c);
    ++version_;
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    ++version_;
}
void Mesh::SetTriangles(std::vector<uint32_t> t) {
    // Indices past the vertices would read outside the buffers on the GPU: drop those triangles.
    std::vector<uint32_t> ok;
    ok.reserve(t.size());
    uint32_t n = static_cast<uint32_t>(vertices_.size());
    // With 4 vertices, {0, 1, 2, 0, 2, 4} keeps only the first triangle. One or two indices left
    // over at the end are ignored.
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        if (t[i] < n && t[i + 1] < n && t[i + 2] < n) ok.insert(ok.end(), &t[i], &t[i] + 3);
    triangles_ = std::move(ok);
    ++version_;
}
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // The cross product is left at full length, twice the triangle's area, so larger faces
        // pull harder on the shared normal: right triangles with legs 1 and 2 contribute lengths 1
        // and 4.
        Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& v : n) v = v.normalized();
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    // Extents are half sizes: x from 1 to 5 gives centre 3 and extent 2.
    bounds_.extents = (hi - lo) * 0.5f;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    // One slot per PrimitiveType value, indexed by the enum; a ninth shape needs a larger array as
    // well as a case below.
    static std::shared_ptr<Mesh> cache[8];
    auto& slot = cache[static_cast<int>(type)];
    if (slot) return slot;
    switch (type) {
        case PrimitiveType::Box:
            slot = CreateBox({1, 1, 1});
            break;
        case PrimitiveType::RoundedBox:
            slot = CreateRoundedBox({1, 1, 1}, 0.12f, 4);
            break;
        case PrimitiveType::Cylinder:
            slot = CreateCylinder(0.5f, 2.0f, 32);
            break;
        case PrimitiveType::Cone:
            slot = CreateCone(0.5f, 1.0f, 32);
            break;
        case PrimitiveType::Sphere:
            slot = CreateSphere(0.5f, 16, 24);
            break;
        case PrimitiveType::Quad:
            slot = CreateQuad({1, 1});
            break;
        case PrimitiveType::Plane:
            slot = CreatePlane({10, 10}, 10);
            break;
        case PrimitiveType::Torus:
            slot = CreateTorus(0.4f, 0.1f, 32, 12);
            break;
    }
    return slot;
}

}  // namespace zem
