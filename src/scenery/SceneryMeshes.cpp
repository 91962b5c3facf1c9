/*
 * Makes each shape from simple primitives: it moves their vertices or merges several with Append,
 * then colours the result from the finished positions. Where vertices were moved, the normals are
 * computed again, before any part with normals of its own is added. Painting comes last because it
 * replaces all colours and its height formulas expect the final placement. Variation comes from
 * Lumps and Dice and depends on the seed alone. Each shape call makes a new mesh, while the
 * material functions hand out shared instances, so changing one of those shows on every user.
 */
#include "scenery/SceneryMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace zem::scenery {

namespace {

// Smooth value noise on the sphere's directions: a few seeded waves summed.
float Lumps(Vector3 d, uint32_t seed) {
    // Restarts from the seed on each call, so all vertices of a shape see the same five waves and
    // the surface stays continuous.
    Dice dice(seed);
    float sum = 0;
    for (int i = 0; i < 5; ++i) {
        // Braces evaluate the three draws from left to right, so a seed always gives the same
        // axis. Changing the order of draws changes every seeded rock and spire.
        const Vector3 axis =
            Vector3{dice.Range(-1, 1), dice.Range(-1, 1), dice.Range(-1, 1)}.normalized();
        const float freq = 1.5f + 1.2f * i, phase = dice.Range(0, 6.28f);
        // Later waves are finer and weaker: from the first to the fifth the frequency goes from
        // 1.5 to 6.3 and the weight from 1 to about 0.29.
        sum += std::sin(Vector3::Dot(d, axis) * freq + phase) / (1.0f + i * 0.6f);
    }
    // The weights add up to about 2.73, so the result can reach about 1.24 either way, not just 1.
    return sum / 2.2f;
}

// Colours every vertex of `m` from its position.
void Paint(Mesh& m, const std::function<Color(Vector3)>& f) {
    std::vector<Color> c;
    c.reserve(m.vertices().size());
    for (const Vector3& v : m.vertices()) c.push_back(f(v));
    m.SetColors(std::move(c));
}

// Clamping lets callers pass formulas that run past 0..1, which gives a flat colour beyond either
// end of the gradient.
Color Mix(Color a, Color b, float t) {
    return Color::Lerp(a, b, Mathf::Clamp01(t));
}

}  // namespace

// Advances the state by a 32-bit xorshift and uses its low 24 bits, which a float holds exactly;
// both 0 and 1 can come out.
float Dice::Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

std::shared_ptr<Mesh> ColouredPlane(Vector2 size, int cells,
                                    const std::function<Color(float, float)>& colour) {
    auto m = Mesh::CreatePlane(size, cells);
    // The grid is centred on the origin: with a size of 10, x = -5 gives u = 0 and x = 5 gives u =
    // 1.
    Paint(*m, [&](Vector3 v) { return colour(v.x / size.x + 0.5f, v.z / size.y + 0.5f); });
    return m;
}

void Append(Mesh& into, const Mesh& part, const Matrix4x4& m, Color tint) {
    std::vector<Vector3> pos = into.vertices(), nrm = into.normals();
    std::vector<Color> col = into.colors();
    std::vector<uint32_t> tri = into.triangles();
    // Colours and normals go by vertex index, so a target lacking them is padded first; otherwise
    // the part's values would land on the wrong vertices.
    col.resize(pos.size(), Color::white());
    nrm.resize(pos.size(), Vector3::up());
    // The part's indices count from its own first vertex: with 40 vertices already present, its
    // index 3 becomes 43.
    const uint32_t base = static_cast<uint32_t>(pos.size());
    for (size_t i = 0; i < part.vertices().size(); ++i) {
        pos.push_back(m.MultiplyPoint3x4(part.vertices()[i]));
        const Vector3 n = i < part.normals().size() ? part.normals()[i] : Vector3::up();
        // The matrix may scale as well as turn, so the length is brought back to 1.
        nrm.push_back(m.MultiplyVector(n).normalized());
        const Color c = i < part.colors().size() ? part.colors()[i] : Color::white();
        col.push_back(c * tint);
    }
    for (uint32_t t : part.triangles()) tri.push_back(base + t);
    into.SetVertices(std::move(pos));
    into.SetNormals(std::move(nrm));
    into.SetColors(std::move(col));
    into.SetTriangles(std::move(tri));
}

std::shared_ptr<Mesh> Rock(float radius, float roughness, uint32_t seed, Color base) {
    auto m = Mesh::CreateSphere(radius, 10, 14);
    std::vector<Vector3> pos = m->vertices();
    for (Vector3& p : pos) {
        const Vector3 d = p.normalized();
        // Moves each vertex along its own direction, so vertices at the same place stay together
        // and no seam opens. Radius 2, roughness 0.2 and a lump of 0.5 give 2 * 1.1 = 2.2.
        p = d * (radius * (1.0f + roughness * Lumps(d, seed)));
        p.y *= 0.8f;  // boulders sit wider than tall
    }
    m->SetVertices(std::move(pos));
    m->RecalculateNormals();
    const Color light = Mix(base, Color::white(), 0.25f);
    // Height is measured against the unflattened radius: a top without lumps lies at 0.8 of it and
    // gets 0.9 of the lighter colour.
    Paint(*m, [&](Vector3 v) { return Mix(base, light, v.y / radius * 0.5f + 0.5f); });
    m->name = "Rock";
    return m;
}

