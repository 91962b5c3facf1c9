/*
 * Builds the intro's meshes and assembles them into game object trees that BuildIntroScene places.
 * A typical part starts as an engine primitive, has its vertices jittered, is painted per vertex
 * and is then split into flat facets. That order matters: faceting takes its normals from the
 * moved positions and carries the painted colours along. Shape, colour and placement all draw from
 * the caller's one generator, so adding, removing or reordering a draw changes everything built
 * after it. The sky colour is a plain function of direction, used both for the dome and for
 * matching the fog.
 */
#include "IntroModels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace zem::intro {

// Advances the state by a fixed odd step and returns a scrambled copy, so the state itself is
// never mixed. The same seed gives the same sequence.
uint64_t Rng::Next() {
    // splitmix64: tiny, and the same on every platform.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The upper bound is excluded: Range(7, 10) gives 7, 8 or 9. An empty or reversed range returns lo
// without using up a draw, so later values do not shift.
int Rng::Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hiExclusive - lo));
}

namespace {

using namespace palette;

// The edges may run downwards: with e0 = 0.138 and e1 = -0.23 the result starts at 0 near the top
// and grows as x falls. Equal edges would divide by zero.
float Smooth(float e0, float e1, float x) {
    return Ease::Smoothstep((x - e0) / (e1 - e0));
}

// Colours every vertex from its position and normal.
template <class F>
void Paint(Mesh& m, F colorOf) {
    // Works in the mesh's own space, before any object transform, and needs one normal for each
    // vertex.
    std::vector<Color> c;
    c.reserve(m.vertices().size());
    for (size_t i = 0; i < m.vertices().size(); ++i)
        c.push_back(colorOf(m.vertices()[i], m.normals()[i]));
    m.SetColors(std::move(c));
}

// Vertex colours carry the colour: one white material serves every model, so they batch.
std::shared_ptr<Material> Painted() {
    // A single shared instance: changing it here or through any renderer recolours every model
    // that uses it.
    static const auto m = std::make_shared<Material>(Color::white());
    return m;
}

std::shared_ptr<Material> CloudMaterial() {
    static const auto m = [] {
        auto c = std::make_shared<Material>(Color::white());
        c->emission = {0.20f, 0.19f, 0.21f, 1.0f};  // soft, never in deep shade
        return c;
    }();
    return m;
}

// A rocky point hanging under an island, apex down; its top sits at y = 0.
std::shared_ptr<Mesh> Underside(float radius, float height, int sides, Rng& rng) {
    // The cone comes centred on the origin, so its height runs from -hh to +hh until the mirror
    // below.
    std::shared_ptr<Mesh> cone = Mesh::CreateCone(radius, height, sides);
    Jitter(*cone, 0.14f, rng.Next());
    const float hh = height * 0.5f;
    // Apex down: mirror y (the faceting below recomputes the normals from the winding, so
    // swap the winding too).
    std::vector<Vector3> v = cone->vertices();
    // Shifts and mirrors in one step. For height 0.95 the base goes from -0.475 to 0 and the apex
    // from 0.475 to -0.95, give or take the jitter.
    for (Vector3& p : v) p.y = -(p.y + hh);
    std::vector<uint32_t> tri = cone->triangles();
    // Mirroring one axis turns each triangle inside out. Without the swap, Faceted would compute
    // normals that point into the rock.
    for (size_t i = 0; i + 2 < tri.size(); i += 3) std::swap(tri[i + 1], tri[i + 2]);
    std::vector<Vector3> n = cone->normals();
    for (Vector3& k : n) k.y = -k.y;
    cone->SetVertices(std::move(v));
    cone->SetNormals(std::move(n));
    cone->SetTriangles(std::move(tri));
    Paint(*cone, [&](Vector3 p, Vector3) {
        // Depth below the top is -p.y, so the colour darkens from 0 at the base to the full height
        // at the apex.
        return Color::Lerp(kRock, kRockDeep, Smooth(0.0f, height, -p.y));
    });
    return Faceted(*cone);
}

// Scenery far from the board neither casts nor receives shadows: the shadow map stays tight
// around the board (sharper there) and the software renderer skips the filtering.
void NoShadows(GameObject* root) {
    // Reaches only what is already attached under root, so call it after the last child has been
    // added.
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        r->castShadows = false;
        r->receiveShadows = false;
    }
}

