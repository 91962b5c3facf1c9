/*
 * Builds the flat marks that lie on tiles and switches them with the colour-cue setting.
 * AddShapeCue hangs two pieces under a mark object and takes their meshes from a cache that
 * ShapeMesh fills on first use, either from outlines cut into triangles or as a ring band. The
 * holder above the mark carries the ShapeCue component, which listens to Accessibility::changed
 * and toggles the mark, not the holder. Meshes and the two materials are shared, so altering one
 * at run time alters every cue that uses it.
 */
#include "level/ShapeCues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "platform/Accessibility.h"

namespace zem::scenes {

namespace {

using Outline = std::vector<Vector2>;  // counter-clockwise, in a unit circle

// Corners run counter-clockwise because the angle grows with i; startDeg places the first. With 4
// sides, radius 0.95 and 45 degrees they fall at about (±0.67, ±0.67), so the square's sides lie
// parallel to the axes.
Outline RegularPolygon(int sides, float radius, float startDeg) {
    Outline o;
    for (int i = 0; i < sides; ++i) {
        const float a = (startDeg + 360.0f * float(i) / float(sides)) * Mathf::Deg2Rad;
        o.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return o;
}

// The outlines of a shape (several for shapes in pieces). +y is the tile's +z.
std::vector<Outline> Outlines(CueShape s) {
    switch (s) {
        case CueShape::Circle:
            return {RegularPolygon(28, 0.9f, 0)};
        case CueShape::Triangle:
            return {RegularPolygon(3, 1.0f, 90)};
        case CueShape::Square:
            return {RegularPolygon(4, 0.95f, 45)};
        case CueShape::Diamond:
            return {{{0, 1}, {-0.62f, 0}, {0, -1}, {0.62f, 0}}};
        case CueShape::Star: {
            Outline o;
            for (int i = 0; i < 10; ++i) {
                // Even corners are tips at radius 1, odd ones notches at 0.42, 36 degrees apart: i
                // = 0 is the tip at 90 degrees, i = 1 the notch at 126.
                const float r = i % 2 == 0 ? 1.0f : 0.42f;
                const float a = (90.0f + 36.0f * float(i)) * Mathf::Deg2Rad;
                o.push_back({r * std::cos(a), r * std::sin(a)});
            }
            return {o};
        }
        case CueShape::Cross: {
            const float w = 0.3f, l = 0.95f;
            return {{{w, w},
                     {w, l},
                     {-w, l},
                     {-w, w},
                     {-l, w},
                     {-l, -w},
                     {-w, -w},
                     {-w, -l},
                     {w, -l},
                     {w, -w},
                     {l, -w},
                     {l, w}}};
        }
        case CueShape::Hexagon:
            return {RegularPolygon(6, 0.95f, 0)};
        case CueShape::Bar:
            return {{{-1, -0.32f}, {1, -0.32f}, {1, 0.32f}, {-1, 0.32f}}};
        case CueShape::Ring:
            return {};  // built as a band, below
        case CueShape::Swap:
            // One head pointing up on the right, one pointing down on the left.
            return {{{0.12f, 0.05f}, {0.95f, 0.05f}, {0.535f, 0.9f}},
                    {{-0.12f, -0.05f}, {-0.535f, -0.9f}, {-0.95f, -0.05f}}};
        case CueShape::Bolt:
            return {{{-0.15f, 1.0f},
                     {-0.55f, -0.1f},
                     {-0.08f, -0.1f},
                     {-0.3f, -1.0f},
                     {0.55f, 0.2f},
                     {0.08f, 0.2f},
                     {0.35f, 1.0f}}};
        case CueShape::Count:
            break;
    }
    return {};
}

// Twice the signed area of the triangle abc: positive when the path turns left at b, zero when the
// three lie in line. (0,0), (1,0), (0,1) gives 1.
float Cross(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Triangles of a simple polygon by cutting off ears (the outlines are small).
std::vector<uint32_t> Triangulate(const Outline& o, uint32_t base) {
    std::vector<uint32_t> out;
    std::vector<uint32_t> idx;
    for (uint32_t i = 0; i < o.size(); ++i) idx.push_back(i);
    float area = 0;
    for (size_t i = 0; i < o.size(); ++i) area += Cross({0, 0}, o[i], o[(i + 1) % o.size()]);
    // The ear test below needs counter-clockwise corners, and Swap's lower head is listed
    // clockwise (its sum is about -0.71). Only idx is turned round, so the corner numbers still
    // match the vertices ShapeMesh has pushed.
    if (area < 0) std::reverse(idx.begin(), idx.end());
    size_t guard = 0;
    // Each pass removes one corner: the ten-cornered Star loses seven ears, and its last three
    // corners make the eighth triangle after the loop.
    while (idx.size() > 3 && guard++ < 1000) {
        bool cut = false;
        for (size_t i = 0; i < idx.size() && !cut; ++i) {
            const uint32_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i],
                           c = idx[(i + 1) % idx.size()];
            if (Cross(o[a], o[b], o[c]) <= 0) continue;  // a reflex corner
            bool inside = false;
            for (uint32_t p : idx) {
                if (p == a || p == b || p == c) continue;
                if (Cross(o[a], o[b], o[p]) >= 0 && Cross(o[b], o[c], o[p]) >= 0 &&
                    Cross(o[c], o[a], o[p]) >= 0)
                    inside = true;
            }
            if (inside) continue;
            out.insert(out.end(), {base + a, base + b, base + c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        // Another pass over the same corners would find no ear either; the ones left over, more
        // than three, then get no triangles.
        if (!cut) break;
    }
    if (idx.size() == 3) out.insert(out.end(), {base + idx[0], base + idx[1], base + idx[2]});
    return out;
}

// A flat mesh of the shape, `radius` units from its centre to its furthest point.
std::shared_ptr<Mesh> ShapeMesh(CueShape s, float radius) {
    std::vector<Vector3> v;
    std::vector<uint32_t> tris;
    if (s == CueShape::Ring) {
        const int n = 28;
        for (int i = 0; i < n; ++i) {
            const float a = 2 * Mathf::PI * float(i) / float(n);
            v.push_back({0.92f * radius * std::cos(a), 0, 0.92f * radius * std::sin(a)});
            v.push_back({0.52f * radius * std::cos(a), 0, 0.52f * radius * std::sin(a)});
        }
        // Even vertices are on the outer edge, odd ones on the inner, and each step joins four of
        // them into two triangles. At i = 27, j wraps to 0 and closes the band.
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            const uint32_t j = (i + 1) % static_cast<uint32_t>(n);
            tris.insert(tris.end(), {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1});
        }
    } else {
        for (const Outline& o : Outlines(s)) {
            // Triangle indices count from the start of the whole mesh, so a second piece must be
            // shifted: Swap's lower head starts at 3.
            const uint32_t base = static_cast<uint32_t>(v.size());
            for (Vector2 p : o) v.push_back({p.x * radius, 0, p.y * radius});
            const std::vector<uint32_t> t = Triangulate(o, base);
            tris.insert(tris.end(), t.begin(), t.end());
        }
    }
    auto mesh = std::make_shared<Mesh>();
    // Sized here because v is moved from just below, after which its length can't be relied on.
    std::vector<Vector3> normals(v.size(), Vector3::up());
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(tris));
    return mesh;
}

std::shared_ptr<Material> Ink(Color c) {
    auto m = std::make_shared<Material>(c);
    m->name = "CueInk";
    m->lit = false;  // the same contrast in every light
    m->doubleSided = true;
    return m;
}

// Shared by every cue: a dark mark on a white backing a little larger.
const std::shared_ptr<Mesh>& CachedMesh(CueShape s, bool backing) {
    static std::array<std::shared_ptr<Mesh>, 2 * static_cast<size_t>(CueShape::Count)> cache;
    // Two slots per shape, the mark before its backing: Triangle has 2 and 3. CueShape::Count has
    // no slot and must not be passed.
    auto& m = cache[2 * static_cast<size_t>(s) + (backing ? 1 : 0)];
    if (!m) m = ShapeMesh(s, backing ? 0.5f : 0.5f * 0.72f);
    return m;
}

}  // namespace

CueShape PairCue(int n, CueFamily family) {
    static constexpr CueShape kOrder[] = {CueShape::Circle,  CueShape::Triangle, CueShape::Square,
                                          CueShape::Diamond, CueShape::Star,     CueShape::Cross,
                                          CueShape::Hexagon, CueShape::Bar,      CueShape::Ring};
    constexpr int k = static_cast<int>(std::size(kOrder));
    // The family shifts the start: first pairs are Circle for portals, Square for gates, Star for
    // keys. The second modulo keeps negative numbers in range: a sum of -1 becomes 8, Ring.
    n += static_cast<int>(family);
    return kOrder[((n % k) + k) % k];
}

GameObject* AddShapeCue(Transform* parent, CueShape shape, Vector3 localPos, float size) {
    static const auto ink = Ink({0.10f, 0.10f, 0.15f});
    static const auto paper = Ink({0.98f, 0.98f, 1.0f});
    GameObject* holder = GameObject::Create("ShapeCue");
    holder->SetLayer(kLayerEffect);
    holder->transform().SetParent(parent, false);
    holder->transform().SetLocalPosition(localPos);
    GameObject* mark = GameObject::Create("CueMark");
    mark->SetLayer(kLayerEffect);
    mark->transform().SetParent(&holder->transform(), false);
    // The backing's mesh is built at radius 0.5, so this scale brings it to `size`. Height stays
    // at 1, which keeps the mark's 0.004 lift over its backing, needed so the two don't flicker in
    // one plane, the same for every size.
    mark->transform().SetLocalScale({size * 2, 1, size * 2});
    MakePiece(&mark->transform(), "CueBacking", CachedMesh(shape, true), paper, {0, 0, 0});
    MakePiece(&mark->transform(), "CueShape", CachedMesh(shape, false), ink, {0, 0.004f, 0});
    auto* cue = holder->AddComponent<ShapeCue>();
    cue->shape = shape;
    cue->mark = mark;
    // Sets the state once `mark` is known, since an Awake that ran before the assignment would
    // have found nothing to switch.
    mark->SetActive(Accessibility::colourCues());
    return holder;
}

void ShapeCue::Awake() {
    // The callback holds `this`, so OnDestroy must remove it under the same key before the
    // component is gone.
    Accessibility::changed.Add(this, [this] { Apply(); });
    Apply();
}

void ShapeCue::OnDestroy() {
    Accessibility::changed.Remove(this);
}

void ShapeCue::Apply() {
    if (mark) mark->SetActive(Accessibility::colourCues());
}

}  // namespace zem::scenes