std::shared_ptr<Mesh> Dune(float length, float width, float height, Color base, Color crest) {
    auto m = Mesh::CreatePlane({width, length}, 22);
    std::vector<Vector3> pos = m->vertices();
    for (Vector3& p : pos) {
        const float u = p.x / (width * 0.5f);   // -1..1 across
        // The rise takes 1.4 of this range and the fall 0.6. At v = -0.3 the rise is half done and
        // its cosine is about 0.71, which the power below lowers to 0.64 of the height; the fall
        // passes the same value at v = 0.7.
        const float v = p.z / (length * 0.5f);  // -1..1 along the wind
        // Long gentle rise against the wind, a short steep fall after the crest at v = 0.4.
        const float along = v < 0.4f ? std::cos((0.4f - v) / 1.4f * Mathf::PI * 0.5f)
                                     : std::cos((v - 0.4f) / 0.6f * Mathf::PI * 0.5f);
        const float across = std::cos(std::clamp(u, -1.0f, 1.0f) * Mathf::PI * 0.5f);
        p.y = height * std::pow(std::max(0.0f, along), 1.3f) * std::pow(across, 0.8f);
    }
    m->SetVertices(std::move(pos));
    m->RecalculateNormals();
    Paint(*m, [&](Vector3 v) { return Mix(base, crest, v.y / height); });
    m->name = "Dune";
    return m;
}

std::shared_ptr<Mesh> Crystal(float radius, float height, Color base, Color tip) {
    auto prism = Mesh::CreateCylinder(radius, height * 0.7f, 6);
    auto point = Mesh::CreateCone(radius, height * 0.3f, 6);
    auto m = std::make_shared<Mesh>();
    // Both primitives are centred on the origin, so each is lifted by half its own height and the
    // cone also by the prism's. At height 2 the prism fills 0 to 1.4 and the cone 1.4 to 2.
    Append(*m, *prism, Matrix4x4::Translate({0, height * 0.35f, 0}));
    Append(*m, *point, Matrix4x4::Translate({0, height * 0.85f, 0}));
    Paint(*m, [&](Vector3 v) { return Mix(base, tip, v.y / height); });
    m->name = "Crystal";
    return m;
}

std::shared_ptr<Mesh> Pillar(float radius, float height, Color base, Color top) {
    auto m = Mesh::CreateCylinder(radius, height, 14);
    std::vector<Vector3> pos = m->vertices();
    for (Vector3& p : pos) {
        const float t = p.y / height + 0.5f;  // 0 at the foot, 1 at the top
        // The square keeps the widening near the foot: 1.25 there, about 1.06 at half height and 1
        // at the top.
        const float widen = 1.0f + 0.25f * (1 - t) * (1 - t);
        p.x *= widen;
        p.z *= widen;
        // Lifts the centred cylinder onto the origin; t above needs the y from before this step.
        p.y += height * 0.5f;
    }
    m->SetVertices(std::move(pos));
    m->RecalculateNormals();
    auto cap = Mesh::CreateSphere(radius, 6, 14);
    // Added after the normals were recomputed, so the cap keeps the sphere's smooth ones. Squashed
    // to 0.35, it rises that share of the radius above `height`.
    Append(*m, *cap, Matrix4x4::TRS({0, height, 0}, Quaternion::identity(), {1.0f, 0.35f, 1.0f}));
    // The base colour holds up to 0.55 of the height, and the top colour is full just above the
    // rim, on the cap.
    Paint(*m, [&](Vector3 v) { return Mix(base, top, (v.y / height - 0.55f) * 2.2f); });
    m->name = "Pillar";
    return m;
}

std::shared_ptr<Mesh> SoftCube(float size, Color base, Color light) {
    auto m = Mesh::CreateRoundedBox(Vector3::one() * size, size * 0.3f, 3);
    Paint(*m, [&](Vector3 v) { return Mix(base, light, v.y / size + 0.5f); });
    m->name = "SoftCube";
    return m;
}

