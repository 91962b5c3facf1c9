// The procedural meshes. Each surface is a grid of (u, v) samples; quads are split into two
// triangles wound clockwise from outside (checked against the surface normal, so no generator
// has to get the orientation right by hand) and degenerate triangles at poles are dropped.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Mesh.h"

namespace zem {
namespace {

// Collects the surfaces of one shape into shared arrays. A generator calls Grid once per surface
// and then Build once, which moves the arrays out and leaves the builder spent.
struct Builder {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;

    uint32_t Add(Vector3 p, Vector3 n, Vector2 t) {
        pos.push_back(p);
        nrm.push_back(n);
        uv.push_back(t);
        return static_cast<uint32_t>(pos.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = Vector3::Cross(pos[b] - pos[a], pos[c] - pos[a]);
        if (face.sqrMagnitude() < 1e-14f) return;  // zero area (a pole)
        // The summed vertex normals tell which side is outside. If the face normal points against
        // them, swapping two corners reverses the winding, so normals must point outward for a
        // shape to come out right.
        Vector3 want = nrm[a] + nrm[b] + nrm[c];
        if (Vector3::Dot(face, want) < 0) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    // Samples f(i, j) on an (nu+1) x (nv+1) grid and connects the cells.
    void Grid(int nu, int nv, const std::function<void(int, int, Vector3&, Vector3&)>& f) {
        // Indices start after the vertices already present, so several grids can share one mesh
        // without joining up.
        uint32_t base = static_cast<uint32_t>(pos.size());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                // The last column of a closed surface repeats the first one's position but has u =
                // 1 instead of 0, so a texture does not run backwards across the seam.
                Vector3 p, n;
                f(i, j, p, n);
                Add(p, n, {static_cast<float>(i) / nu, static_cast<float>(j) / nv});
            }
        // Must match the order of the loops above, i running fastest: with nu = 32, the first
        // vertex of row 1 is base + 33.
        auto at = [&](int i, int j) { return base + static_cast<uint32_t>(j * (nu + 1) + i); };
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    std::shared_ptr<Mesh> Build(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        // Vertices go in before triangles, or SetTriangles would drop every index as out of range.
        m->SetVertices(std::move(pos));
        m->SetNormals(std::move(nrm));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(tri));
        return m;
    }
};

// Sample positions along one axis of a rounded box face: the bevel of one edge, the flat
// middle, the bevel of the other edge. Bevel samples are spaced by equal angle once
// projected onto the rounding (the face covers 45 degrees of each 90 degree edge).
std::vector<float> RoundedAxis(float half, float r, int seg) {
    std::vector<float> v;
    // With half 0.5, r 0.12 and seg 4, the bevels run from -0.5 to -0.38 and from 0.38 to 0.5,
    // giving 10 samples. Only the outermost has tan = 1 and reaches the full half size.
    float inner = half - r;
    if (r <= 0 || seg <= 0) return {-half, half};
    for (int k = seg; k >= 0; --k)
        v.push_back(-inner - r * std::tan(Mathf::PI * 0.25f * static_cast<float>(k) / seg));
    for (int k = 0; k <= seg; ++k)
        v.push_back(inner + r * std::tan(Mathf::PI * 0.25f * static_cast<float>(k) / seg));
    // The two middle samples coincide when the bevel takes the whole side.
    v.erase(
        std::unique(v.begin(), v.end(), [](float a, float b) { return std::fabs(a - b) < 1e-6f; }),
        v.end());
    return v;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreateRoundedBox(Vector3 size, float radius, int segments) {
    Vector3 h = size * 0.5f;
    // The radius cannot exceed the smallest half side: a 1 x 1 x 0.1 box with radius 0.12 gets
    // 0.05, and its inner box is flat in z.
    float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    Vector3 inner{h.x - r, h.y - r, h.z - r};
    Builder b;
    // Face axes: normal axis n, then the two in-plane axes.
    const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 0, 2}, {1, 0, 2}, {2, 0, 1}, {2, 0, 1}};
    for (int f = 0; f < 6; ++f) {
        int na = axes[f][0], ua = axes[f][1], va = axes[f][2];
        // Each axis comes twice in the table; the even entry is its positive face, the odd one its
        // negative face.
        float sign = (f % 2 == 0) ? 1.0f : -1.0f;
        std::vector<float> cu = RoundedAxis(h[ua], r, segments);
        std::vector<float> cv = RoundedAxis(h[va], r, segments);
        int nu = static_cast<int>(cu.size()) - 1, nv = static_cast<int>(cv.size()) - 1;
        b.Grid(nu, nv, [&](int i, int j, Vector3& p, Vector3& n) {
            Vector3 s;
            s[na] = sign * h[na];
            s[ua] = cu[static_cast<size_t>(i)];
            s[va] = cv[static_cast<size_t>(j)];
            // The nearest point of the inner box is the centre of the rounding. For a unit box
            // with r = 0.12, the corner sample (0.5, 0.5, 0.5) gives 0.38 per axis, and going 0.12
            // along the diagonal ends at about 0.449 per axis. On the flat middle the offset is
            // straight out, so the sample stays where it was.
            Vector3 in{std::clamp(s.x, -inner.x, inner.x), std::clamp(s.y, -inner.y, inner.y),
                       std::clamp(s.z, -inner.z, inner.z)};
            Vector3 d = s - in;
            if (r > 0 && d.sqrMagnitude() > 1e-12f) {
                n = d.normalized();
                p = in + n * r;
            } else {
                // A sharp box has no offset to normalise, so the normal is the face axis itself.
                n = Vector3::zero();
                n[na] = sign;
                p = s;
            }
        });
    }
    return b.Build("RoundedBox");
}

// Radius 0 leaves two samples per axis, so each face is one cell with four vertices of its own: 24
// vertices and 12 triangles, with hard edges.
std::shared_ptr<Mesh> Mesh::CreateBox(Vector3 size) {
    auto m = CreateRoundedBox(size, 0.0f, 0);
    m->name = "Box";
    return m;
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int sides) {
    sides = std::max(3, sides);
    float hh = height * 0.5f;
    Builder b;
    b.Grid(sides, 1, [&](int i, int j, Vector3& p, Vector3& n) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / sides;
        n = {std::cos(a), 0, std::sin(a)};
        p = {n.x * radius, j == 0 ? -hh : hh, n.z * radius};
    });
    // The caps get their own vertices because their normals differ from the wall's at the rim. The
    // second grid row shrinks to the centre, so each cell keeps one triangle and Triangle drops
    // the other.
    for (float y : {-hh, hh}) {
        Vector3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        b.Grid(sides, 1, [&](int i, int j, Vector3& p, Vector3& nn) {
            float a = 2.0f * Mathf::PI * static_cast<float>(i) / sides;
            float rr = j == 0 ? radius : 0.0f;
            p = {std::cos(a) * rr, y, std::sin(a) * rr};
            nn = n;
        });
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreateCone(float radius, float height, int sides) {
    sides = std::max(3, sides);
    float hh = height * 0.5f;
    float slope = radius / std::max(1e-6f, height);
    Builder b;
    b.Grid(sides, 1, [&](int i, int j, Vector3& p, Vector3& n) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / sides;
        // The tilt makes the normal perpendicular to the side. For radius 0.5 and height 1 the
        // side runs (-0.5, 1) outward and up, and its dot product with (1, 0.5) is 0.
        n = Vector3{std::cos(a), slope, std::sin(a)}.normalized();
        float rr = j == 0 ? radius : 0.0f;
        p = {std::cos(a) * rr, j == 0 ? -hh : hh, std::sin(a) * rr};
    });
    b.Grid(sides, 1, [&](int i, int j, Vector3& p, Vector3& n) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / sides;
        float rr = j == 0 ? radius : 0.0f;
        p = {std::cos(a) * rr, -hh, std::sin(a) * rr};
        n = {0, -1, 0};
    });
    return b.Build("Cone");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(float radius, int rings, int sectors) {
    // A single ring would have nothing but the two poles and no area, so two is the least.
    rings = std::max(2, rings);
    sectors = std::max(3, sectors);
    Builder b;
    b.Grid(sectors, rings, [&](int i, int j, Vector3& p, Vector3& n) {
        // Rounding can leave the sine at the top pole slightly off zero, so pole triangles are
        // caught by the area threshold in Triangle, not by an exact comparison.
        float phi = Mathf::PI * static_cast<float>(j) / rings;  // from the bottom pole
        float th = 2.0f * Mathf::PI * static_cast<float>(i) / sectors;
        n = {std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
        p = n * radius;
    });
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Mesh::CreateQuad(Vector2 size) {
    Builder b;
    b.Grid(1, 1, [&](int i, int j, Vector3& p, Vector3& n) {
        p = {(static_cast<float>(i) - 0.5f) * size.x, (static_cast<float>(j) - 0.5f) * size.y, 0};
        // Facing -z is decided here alone; Triangle winds the two halves to suit.
        n = {0, 0, -1};
    });
    return b.Build("Quad");
}

std::shared_ptr<Mesh> Mesh::CreatePlane(Vector2 size, int cells) {
    cells = std::max(1, cells);
    Builder b;
    b.Grid(cells, cells, [&](int i, int j, Vector3& p, Vector3& n) {
        // With size 10 and 10 cells, x runs from -5 to 5 in steps of 1, giving 121 vertices and
        // 200 triangles.
        p = {(static_cast<float>(i) / cells - 0.5f) * size.x, 0,
             (static_cast<float>(j) / cells - 0.5f) * size.y};
        n = {0, 1, 0};
    });
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Mesh::CreateTorus(float ringRadius, float tubeRadius, int ringSegments,
                                        int tubeSegments) {
    ringSegments = std::max(3, ringSegments);
    tubeSegments = std::max(3, tubeSegments);
    Builder b;
    b.Grid(ringSegments, tubeSegments, [&](int i, int j, Vector3& p, Vector3& n) {
        float u = 2.0f * Mathf::PI * static_cast<float>(i) / ringSegments;
        float v = 2.0f * Mathf::PI * static_cast<float>(j) / tubeSegments;
        Vector3 ringDir{std::cos(u), 0, std::sin(u)};
        // Already of unit length, since ringDir and up are perpendicular unit vectors. With ring
        // radius 0.4 and tube radius 0.1, v = 0 lies 0.5 from the axis and v = pi lies 0.3 from
        // it.
        n = ringDir * std::cos(v) + Vector3::up() * std::sin(v);
        p = ringDir * ringRadius + n * tubeRadius;
    });
    return b.Build("Torus");
}

}  // namespace zem