GameObject* Tree(Transform* parent, Rng& rng) {
    GameObject* root = GameObject::Create("Tree");
    root->transform().SetParent(parent, false);
    auto trunk = Mesh::CreateCylinder(0.045f, 0.24f, 5);
    Paint(*trunk, [](Vector3, Vector3) { return Color{0.60f, 0.42f, 0.32f, 1.0f}; });
    GameObject* t = MakeMeshObject("Trunk", Faceted(*trunk), Painted(), &root->transform());
    // Half the trunk's height, which puts its foot at the root's y = 0.
    t->transform().SetLocalPosition({0.0f, 0.12f, 0.0f});

    // One draw picks the kind: below 0.5 a pine, up to 0.85 a green round tree, above that a
    // blossoming one. The branches use different numbers of draws.
    const float kind = rng.Value();
    if (kind < 0.5f) {
        // A pine: two stacked cones.
        const Color green =
            Color::Lerp({0.30f, 0.58f, 0.42f, 1}, {0.38f, 0.66f, 0.40f, 1}, rng.Value());
        for (int k = 0; k < 2; ++k) {
            auto cone = Mesh::CreateCone(0.22f - 0.06f * k, 0.34f, 6);
            Jitter(*cone, 0.08f, rng.Next());
            Paint(*cone, [&](Vector3 p, Vector3) {
                return Color::Lerp(Shade(green, 0.86f), green, Smooth(-0.17f, 0.17f, p.y));
            });
            GameObject* c =
                MakeMeshObject("Needles", Faceted(*cone), Painted(), &root->transform());
            // Before jitter the lower cone spans 0.17 to 0.51 and the upper 0.37 to 0.71, so they
            // overlap and the lower one hides the trunk's top at 0.24.
            c->transform().SetLocalPosition({0.0f, 0.34f + 0.2f * k, 0.0f});
            c->transform().SetLocalRotation(Quaternion::Euler(0.0f, rng.Range(0.0f, 360.0f), 0.0f));
        }
    } else {
        // A round tree, now and then in blossom.
        const Color leaf = kind > 0.85f ? Color{0.98f, 0.74f, 0.78f, 1.0f}
                                        : Color::Lerp({0.50f, 0.76f, 0.36f, 1},
                                                      {0.62f, 0.80f, 0.34f, 1}, rng.Value());
        auto crown = Mesh::CreateSphere(0.2f, 4, 6);
        Jitter(*crown, 0.12f, rng.Next());
        Paint(*crown, [&](Vector3, Vector3 n) {
            // Maps the normal's y from -1..1 to 0..1, so the underside gets the darker shade.
            return Color::Lerp(Shade(leaf, 0.84f), leaf, n.y * 0.5f + 0.5f);
        });
        GameObject* c = MakeMeshObject("Crown", Faceted(*crown), Painted(), &root->transform());
        c->transform().SetLocalPosition({0.0f, 0.36f, 0.0f});
        c->transform().SetLocalRotation(Quaternion::Euler(0.0f, rng.Range(0.0f, 360.0f), 0.0f));
    }
    return root;
}

GameObject* Pebble(Transform* parent, Rng& rng) {
    auto stone = Mesh::CreateSphere(0.08f, 3, 5);
    Jitter(*stone, 0.25f, rng.Next());
    Paint(*stone, [](Vector3, Vector3 n) {
        return Color::Lerp(Color{0.66f, 0.64f, 0.70f, 1}, Color{0.82f, 0.80f, 0.84f, 1},
                           n.y * 0.5f + 0.5f);
    });
    GameObject* go = MakeMeshObject("Rock", Faceted(*stone), Painted(), parent);
    // Flattened around its centre, which stays the origin; the caller sets it at ground level and
    // the lower part sinks in.
    go->transform().SetLocalScale({1.0f, 0.7f, 1.0f});
    return go;
}

}  // namespace

