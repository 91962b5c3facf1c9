// Triangle meshes: vertices, normals, vertex colours, texture coordinates, indices. The
// procedural primitives are built once and shared (Mesh::Primitive); change a copy, not them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace zem {

enum class PrimitiveType { Box, RoundedBox, Cylinder, Cone, Sphere, Quad, Plane, Torus };

class Mesh {
  public:
    Mesh() = default;
    Mesh(const Mesh& other);  // copies the data, not the GPU buffers
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // Setting vertices recomputes the bounds. Triangles are index triples, wound CLOCKWISE as
    // seen from the front (outside), so the face normal is Cross(b - a, c - a).
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetColors(std::vector<Color> c);  // empty: white
    // As SetVertices / SetColors, handing the mesh's old storage back in `v` / `c`: a mesh
    // rewritten every frame allocates nothing.
    void SwapVertices(std::vector<Vector3>& v);
    void SwapColors(std::vector<Color>& c);
    void SetUV(std::vector<Vector2> uv);  // empty: (0, 0)
    void SetTriangles(std::vector<uint32_t> indices);
    void Clear();
    // Smooth normals from the triangles (area weighted), per vertex as stored.
    void RecalculateNormals();
    void RecalculateBounds();

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    const Bounds& bounds() const { return bounds_; }
    // Bumped by every change; the renderer re-uploads when it moves.
    uint64_t version() const { return version_; }

    // Shared, built once: Box (1x1x1), RoundedBox (1x1x1 with a soft bevel), Cylinder (height
    // 2, radius 0.5), Cone (height 1, base radius 0.5, apex up), Sphere (diameter 1), Quad
    // (1x1 in XY, facing -z: towards the default camera), Plane (10x10 in XZ, facing up),
    // Torus (ring radius 0.4, tube radius 0.1, in XZ). All centred on the origin.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);

    static std::shared_ptr<Mesh> CreateBox(Vector3 size);
    // A box whose edges and corners are rounded with `radius` in `segments` steps.
    static std::shared_ptr<Mesh> CreateRoundedBox(Vector3 size, float radius, int segments);
    static std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int sides);
    static std::shared_ptr<Mesh> CreateCone(float radius, float height, int sides);
    static std::shared_ptr<Mesh> CreateSphere(float radius, int rings, int sectors);
    static std::shared_ptr<Mesh> CreateQuad(Vector2 size);
    static std::shared_ptr<Mesh> CreatePlane(Vector2 size, int cells);
    static std::shared_ptr<Mesh> CreateTorus(float ringRadius, float tubeRadius, int ringSegments,
                                             int tubeSegments);

    // Renderer-private GPU data hung on the mesh (freed with it).
    std::shared_ptr<void>& gpuData() const { return gpu_; }

  private:
    std::vector<Vector3> vertices_, normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    uint64_t version_ = 1;
    mutable std::shared_ptr<void> gpu_;
};

}  // namespace zem
