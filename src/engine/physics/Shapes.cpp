/*
 * Answers ray, sweep, nearest-point and overlap queries on spheres and oriented boxes with
 * closed-form arithmetic. PlaceShape turns a LocalShape and a transform into a WorldShape, and
 * UpdateDerived fills in its unit axes and world bounds. Queries on a single box use ToLocal to
 * work in a frame where the box is simply [-half, half], then carry the answer back along the
 * axes; OverlapBoxes compares the two sets of axes directly. Code that edits a WorldShape's
 * centre, rotation or dimensions must call UpdateDerived before its axes or bounds are read again.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace zem::phys {

namespace {

// Compared with a direction component in RaySlabs but with a squared length in RayCapsule, where
// it stands for a perpendicular part of about 1e-6.
constexpr float kParallel = 1e-12f;

float MaxAbs(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// First t >= 0 at which a ray from outside enters the sphere (c, r).
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    // Solves t^2 + 2bt + cc = 0, which assumes d has unit length. From 5 units away, aimed at the
    // centre with r = 1: b = -5, cc = 24, disc = 1, so t = 4.
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = Vector3::Dot(m, m) - r * r;
    // Outside and heading away, so the square root can be skipped.
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // Takes the nearer root; it is negative when the origin is inside, which makes the call return
    // false.
    t = -b - std::sqrt(disc);
    return t >= 0;
}

// Slab test against the box [-h, h] in its own frame. Reports the entry distance and the axis
// (with sign) through which the ray enters; `inside` when the origin is in the box.
bool RaySlabs(Vector3 p, Vector3 d, Vector3 h, float& tEnter, float& tExit, int& axis,
              float& sign) {
    tEnter = -INFINITY;
    tExit = INFINITY;
    axis = -1;
    sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Dividing by a near-zero component is avoided: a ray parallel to this slab misses unless
        // it starts between the faces. If all three axes are skipped, axis stays -1, which
        // RayShape checks for.
        if (std::fabs(d[i]) < kParallel) {
            if (p[i] < -h[i] || p[i] > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h[i] - p[i]) * inv;
        float t2 = (h[i] - p[i]) * inv;
        float s = -1.0f;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        // The ray is in the box only once it is in all three slabs, so the latest entry and the
        // earliest exit count. tEnter ends up negative when the origin is inside or the box is
        // behind.
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    return true;
}

// First t >= 0 at which a ray from outside meets the capsule around segment a-b.
bool RayCapsule(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r, float& tOut) {
    bool found = false;
    float best = INFINITY;
    Vector3 axis = b - a;
    float len = axis.magnitude();
    if (len > 1e-9f) {
        Vector3 n = axis / len;
        Vector3 m = o - a;
        float md = Vector3::Dot(m, n), nd = Vector3::Dot(d, n);
        // Removing the parts along the capsule's axis reduces the side wall to a circle test in
        // the perpendicular plane.
        Vector3 mm = m - n * md, dd = d - n * nd;
        float qa = Vector3::Dot(dd, dd);
        // A ray running along the axis cannot enter through the side wall, so only the end spheres
        // are tried.
        if (qa > kParallel) {
            float qb = Vector3::Dot(mm, dd);
            float qc = Vector3::Dot(mm, mm) - r * r;
            float disc = qb * qb - qa * qc;
            if (disc >= 0) {
                float t = (-qb - std::sqrt(disc)) / qa;
                // s is the hit's position along the segment; outside [0, len] the infinite
                // cylinder was hit beyond the capsule's ends, which the spheres below cover.
                float s = md + t * nd;
                if (t >= 0 && s >= 0 && s <= len) {
                    best = t;
                    found = true;
                }
            }
        }
    }
    float t;
    if (RaySphere(o, d, a, r, t) && t < best) {
        best = t;
        found = true;
    }
    if (RaySphere(o, d, b, r, t) && t < best) {
        best = t;
        found = true;
    }
    tOut = best;
    return found;
}

Vector3 ClampToBox(Vector3 p, Vector3 h) {
    return {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
}

// Separating-axis test: the boxes are apart if their projections are disjoint on one of a's face
// normals, b's face normals or the nine edge cross products. Unit cubes one apart give |T| = 1
// against roughly 0.9999, so they do not overlap.
bool OverlapBoxes(const WorldShape& a, const WorldShape& b) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
            // The small padding keeps rounding on nearly parallel axes from producing a false
            // separation.
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    Vector3 tw = b.center - a.center;
    float T[3] = {Vector3::Dot(tw, a.axis[0]), Vector3::Dot(tw, a.axis[1]),
                  Vector3::Dot(tw, a.axis[2])};
    const Vector3& ha = a.half;
    const Vector3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        float rb = hb.x * AbsR[i][0] + hb.y * AbsR[i][1] + hb.z * AbsR[i][2];
        if (std::fabs(T[i]) > ha[i] + rb - kTouchSlop) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha.x * AbsR[0][j] + ha.y * AbsR[1][j] + ha.z * AbsR[2][j];
        float proj = std::fabs(T[0] * R[0][j] + T[1] * R[1][j] + T[2] * R[2][j]);
        if (proj > ra + hb[j] - kTouchSlop) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Length of the cross product of the two unit edges. The projections below are not
            // divided by it, so the slop is multiplied by it instead.
            float len = std::sqrt(std::max(0.0f, 1.0f - R[i][j] * R[i][j]));
            if (len < 1e-3f) continue;  // parallel edges: the face axes decide
            float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            float proj = std::fabs(T[i2] * R[i1][j] - T[i1] * R[i2][j]);
            if (proj > ra + rb - kTouchSlop * len) return false;
        }
    }
    return true;
}

}  // namespace

// Expects a unit quaternion; otherwise the axes are not orthonormal and ToLocal no longer inverts
// FromLocal.
void WorldShape::UpdateDerived() {
    // The rotation matrix's columns, straight from the quaternion (the shape is synced for
    // every moved collider, so this is on the hot path).
    const Quaternion& q = rotation;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    axis[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    axis[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    axis[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
    Vector3 ext;
    if (kind == ShapeKind::Sphere) {
        ext = {radius, radius, radius};
    } else {
        // Each world extent sums the half edges projected on that world axis. Half extents of 1
        // turned 45 degrees about z give about 1.414 in x and y and 1 in z.
        for (int i = 0; i < 3; ++i)
            ext[i] = std::fabs(axis[0][i]) * half.x + std::fabs(axis[1][i]) * half.y +
                     std::fabs(axis[2][i]) * half.z;
    }
    aabbMin = center - ext;
    aabbMax = center + ext;
}

Vector3 WorldShape::ToLocal(Vector3 p) const {
    Vector3 d = p - center;
    return {Vector3::Dot(d, axis[0]), Vector3::Dot(d, axis[1]), Vector3::Dot(d, axis[2])};
}

Vector3 WorldShape::FromLocal(Vector3 p) const {
    return center + axis[0] * p.x + axis[1] * p.y + axis[2] * p.z;
}

float WorldShape::volume() const {
    if (kind == ShapeKind::Sphere) return 4.0f / 3.0f * Mathf::PI * radius * radius * radius;
    return 8.0f * half.x * half.y * half.z;
}

// Absolute values keep extents non-negative under mirrored scales: a unit box scaled by (2, 1, -4)
// gets half extents (1, 0.5, 2), and a sphere of radius 0.5 scaled by (1, -3, 2) gets radius 1.5.
WorldShape PlaceShape(const LocalShape& s, Vector3 position, Quaternion rotation, Vector3 scale) {
    WorldShape w;
    w.kind = s.kind;
    w.rotation = rotation;
    // An unshifted shape skips the quaternion rotation.
    bool centred = s.center.x == 0 && s.center.y == 0 && s.center.z == 0;
    w.center = centred ? position : position + rotation * Vector3::Scale(s.center, scale);
    if (s.kind == ShapeKind::Sphere) {
        w.radius = std::fabs(s.radius) * MaxAbs(scale);
    } else {
        Vector3 sz = Vector3::Scale(s.size, scale);
        w.half = {std::fabs(sz.x) * 0.5f, std::fabs(sz.y) * 0.5f, std::fabs(sz.z) * 0.5f};
    }
    w.UpdateDerived();
    return w;
}

// distance and normal are written only on a hit.
bool RayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance,
              Vector3& normal) {
    if (s.kind == ShapeKind::Sphere) {
        float t;
        if (!RaySphere(origin, dir, s.center, s.radius, t) || t > maxDistance) return false;
        // A ray starting inside reports t < 0 and was rejected above.
        distance = t;
        Vector3 n = origin + dir * t - s.center;
        // A sphere of zero radius has no surface direction, so the normal faces back along the
        // ray.
        normal = s.radius > 0 ? n / s.radius : -dir;
        return true;
    }
    // The change of frame keeps lengths, so the distance found locally is also the world distance.
    Vector3 p = s.ToLocal(origin);
    Vector3 d = {Vector3::Dot(dir, s.axis[0]), Vector3::Dot(dir, s.axis[1]),
                 Vector3::Dot(dir, s.axis[2])};
    float tEnter, tExit, sign;
    int axis;
    if (!RaySlabs(p, d, s.half, tEnter, tExit, axis, sign)) return false;
    if (axis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
    distance = tEnter;
    normal = s.axis[axis] * sign;
    return true;
}

SweepResult SweepSphere(const WorldShape& s, Vector3 origin, float radius, Vector3 dir,
                        float maxDistance, float& distance, Vector3& point, Vector3& normal) {
    // Shortened by the slop so that a sphere merely resting against the box is not reported as
    // StartsInside.
    float inner = std::max(0.0f, radius - kTouchSlop);
    if (s.kind == ShapeKind::Sphere) {
        float sum = radius + s.radius;
        Vector3 m = origin - s.center;
        float reach = std::max(0.0f, sum - kTouchSlop);
        if (m.sqrMagnitude() < reach * reach) return SweepResult::StartsInside;
        float t;
        // Sweeping one sphere against another equals casting a ray at a sphere whose radius is the
        // sum of both.
        if (!RaySphere(origin, dir, s.center, sum, t) || t > maxDistance) return SweepResult::Miss;
        Vector3 c = origin + dir * t;
        Vector3 n = (c - s.center).normalized();
        if (n == Vector3::zero()) n = -dir;
        distance = t;
        normal = n;
        point = s.center + n * s.radius;
        return SweepResult::Hit;
    }
    Vector3 p = s.ToLocal(origin);
    Vector3 h = s.half;
    Vector3 q0 = ClampToBox(p, h);
    // The second test catches a centre within the box even when inner is 0.
    if ((p - q0).sqrMagnitude() < inner * inner || p == q0) return SweepResult::StartsInside;
    Vector3 d = {Vector3::Dot(dir, s.axis[0]), Vector3::Dot(dir, s.axis[1]),
                 Vector3::Dot(dir, s.axis[2])};
    // The swept sphere hits the box when its centre ray hits the box rounded by `radius`. Enter
    // the box grown by `radius` first; where the entry point lies tells which part of the
    // rounded box (face slab, edge capsule or corner) is really met.
    Vector3 e = h + Vector3{radius, radius, radius};
    float tEnter, tExit, sign;
    int axis;
    if (!RaySlabs(p, d, e, tEnter, tExit, axis, sign) || tExit < 0) return SweepResult::Miss;
    // The origin may already be inside the grown box without touching the rounded one, for
    // instance near a corner; the search then starts at 0.
    tEnter = std::max(tEnter, 0.0f);
    if (tEnter > maxDistance) return SweepResult::Miss;
    Vector3 q = p + d * tEnter;
    int outside[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        // With h = (1, 1, 1) and radius 0.5, entering at (1.5, 1.2, 0) gives (1, 1, 0) and a count
        // of 2, so the edge from (1, 1, -1) to (1, 1, 1) is tested. With a count of 1 the flat
        // face is met and tEnter stands.
        outside[i] = q[i] < -h[i] ? -1 : (q[i] > h[i] ? 1 : 0);
        if (outside[i]) ++count;
    }
    float t = tEnter;
    if (count >= 2) {
        float best = INFINITY;
        bool found = false;
        auto tryEdge = [&](int free) {
            Vector3 a, b;
            for (int i = 0; i < 3; ++i) {
                float c = outside[i] ? outside[i] * h[i] : 0.0f;
                a[i] = b[i] = c;
            }
            a[free] = -h[free];
            b[free] = h[free];
            if (count == 3) {  // edge from the corner along `free`
                a[free] = outside[free] * h[free];
                b[free] = -outside[free] * h[free];
            }
            float te;
            if (RayCapsule(p, d, a, b, radius, te) && te < best) {
                best = te;
                found = true;
            }
        };
        // Two outside axes leave one free axis and so one edge; a corner tries the three edges
        // that meet there and keeps the nearest hit.
        for (int i = 0; i < 3; ++i)
            if (count == 3 || !outside[i]) tryEdge(i);
        // The ray crossed the grown box's square corner but passed by the rounded one.
        if (!found || best > maxDistance) return SweepResult::Miss;
        t = best;
    }
    Vector3 c = p + d * t;
    Vector3 cp = ClampToBox(c, h);
    Vector3 n = c - cp;
    float len = n.magnitude();
    // With a radius near zero the centre lies on the surface and gives no direction, so the normal
    // opposes the motion.
    Vector3 nLocal = len > 1e-6f ? n / len : -d;
    distance = t;
    point = s.FromLocal(cp);
    normal = s.axis[0] * nLocal.x + s.axis[1] * nLocal.y + s.axis[2] * nLocal.z;
    return SweepResult::Hit;
}

Vector3 ClosestPoint(const WorldShape& s, Vector3 p) {
    if (s.kind == ShapeKind::Sphere) {
        Vector3 d = p - s.center;
        float m = d.magnitude();
        if (m <= s.radius) return p;
        // m exceeds the radius here, so for a non-negative radius the division is never by zero.
        return s.center + d * (s.radius / m);
    }
    return s.FromLocal(ClampToBox(s.ToLocal(p), s.half));
}

bool OverlapsSphere(const WorldShape& s, Vector3 center, float radius) {
    float reach;
    float d2;
    if (s.kind == ShapeKind::Sphere) {
        reach = radius + s.radius - kTouchSlop;
        d2 = (center - s.center).sqrMagnitude();
    } else {
        reach = radius - kTouchSlop;
        Vector3 p = s.ToLocal(center);
        Vector3 q = ClampToBox(p, s.half);
        // The squared distance would be 0 here, and reach is not positive for a tiny radius, so
        // the depth below the nearest face is used instead.
        if (p == q) {
            // Centre inside: overlapping unless the box is thinner than the slop.
            float depth = std::min(
                {s.half.x - std::fabs(p.x), s.half.y - std::fabs(p.y), s.half.z - std::fabs(p.z)});
            return depth + radius > kTouchSlop;
        }
        d2 = (p - q).sqrMagnitude();
    }
    // Without the sign check, squaring a negative reach could report an overlap.
    return reach > 0 && d2 < reach * reach;
}

// If either shape is a sphere it becomes the probe against the other, so only box pairs need the
// separating-axis test.
bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Sphere) return OverlapsSphere(b, a.center, a.radius);
    if (b.kind == ShapeKind::Sphere) return OverlapsSphere(a, b.center, b.radius);
    return OverlapBoxes(a, b);
}

}  // namespace zem::phys