// Gives each triangle its own three vertices, so no normal is shared across an edge. Positions,
// normals, colours and indices are carried over, nothing else. A mesh without colours stays
// without them.
std::shared_ptr<Mesh> Faceted(const Mesh& smooth) {
    const auto& v = smooth.vertices();
    const auto& c = smooth.colors();
    const auto& tri = smooth.triangles();
    std::vector<Vector3> pos, nrm;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    pos.reserve(tri.size());
    nrm.reserve(tri.size());
    idx.reserve(tri.size());
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        const Vector3 a = v[tri[i]], b = v[tri[i + 1]], d = v[tri[i + 2]];
        const Vector3 n = Vector3::Cross(b - a, d - a).normalized();
        // A triangle with no area has no direction to face. Skipping it before anything is pushed
        // keeps the arrays in step.
        if (n.sqrMagnitude() == 0.0f) continue;  // collapsed by the jitter
        for (int k = 0; k < 3; ++k) {
            idx.push_back(static_cast<uint32_t>(pos.size()));
            pos.push_back(v[tri[i + k]]);
            nrm.push_back(n);
            if (!c.empty()) col.push_back(c[tri[i + k]]);
        }
    }
    auto m = std::make_shared<Mesh>();
    m->name = smooth.name + " (faceted)";
    m->SetVertices(std::move(pos));
    m->SetNormals(std::move(nrm));
    m->SetColors(std::move(col));
    m->SetTriangles(std::move(idx));
    return m;
}

// Moves positions only and leaves the old normals in place, so pass the result through Faceted
// before lighting it. The bound is per axis: amount 0.25 at distance 0.08 allows 0.02 along each.
// A vertex at the origin stays put.
void Jitter(Mesh& mesh, float amount, uint64_t seed) {
    std::vector<Vector3> v = mesh.vertices();
    for (Vector3& p : v) {
        // Hash the position (to 0.1 mm) so coincident vertices move together.
        const auto q = [](float f) { return static_cast<uint64_t>(std::llround(f * 1e4f)); };
        // A different multiplier for each axis keeps swapped coordinates, such as (1, 2, 0) and
        // (2, 1, 0), from simply cancelling to the same hash.
        Rng h(seed ^ (q(p.x) * 0x9E3779B1ull) ^ (q(p.y) * 0x85EBCA77ull) ^
              (q(p.z) * 0xC2B2AE3Dull));
        const float r = p.magnitude();
        // Braces evaluate left to right, so the draws go to x, y, z in that order on every
        // compiler; ordinary call arguments give no such promise.
        p += Vector3{h.Range(-1.0f, 1.0f), h.Range(-1.0f, 1.0f), h.Range(-1.0f, 1.0f)} *
             (amount * r);
    }
    mesh.SetVertices(std::move(v));
}

GameObject* MakeMeshObject(const std::string& name, std::shared_ptr<Mesh> mesh,
                           std::shared_ptr<Material> material, Transform* parent) {
    GameObject* go = GameObject::Create(name);
    // Keeps the local transform as it is, so positions set afterwards are relative to the parent.
    // A null parent leaves the object at the root.
    if (parent) go->transform().SetParent(parent, false);
    go->AddComponent<MeshFilter>(std::move(mesh));
    go->AddComponent<MeshRenderer>(std::move(material));
    return go;
}

GameObject* MakeField(const std::string& name, Color top, Rng& rng,
                      std::shared_ptr<Material> blockMaterial) {
    GameObject* root = GameObject::Create(name);
    constexpr float kSide = 0.94f, kDepth = 0.46f;
    // Not passed through Faceted, unlike the rock below, so the block keeps its smooth rounded
    // edges.
    auto block = Mesh::CreateRoundedBox({kSide, kDepth, kSide}, 0.07f, 3);
    Paint(*block, [&](Vector3 p, Vector3 n) {
        // Grass over the top and a little down the sides, then soil getting darker.
        if (n.y > 0.55f || p.y > kDepth * 0.5f - 0.07f) return top;
        return Color::Lerp(kSoil, Shade(kSoil, 0.82f), Smooth(kDepth * 0.3f, -kDepth * 0.5f, p.y));
    });
    // A caller's own material lets one field's glow change without touching the shared white one.
    GameObject* b =
        MakeMeshObject(name + " Block", block, blockMaterial ? std::move(blockMaterial) : Painted(),
                       &root->transform());
    b->transform().SetLocalPosition({0.0f, -kDepth * 0.5f, 0.0f});

    GameObject* under = MakeMeshObject(name + " Rock", Underside(0.40f, 0.95f, 7, rng), Painted(),
                                       &root->transform());
    // The block's bottom is at -0.46 and the rock starts at -0.43, so the 0.03 overlap hides the
    // joint.
    under->transform().SetLocalPosition({0.0f, -kDepth + 0.03f, 0.0f});
    under->transform().SetLocalRotation(Quaternion::Euler(0.0f, rng.Range(0.0f, 360.0f), 0.0f));
    under->GetComponent<MeshRenderer>()->castShadows = false;
    return root;
}