std::shared_ptr<Mesh> Cloud(float size, uint32_t seed, Color base) {
    auto puff = Mesh::CreateSphere(0.5f, 7, 12);
    auto m = std::make_shared<Mesh>();
    Dice dice(seed);
    const int n = 5;
    for (int i = 0; i < n; ++i) {
        // Before the jitter the five centres run from -0.36 to 0.36 of the size.
        const float x = (i - (n - 1) * 0.5f) / n * size * 0.9f + dice.Range(-0.1f, 0.1f) * size;
        const float z = dice.Range(-0.15f, 0.15f) * size;
        // Puffs shrink away from the middle: the factor is 0.60 at x = 0 and 0.51 at 0.36 of the
        // size, before the random share.
        const float s = size * (0.35f + 0.25f * (1 - std::fabs(x) / size)) * dice.Range(0.8f, 1.1f);
        Append(*m, *puff,
               Matrix4x4::TRS({x, s * 0.12f, z}, Quaternion::identity(), {s, s * 0.5f, s * 0.8f}));
    }
    const Color shade = Mix(base, Color{0.70f, 0.76f, 0.86f}, 0.5f);
    // Full shade lies below -0.12 of the size and the plain base colour above 0.08, so the
    // undersides look darker.
    Paint(*m, [&](Vector3 v) { return Mix(shade, base, v.y / (size * 0.2f) + 0.6f); });
    m->name = "Cloud";
    return m;
}

std::shared_ptr<Mesh> Spire(float radius, float height, uint32_t seed, Color base, Color top) {
    auto m = Mesh::CreateCylinder(radius, height, 9);
    std::vector<Vector3> pos = m->vertices();
    for (Vector3& p : pos) {
        const float t = p.y / height + 0.5f;
        // The floor of 0.04 keeps the top ring from collapsing into one point, which would leave
        // triangles without area. Height goes into the noise direction too, so the lumps change on
        // the way up.
        const float narrow = std::max(0.04f, 1.0f - t) *
                             (1.0f + 0.18f * Lumps(Vector3{p.x, t * 2, p.z}.normalized(), seed));
        p.x *= narrow;
        p.z *= narrow;
        p.y += height * 0.5f;
    }
    m->SetVertices(std::move(pos));
    m->RecalculateNormals();
    Paint(*m, [&](Vector3 v) { return Mix(base, top, v.y / height); });
    m->name = "Spire";
    return m;
}

std::shared_ptr<Mesh> BirdBody(Color base) {
    auto body = Mesh::CreateSphere(0.5f, 8, 12);
    auto m = std::make_shared<Mesh>();
    Append(*m, *body, Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), {0.45f, 0.38f, 1.0f}));
    Append(*m, *body,
           Matrix4x4::TRS({0, 0.08f, 0.45f}, Quaternion::identity(), {0.3f, 0.3f, 0.32f}));
    auto tail = Mesh::CreateCone(0.16f, 0.35f, 6);
    // The turn points the cone's tip backwards along -z. Scale applies before it, so the 0.4 on
    // the cone's z flattens the tail from top to bottom.
    Append(*m, *tail, Matrix4x4::TRS({0, 0, -0.55f}, Quaternion::Euler(-90, 0, 0), {1, 1, 0.4f}));
    Paint(*m, [&](Vector3 v) {
        return v.y < -0.05f ? Mix(base, Color{0.8f, 0.82f, 0.86f}, 0.5f) : base;
    });
    m->name = "Bird";
    return m;
}

std::shared_ptr<Mesh> BirdWing(Color base) {
    auto wing = Mesh::CreateSphere(0.5f, 6, 10);
    auto m = std::make_shared<Mesh>();
    // A length of 1.1 centred at 0.55 puts the wing's root at the origin, so turning the object
    // swings the wing about its root.
    Append(*m, *wing,
           Matrix4x4::TRS({0.55f, 0, -0.05f}, Quaternion::Euler(0, -12, 0), {1.1f, 0.06f, 0.42f}));
    const Color tipColor = Mix(base, Color{0.3f, 0.32f, 0.38f}, 0.6f);
    // Darkening starts at x = 0.8; at x = 1 it is 0.6 of the way to the tip colour.
    Paint(*m, [&](Vector3 v) { return Mix(base, tipColor, (v.x - 0.8f) * 3.0f); });
    m->name = "BirdWing";
    return m;
}

// Made on the first call and kept for the rest of the run, so callers must not alter it for one
// shape alone.
std::shared_ptr<Material> LitMaterial() {
    static auto m = [] {
        auto mat = std::make_shared<Material>(Color::white());
        mat->name = "SceneryLit";
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> UnlitMaterial() {
    static auto m = [] {
        auto mat = std::make_shared<Material>(Color::white());
        mat->name = "SceneryUnlit";
        mat->lit = false;
        return mat;
    }();
    return m;
}

// Keeps one material per exact red, green and blue; alpha is not part of the key, so colours
// differing only there share an entry.
std::shared_ptr<Material> GlowMaterial(Color emission) {
    static std::map<std::tuple<float, float, float>, std::shared_ptr<Material>> cache;
    auto& slot = cache[{emission.r, emission.g, emission.b}];
    if (!slot) {
        slot = std::make_shared<Material>(Color::white());
        slot->name = "SceneryGlow";
        slot->emission = emission;
    }
    return slot;
}

}  // namespace zem::scenery
