/*
 * Draws each icon from a signed distance formula and turns it into a texture on first request.
 * Distance picks the shape and builds it from a few primitives: the minimum of two distances joins
 * shapes, the maximum with a negated one cuts a hole, and subtracting a constant grows a shape and
 * rounds its corners. Texture samples Distance at every pixel centre and caches the result by icon
 * and size, so later calls draw nothing.
 */
#include "flow/InterfaceIcons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

namespace zem::icons {

namespace {

// Half the width of every stroke, in icon units: one weight for the whole set.
constexpr float kStroke = 0.06f;

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Projects `p` onto the line a-b and clamps the foot `h` to the segment, which gives the round
// caps. With a = (0.76, 0.5), b = (0.26, 0.5) and p = (0.5, 0.6), h is 0.52, the foot (0.5, 0.5)
// and the result 0.1 - 0.06 = 0.04. `a` and `b` must differ, or the division is by zero.
float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth = kStroke) {
    const Vector2 pa = p - a, ba = b - a;
    const float h =
        std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
    return Length(pa - ba * h) - halfWidth;
}

// A stroke along the circle about `c` from angle a0 counter-clockwise to a1 (degrees).
float Arc(Vector2 p, Vector2 c, float radius, float a0, float a1, float halfWidth = kStroke) {
    const Vector2 d = p - c;
    // atan2 answers within -180 to 180, so the angle is shifted into [a0, a0 + 360) first, and a1
    // may exceed 360. For an arc from 115 to 415, a point at 30 degrees becomes 390 and is
    // measured to the circle; one at 80 becomes 440 and is measured to the nearer end.
    float ang = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    while (ang < a0) ang += 360;
    while (ang >= a0 + 360) ang -= 360;
    if (ang <= a1) return std::fabs(Length(d) - radius) - halfWidth;
    auto end = [&](float a) {
        const float r = a * Mathf::Deg2Rad;
        return Vector2{c.x + radius * std::cos(r), c.y + radius * std::sin(r)};
    };
    return std::min(Length(p - end(a0)), Length(p - end(a1))) - halfWidth;
}

// Signed distance to a closed polygon (either winding).
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    // Squared distances are compared throughout, so one square root at the end is enough. `v`
    // needs at least one corner, and neighbours must differ.
    float d = (p - v[0]).x * (p - v[0]).x + (p - v[0]).y * (p - v[0]).y;
    float s = 1;
    // `j` trails `i` by one and starts at the last corner, so the closing edge is tested too.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const float h = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        const Vector2 b = w - e * h;
        d = std::min(d, b.x * b.x + b.y * b.y);
        // Each edge that a horizontal ray from `p` crosses flips the sign; an odd number of
        // crossings means inside, whichever way the corners run.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// `half` includes the rounding: the core shrinks by `radius` and grows back. At the centre of a
// tile with half 0.11 and radius 0.05 the result is -0.06 - 0.05 = -0.11.
float Box(Vector2 p, Vector2 centre, Vector2 half, float radius) {
    const Vector2 q{std::fabs(p.x - centre.x) - half.x + radius,
                    std::fabs(p.y - centre.y) - half.y + radius};
    const Vector2 out{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(out) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// An arrowhead: a softened triangle with its tip at `tip`, pointing along `dir`.
float Head(Vector2 p, Vector2 tip, Vector2 dir, float length = 0.17f, float halfBase = 0.14f) {
    // `dir` must have length 1, or the head stretches with it.
    const Vector2 n{-dir.y, dir.x};
    const Vector2 base = tip - dir * length;
    return Polygon(p, {tip, base + n * halfBase, base - n * halfBase}) - 0.015f;
}

float StarShape(Vector2 p) {
    std::vector<Vector2> v;
    const Vector2 c{0.5f, 0.47f};
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between tip and notch, the first pointing
        // straight up.
        const float r = i % 2 == 0 ? 0.40f : 0.18f;
        const float a = (90.0f + 36.0f * i) * Mathf::Deg2Rad;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return Polygon(p, v) - 0.025f;
}

}  // namespace

float Distance(InterfaceIcon icon, Vector2 p) {
    switch (icon) {
        case InterfaceIcon::Back:
            return std::min({Segment(p, {0.76f, 0.5f}, {0.26f, 0.5f}),
                             Segment(p, {0.26f, 0.5f}, {0.47f, 0.71f}),
                             Segment(p, {0.26f, 0.5f}, {0.47f, 0.29f})});
        case InterfaceIcon::Restart: {
            // Round from the top left, anticlockwise, ending at the top right; the head carries
            // on along the circle into the gap.
            const Vector2 c{0.5f, 0.48f};
            const float r = 0.25f, endA = 65.0f * Mathf::Deg2Rad;
            const Vector2 end{c.x + r * std::cos(endA), c.y + r * std::sin(endA)};
            // The head's base lies 0.17 - 0.13 = 0.04 behind the 65 degree point, about 9 degrees
            // on this radius, so it covers the stroke's end at 55.
            const Vector2 tangent{-std::sin(endA), std::cos(endA)};
            return std::min(Arc(p, c, r, 115, 360 + 55), Head(p, end + tangent * 0.13f, tangent));
        }
        case InterfaceIcon::Undo:
            return std::min({Segment(p, {0.62f, 0.66f}, {0.36f, 0.66f}),
                             Head(p, {0.19f, 0.66f}, {-1, 0}),
                             Arc(p, {0.62f, 0.48f}, 0.18f, -90, 90),
                             Segment(p, {0.62f, 0.30f}, {0.36f, 0.30f})});
        case InterfaceIcon::Settings: {
            const Vector2 c{0.5f, 0.5f};
            float d = Length(p - c) - 0.24f;
            for (int i = 0; i < 8; ++i) {
                const float a = i * 45.0f * Mathf::Deg2Rad;
                // The tooth's frame: x along the radius.
                const Vector2 q{(p.x - c.x) * std::cos(a) + (p.y - c.y) * std::sin(a),
                                -(p.x - c.x) * std::sin(a) + (p.y - c.y) * std::cos(a)};
                d = std::min(d, Box(q, {0.29f, 0}, {0.07f, 0.065f}, 0.025f));
            }
            // The hole is cut after the teeth are joined.
            return std::max(d, -(Length(p - c) - 0.095f));
        }
        case InterfaceIcon::Next:
            return Polygon(p, {{0.37f, 0.27f}, {0.37f, 0.73f}, {0.75f, 0.5f}}) - 0.04f;
        case InterfaceIcon::LevelList: {
            float d = 1;
            for (float x : {0.355f, 0.645f})
                for (float y : {0.355f, 0.645f})
                    d = std::min(d, Box(p, {x, y}, {0.11f, 0.11f}, 0.05f));
            return d;
        }
        case InterfaceIcon::Close:
            return std::min(Segment(p, {0.31f, 0.31f}, {0.69f, 0.69f}),
                            Segment(p, {0.31f, 0.69f}, {0.69f, 0.31f}));
        case InterfaceIcon::Star:
            return StarShape(p);
        case InterfaceIcon::StarSlot:
            // Zero at the star's edge and again 0.04 inside it, so the outline keeps the filled
            // star's outer contour.
            return std::fabs(StarShape(p) + 0.02f) - 0.02f;
        case InterfaceIcon::Hint:
            // The bulb open at its neck, and the two rings of its base.
            return std::min({Arc(p, {0.5f, 0.6f}, 0.2f, -45, 225),
                             Segment(p, {0.42f, 0.34f}, {0.58f, 0.34f}),
                             Segment(p, {0.44f, 0.22f}, {0.56f, 0.22f})});
    }
    return 1;
}

std::shared_ptr<Texture2D> Texture(InterfaceIcon icon, int size) {
    static std::map<std::pair<InterfaceIcon, int>, std::shared_ptr<Texture2D>> cache;
    auto& slot = cache[{icon, size}];
    if (slot) return slot;
    // White with the coverage as alpha: one byte a pixel.
    slot = std::make_shared<Texture2D>(size, size, TextureFormat::Alpha8);
    uint8_t* px = slot->EditPixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows are top-down; icon units have y up.
            const Vector2 p{(x + 0.5f) / size, 1.0f - (y + 0.5f) / size};
            // Distance times `size` is in pixels, and the edge is blended over one pixel. At size
            // 160 a distance of 0.001 is 0.16 pixels, cover 0.34, byte 87.
            const float cover = std::clamp(0.5f - Distance(icon, p) * size, 0.0f, 1.0f);
            px[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(std::lround(cover * 255));
        }
    return slot;
}

}  // namespace zem::icons