GameObject* MakeDecorIsland(const std::string& name, Rng& rng) {
    GameObject* root = GameObject::Create(name);
    constexpr float kCap = 0.24f;
    // Cap and main rock use the same side count so that their outlines roughly match.
    const int sides = rng.Range(7, 10);
    auto cap = Mesh::CreateCylinder(0.5f, kCap, sides);
    Jitter(*cap, 0.06f, rng.Next());
    Paint(*cap, [&](Vector3 p, Vector3 n) {
        if (n.y > 0.5f) return kGrass;
        return Color::Lerp(Shade(kSoil, 0.85f), kGrassDark, Smooth(-kCap * 0.1f, kCap * 0.5f, p.y));
    });
    GameObject* c = MakeMeshObject(name + " Cap", Faceted(*cap), Painted(), &root->transform());
    c->transform().SetLocalPosition({0.0f, -kCap * 0.5f, 0.0f});

    GameObject* under = MakeMeshObject(name + " Rock", Underside(0.46f, 1.0f, sides, rng),
                                       Painted(), &root->transform());
    under->transform().SetLocalPosition({0.0f, -kCap + 0.03f, 0.0f});
    if (rng.Value() < 0.6f) {
        // A second, smaller point: islands are rarely symmetric.
        GameObject* extra = MakeMeshObject(name + " Rock", Underside(0.22f, 0.5f, 6, rng),
                                           Painted(), &root->transform());
        const float a = rng.Range(0.0f, 2.0f * Mathf::PI);
        // Offset 0.22 plus radius 0.22 reaches 0.44, which stays under the cap's radius of 0.5
        // before jitter.
        extra->transform().SetLocalPosition({0.22f * std::cos(a), -kCap, 0.22f * std::sin(a)});
    }
    const int trees = rng.Range(1, 4);
    for (int k = 0; k < trees; ++k) {
        const float a = rng.Range(0.0f, 2.0f * Mathf::PI) + k * 2.1f;
        // A lone tree stands near the middle; several keep at least 0.14 away from it.
        const float r = trees == 1 ? rng.Range(0.0f, 0.15f) : rng.Range(0.14f, 0.3f);
        GameObject* t = Tree(&root->transform(), rng);
        t->transform().SetLocalPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
        t->transform().SetLocalScale(Vector3::one() * rng.Range(0.7f, 1.15f));
    }
    if (rng.Value() < 0.5f) {
        const float a = rng.Range(0.0f, 2.0f * Mathf::PI);
        GameObject* p = Pebble(&root->transform(), rng);
        p->transform().SetLocalPosition({0.33f * std::cos(a), 0.02f, 0.33f * std::sin(a)});
    }
    // Last, once the trees and the pebble are attached, so that they are covered too.
    NoShadows(root);
    return root;
}

GameObject* MakeCloud(const std::string& name, Rng& rng) {
    GameObject* root = GameObject::Create(name);
    const int puffs = rng.Range(4, 7);
    for (int k = 0; k < puffs; ++k) {
        // Spreads the puffs evenly from -1 to 1: five of them give -1, -0.5, 0, 0.5, 1. The test
        // for one puff avoids dividing by zero should the range above ever allow it.
        const float u = puffs == 1 ? 0.0f : static_cast<float>(k) / (puffs - 1) * 2.0f - 1.0f;
        // Puffs shrink towards the ends: before the random factor, the centre has size 1 and the
        // tips 0.55.
        const float size = (1.0f - 0.45f * u * u) * rng.Range(0.8f, 1.1f);
        auto puff = Mesh::CreateSphere(0.5f, 6, 10);
        Jitter(*puff, 0.05f, rng.Next());
        Paint(*puff, [](Vector3, Vector3 n) {
            return Color::Lerp(kCloudShade, kCloud, Smooth(-0.7f, 0.5f, n.y));
        });
        GameObject* p = MakeMeshObject("Puff", Faceted(*puff), CloudMaterial(), &root->transform());
        p->transform().SetLocalPosition(
            {u * 0.85f, (1.0f - u * u) * 0.15f, rng.Range(-0.15f, 0.15f)});
        p->transform().SetLocalScale(Vector3{1.0f, 0.6f, 0.85f} * size);
        p->transform().SetLocalRotation(Quaternion::Euler(0.0f, rng.Range(0.0f, 360.0f), 0.0f));
    }
    NoShadows(root);
    return root;
}

