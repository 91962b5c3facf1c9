/*
 * Checks the geometry of the generated meshes and the rules for editing one by hand. AllMeshes
 * feeds the same set of shapes to the general tests: unit normals and valid indices, clockwise
 * winding, and closed surfaces. The remaining tests pin down the size and rounding of a box, the
 * sharing and facing of primitives, and what an edit or a copy does to a mesh. No engine or
 * graphics context is set up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/Mesh.h"

using namespace zem;

namespace {

struct Named {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    // False for flat sheets, whose outer edges have no neighbour and would count as holes.
    bool closed;
};

// Besides the primitives this takes in extreme shapes: the fully rounded box has a radius of half
// its size, so its flat faces shrink to nothing, a likely source of degenerate triangles.
std::vector<Named> AllMeshes() {
    return {
        {"Box", Mesh::Primitive(PrimitiveType::Box), true},
        {"RoundedBox", Mesh::Primitive(PrimitiveType::RoundedBox), true},
        {"Cylinder", Mesh::Primitive(PrimitiveType::Cylinder), true},
        {"Cone", Mesh::Primitive(PrimitiveType::Cone), true},
        {"Sphere", Mesh::Primitive(PrimitiveType::Sphere), true},
        {"Torus", Mesh::Primitive(PrimitiveType::Torus), true},
        {"Quad", Mesh::Primitive(PrimitiveType::Quad), false},
        {"Plane", Mesh::Primitive(PrimitiveType::Plane), false},
        {"FlatRoundedBox", Mesh::CreateRoundedBox({2, 0.5f, 1}, 0.2f, 3), true},
        {"FullyRoundedBox", Mesh::CreateRoundedBox({1, 1, 1}, 0.5f, 4), true},
        {"OddCylinder", Mesh::CreateCylinder(0.3f, 0.1f, 5), true},
    };
}

// Positions welded to a grid so shared corners of separate faces count as one vertex.
using Key = std::tuple<long, long, long>;
// Faces with different normals need separate vertices at a shared corner, so comparing indices
// would report gaps that are not there. The grid step is 0.0001: 0.5 and 0.50001 both become 5000.
Key Weld(Vector3 p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

TEST(Mesh, NormalsAreUnitAndTrianglesValid) {
    for (const Named& m : AllMeshes()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.mesh->normals().size(), m.mesh->vertices().size());
        ASSERT_GT(m.mesh->triangleCount(), 0);
        for (const Vector3& n : m.mesh->normals()) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
        for (uint32_t i : m.mesh->triangles()) EXPECT_LT(i, m.mesh->vertices().size());
    }
}

TEST(Mesh, TrianglesAreWoundClockwiseFromOutside) {
    // Face normal Cross(b - a, c - a) points the same way as the vertex normals.
    for (const Named& m : AllMeshes()) {
        SCOPED_TRACE(m.name);
        const auto& v = m.mesh->vertices();
        const auto& n = m.mesh->normals();
        const auto& t = m.mesh->triangles();
        int wrong = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            EXPECT_GT(face.sqrMagnitude(), 0.0f) << "degenerate triangle";
            // The sum of the three normals stands for the whole triangle, since on a curved
            // surface each corner's normal leans its own way. A zero product counts as wrong too.
            if (Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Mesh, ClosedShapesHaveNoHoles) {
    // Closed and consistently oriented: each directed edge appears once, its reverse once.
    for (const Named& m : AllMeshes()) {
        if (!m.closed) continue;
        SCOPED_TRACE(m.name);
        const auto& v = m.mesh->vertices();
        const auto& t = m.mesh->triangles();
        std::map<std::pair<Key, Key>, int> edges;
        // Edges run 0 to 1, 1 to 2 and, through the modulo, 2 back to 0. Neighbours wound alike
        // cross their common edge in opposite directions: (a, b, c) and (c, b, d) give b to c and
        // c to b.
        for (size_t i = 0; i < t.size(); i += 3)
            for (int e = 0; e < 3; ++e) ++edges[{Weld(v[t[i + e]]), Weld(v[t[i + (e + 1) % 3]])}];
        int open = 0, doubled = 0;
        for (auto& [edge, count] : edges) {
            if (count > 1) ++doubled;
            auto rev = edges.find({edge.second, edge.first});
            // A missing reverse means a hole or a neighbour wound the wrong way.
            if (rev == edges.end() || rev->second != count) ++open;
        }
        EXPECT_EQ(open, 0);
        EXPECT_EQ(doubled, 0);
    }
}

TEST(Mesh, RoundedBoxKeepsItsSizeAndRoundsItsCorners) {
    auto m = Mesh::CreateRoundedBox({2, 1, 1}, 0.2f, 4);
    EXPECT_NEAR(m->bounds().size().x, 2, 1e-5f);
    EXPECT_NEAR(m->bounds().size().y, 1, 1e-5f);
    EXPECT_NEAR(m->bounds().size().z, 1, 1e-5f);
    // No vertex reaches the sharp corner: the farthest lies on the corner's sphere.
    Vector3 inner{0.8f, 0.3f, 0.3f};
    float farthest = 0;
    for (const Vector3& p : m->vertices()) {
        // The box is symmetric about its centre, so folding each vertex into the positive octant
        // lets one corner stand for all eight.
        Vector3 q{std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)};
        farthest = std::max(farthest, q.magnitude());
        // inner is half the size less the radius, 1 - 0.2 and 0.5 - 0.2. What sticks out beyond it
        // is the rounding: a vertex at (1, 0.3, 0.3) leaves (0.2, 0, 0), exactly the radius.
        Vector3 out = Vector3::Max(q - inner, Vector3::zero());
        EXPECT_LE(out.magnitude(), 0.2f + 1e-4f);  // within the rounding
    }
    // That is about 0.906 + 0.2 = 1.106, against 1.225 for a sharp corner.
    EXPECT_NEAR(farthest, inner.magnitude() + 0.2f, 1e-3f);
    EXPECT_LT(farthest, Vector3(1, 0.5f, 0.5f).magnitude() - 0.05f);
}

TEST(Mesh, PrimitivesAreSharedAndOriented) {
    // Compares pointers: both calls must return the same instance, so editing a primitive directly
    // would change it for all its users.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::RoundedBox),
              Mesh::Primitive(PrimitiveType::RoundedBox));
    for (const Vector3& n : Mesh::Primitive(PrimitiveType::Quad)->normals())
        EXPECT_EQ(n, Vector3(0, 0, -1));  // faces the default camera
    for (const Vector3& n : Mesh::Primitive(PrimitiveType::Plane)->normals())
        EXPECT_EQ(n, Vector3::up());
    EXPECT_NEAR(Mesh::Primitive(PrimitiveType::Plane)->bounds().size().x, 10, 1e-5f);
    EXPECT_NEAR(Mesh::Primitive(PrimitiveType::Cylinder)->bounds().size().y, 2, 1e-5f);
    EXPECT_NEAR(Mesh::Primitive(PrimitiveType::Sphere)->bounds().size().z, 1, 1e-3f);
}

TEST(Mesh, EditingBumpsTheVersionAndDropsBadIndices) {
    Mesh m;
    uint64_t v0 = m.version();
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // The vertices must be in place first, as indices are checked against them. With three
    // vertices 7 is out of range, and its whole triangle is dropped, leaving one.
    m.SetTriangles({0, 1, 2, 0, 1, 7});  // the second triangle points past the vertices
    EXPECT_GT(m.version(), v0);
    EXPECT_EQ(m.triangleCount(), 1);
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], Vector3(0, 0, -1));  // clockwise seen from -z
    Mesh copy(m);
    EXPECT_EQ(copy.triangleCount(), 1);
    // A copy takes over the geometry but starts without GPU data.
    EXPECT_EQ(copy.gpuData(), nullptr);
}

}  // namespace