// Has no caps and one layer of triangles, so the material must be double-sided, as BuildEffects
// sets it. Needs a positive side count.
std::shared_ptr<Mesh> MakeShaft(float radius, float height, int sides) {
    std::vector<Vector3> pos, nrm;
    std::vector<Color> col;
    std::vector<uint32_t> tri;
    // Runs one past the last side, repeating the first column to close the tube: 24 sides give 50
    // vertices and 48 triangles.
    for (int i = 0; i <= sides; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / sides;
        const Vector3 n{std::cos(a), 0.0f, std::sin(a)};
        for (int j = 0; j < 2; ++j) {
            pos.push_back(n * radius + Vector3{0.0f, (j - 0.5f) * height, 0.0f});
            nrm.push_back(n);
            // The bottom vertex is opaque and the top one clear; interpolation between them makes
            // the fade.
            col.push_back({1.0f, 1.0f, 1.0f, j == 0 ? 1.0f : 0.0f});
        }
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(sides); ++i) {
        // Each column holds a bottom and a top vertex, so side 2 uses 4 and 5 with 6 and 7 from
        // the next column.
        const uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        tri.insert(tri.end(), {b0, t0, t1, b0, t1, b1});  // drawn from both sides
    }
    auto m = std::make_shared<Mesh>();
    m->name = "Shaft";
    m->SetVertices(std::move(pos));
    m->SetNormals(std::move(nrm));
    m->SetColors(std::move(col));
    m->SetTriangles(std::move(tri));
    return m;
}

// The pieces meet without a step: both sides give kHorizon at d.y = 0 and kAfterglow at 0.18, and
// the lower half passes through kHaze at -0.3. Neither vector needs to be unit length.
Color SkyColor(Vector3 d, Vector3 toSun) {
    d = d.normalized();
    Color c;
    if (d.y >= 0.0f)  // through a rosy band, not a grey mix of peach and blue
        c = d.y < 0.18f ? Color::Lerp(kHorizon, kAfterglow, Smooth(0.0f, 0.18f, d.y))
                        : Color::Lerp(kAfterglow, kZenith, Smooth(0.18f, 0.8f, d.y));
    else
        c = Color::Lerp(Color::Lerp(kHorizon, kHaze, Smooth(0.0f, 0.3f, -d.y)), kDeep,
                        Smooth(0.3f, 1.0f, -d.y));
    // Cut off at zero because the even power 60 would otherwise light a second sun in the opposite
    // direction.
    const float s = std::max(0.0f, Vector3::Dot(d, toSun.normalized()));
    // A wide halo plus a tight core: facing the sun adds 0.75, while at s = 0.9 the halo still
    // gives about 0.18 and the core almost nothing.
    const float glow = 0.30f * std::pow(s, 5.0f) + 0.45f * std::pow(s, 60.0f);
    c = c + kSun * glow;
    // The sum above also touched alpha; the sky must stay opaque.
    c.a = 1.0f;
    return c;
}

// Vertex positions serve as directions because the sphere is centred on its origin, so the radius
// does not affect the colours. It does have to fit inside the far plane of the camera that draws
// it: BuildIntroScene pairs 5 with 5.05.
GameObject* MakeSkyDome(float radius, Vector3 toSun) {
    auto dome = Mesh::CreateSphere(radius, 20, 28);
    Paint(*dome, [&](Vector3 p, Vector3) { return SkyColor(p, toSun); });
    auto m = std::make_shared<Material>(Color::white());
    // Unlit, so the painted colours are not shaded a second time by the scene's sun.
    m->lit = false;
    m->doubleSided = true;  // seen from inside
    GameObject* go = MakeMeshObject("Sky", dome, m);
    auto* r = go->GetComponent<MeshRenderer>();
    r->castShadows = false;
    r->receiveShadows = false;
    return go;
}

}  // namespace zem::intro
