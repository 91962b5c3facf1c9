/*
 * Implements the larger scalar, vector, quaternion, matrix and colour operations on plain values,
 * with no state shared between calls. Rotations are built from an axis and half angle or from
 * three basis vectors, combined by multiplication, and turned into matrices for transforming
 * points. The interpolations come in pairs, where the clamped form limits t to 0..1 and hands over
 * to the unclamped one. Degenerate input, such as a zero-length vector or a singular matrix,
 * mostly gets a neutral result like zero or identity instead of an error, so callers that care
 * must test for it themselves.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cstdio>

namespace zem {

namespace Mathf {
// The cubic 3t² - 2t³ has zero slope at both ends. From 0 to 10 at t = 0.25 the weight is 0.15625,
// giving 1.5625.
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// Returns target itself once it is within reach, so repeated calls settle exactly: from 2 to 10 in
// steps of 3 gives 5, 8, 10. A negative maxDelta moves away from the target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
float Repeat(float t, float length) {
    // floor, unlike fmod, wraps negatives upwards: t = -30 with length 360 gives 330. The clamp
    // absorbs rounding at the edges. length must be above zero, as zero yields NaN.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Signed shortest turn: 350 to 10 gives 20, and 10 to 350 wraps to 340 and then becomes -20. An
// exact half turn stays +180.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float LerpAngle(float a, float b, float t) {
    // The sum is not wrapped: halfway from 350 to 10 reads 360, not 0.
    return a + DeltaAngle(a, b) * Clamp01(t);
}
// A triangle wave of period 2 * length. With length 3, t = 4 is one past the peak and gives 3 - 1
// = 2.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
}  // namespace Mathf

Vector2 Vector2::normalized() const {
    float m = magnitude();
    // Very short vectors have no reliable direction and become zero instead of being divided by a
    // tiny length.
    return m > 1e-5f ? *this / m : zero();
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    // One square root of the product gives |from| * |to| without computing two lengths.
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
// Turns the direction at constant angular speed and blends the length separately. From (1,0,0) to
// (0,3,0) at t = 0.5 the result points at 45 degrees with length 2.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of nb perpendicular to na, which together with na spans the plane of the turn.
    Vector3 rel = (nb - na * dot).normalized();
    // Parallel or opposite directions define no such plane, so a straight blend is used; between
    // opposite vectors it passes through or near zero.
    if (rel == zero()) return Lerp(a, b, t);
    return (na * std::cos(theta) + rel * std::sin(theta)) * Mathf::LerpUnclamped(ma, mb, t);
}
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // The separate zero test guards the division below when maxDistanceDelta is negative.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}
Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float sq = n.sqrMagnitude();
    if (sq < 1.1920929e-7f) return zero();
    // Dividing by the squared length means n need not be a unit vector: (3,4,0) onto (2,0,0) gives
    // 6 / 4 * 2 = 3 along x.
    return n * (Dot(v, n) / sq);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) {
    // A near-zero n projects to zero, so v then comes back unchanged.
    return v - Project(v, n);
}
// n must have unit length. (1,-1,0) against (0,1,0) has dot -1 and becomes (1,1,0).
Vector3 Vector3::Reflect(Vector3 dir, Vector3 n) {
    return dir - n * (2.0f * Dot(dir, n));
}
float Vector3::Angle(Vector3 from, Vector3 to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    // Only the side of axis on which the cross product lies matters, not the axis length. From
    // forward to right about up is +90.
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}
std::string Vector3::ToString() const {
    char buf[96];
    // snprintf cuts off text that exceeds the buffer and still terminates it, so huge values
    // shorten the output.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
    return buf;
}

void Bounds::Encapsulate(Vector3 p) {
    // Works on corners, then converts back to centre and half size. Centre 0 and extent 1 on x,
    // extended to 3, spans -1..3: centre 1, extent 2.
    Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// ---------------------------------------------------------------- Quaternion

static Quaternion AxisQuat(Vector3 axis, float rad) {
    // A quaternion stores half the angle, and axis must already be a unit vector. 90 degrees about
    // up gives (0, 0.7071, 0, 0.7071).
    float s = std::sin(rad * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(rad * 0.5f)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AxisQuat(Vector3::right(), xDeg * Mathf::Deg2Rad);
    Quaternion qy = AxisQuat(Vector3::up(), yDeg * Mathf::Deg2Rad);
    Quaternion qz = AxisQuat(Vector3::forward(), zDeg * Mathf::Deg2Rad);
    // The rightmost factor acts first. eulerAngles() extracts angles for this same order, so the
    // two must change together.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    return AxisQuat(n, deg * Mathf::Deg2Rad);
}

// Expects perpendicular unit columns forming a right-handed set (determinant +1). Each branch
// first recovers a component that is safely away from zero, then divides by s, four times that
// component, to get the other three.
static Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
    // Columns x, y, z of the rotation matrix.
    float m00 = x.x, m01 = y.x, m02 = z.x;
    float m10 = x.y, m11 = y.y, m12 = z.y;
    float m20 = x.z, m21 = y.z, m22 = z.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // A positive trace means w is large enough to divide by. A half turn about y has trace -1 and
    // w = 0, so it goes to the m11 branch, where s = 4 and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z == Vector3::zero()) return identity();
    Vector3 x = Vector3::Cross(up, z).normalized();
    if (x == Vector3::zero()) {
        // forward parallel to up: rotate from +z onto forward directly.
        return FromToRotation(Vector3::forward(), z);
    }
    // z and x are perpendicular unit vectors, so y has unit length already. The up passed in only
    // fixes the roll and need not be perpendicular to forward.
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    // A zero-length input gives d = 0 and a zero cross product, so it falls through to the last
    // line and also ends as identity.
    if (d > 1.0f - 1e-6f) return identity();
    // Opposite directions need a half turn, and their cross product gives no axis. Any
    // perpendicular will do; right × a vanishes when a lies along x, so up is tried instead.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AxisQuat(axis.normalized(), Mathf::PI);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Since sin θ = 2 sin(θ/2) cos(θ/2) and 1 + cos θ = 2 cos²(θ/2), this is the half-angle
    // quaternion times a common factor that normalising removes. Right to up gives (0,0,1,1) / √2,
    // 90 degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
    // Dividing the conjugate by the squared length makes the inverse right for quaternions that
    // are not unit length too.
    float n = Dot(q, q);
    if (n <= 0.0f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(Dot(*this, *this));
    if (n < 1.1920929e-7f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // q and -q are the same rotation; flipping b on a negative dot makes the blend take the
    // shorter way round.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                 a.w + (b.w - a.w) * t};
    return r.normalized();
}
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below roughly 3.6 degrees of rotation sin(theta) gets too small to divide by accurately, and
    // a normalised straight blend is practically the same.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .normalized();
}
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // The dot is the cosine of half the angle, hence the doubling. Differences under about 0.16
    // degrees read as 0, because acos magnifies rounding near 1.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on the target. Otherwise the step is a fraction of
    // the turn: 30 of 90 degrees is t = 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

// The product rotates by o first and then by this one; swapping the operands changes the result.
Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Valid only for a unit quaternion, as there is no normalising here.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2 q×(q×v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

static float Wrap360(float deg) {
    // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;  // -0.00001 would otherwise read as 359.99999
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix formulas below hold only for unit length.
    Quaternion q = normalized();
    // Rotation matrix entries of R = Ry * Rx * Rz.
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    // In this order m12 equals -sin(x). The clamp keeps rounding from giving asin a value out of
    // range.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // With x near ±90 degrees, y and z turn about the same axis and cannot be told apart. z is
        // fixed at 0 and y takes the whole turn, which preserves the rotation but not the angles
        // that built it.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    // asin yields -90..90, so x comes out in 0..90 or 270..360: -30 reads as 330.
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg),
            Wrap360(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& deg, Vector3& axis) const {
    Quaternion q = normalized();
    // Choosing the form with w >= 0 keeps the reported angle within 0..180.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    deg = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
    // s is the sine of the half angle. With almost no rotation the axis is undefined, and right
    // stands in so that callers still get a unit vector.
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

// ---------------------------------------------------------------- Matrix4x4

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    // A new matrix starts as identity, so only the differing entries are set; 12 to 14 are the
    // last column.
    Matrix4x4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}
Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}
// Needs a unit quaternion; any other length distorts the result.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    Matrix4x4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.at(0, 0) = 1 - 2 * (yy + zz);
    r.at(0, 1) = 2 * (xy - wz);
    r.at(0, 2) = 2 * (xz + wy);
    r.at(1, 0) = 2 * (xy + wz);
    r.at(1, 1) = 1 - 2 * (xx + zz);
    r.at(1, 2) = 2 * (yz - wx);
    r.at(2, 0) = 2 * (xz - wy);
    r.at(2, 1) = 2 * (yz + wx);
    r.at(2, 2) = 1 - 2 * (xx + yy);
    return r;
}
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    // Scaling the columns equals multiplying by a scale matrix on the right, so the result is T *
    // R * S without two full products: a point is scaled, rotated, then moved.
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}
Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Matrix4x4 r;
    float t = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    r.m[0] = t / aspect;
    r.m[5] = t;
    r.m[10] = (f + n) / (n - f);
    // Makes clip w equal to -z, so the camera looks down -z. With n = 1 and f = 3, z = -1 ends at
    // depth -1 and z = -3 at +1 after the divide.
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * f * n / (n - f);
    // The identity's 1 must be cleared here, or it would be added to the divisor.
    r.m[15] = 0.0f;
    return r;
}
Matrix4x4 Matrix4x4::Ortho(float l, float rr, float b, float t, float n, float f) {
    Matrix4x4 r;
    // Maps each range to -1..1 and leaves w at 1. For 0..800 the factor is 0.0025 and the offset
    // -1, so 800 lands on 1.
    r.m[0] = 2.0f / (rr - l);
    r.m[5] = 2.0f / (t - b);
    r.m[10] = -2.0f / (f - n);
    r.m[12] = -(rr + l) / (rr - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}
Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Vector3 f = (target - eye).normalized();
    Vector3 s = Vector3::Cross(f, up).normalized();
    // Recomputed from s and f, so the up passed in need not be perpendicular to the view, but it
    // must not be parallel to it.
    Vector3 u = Vector3::Cross(s, f);
    Matrix4x4 r;
    r.at(0, 0) = s.x;
    r.at(0, 1) = s.y;
    r.at(0, 2) = s.z;
    r.at(1, 0) = u.x;
    r.at(1, 1) = u.y;
    r.at(1, 2) = u.z;
    r.at(2, 0) = -f.x;
    r.at(2, 1) = -f.y;
    r.at(2, 2) = -f.z;
    // The offsets are the eye position measured along each view axis, negated, which puts the eye
    // at the origin.
    r.at(0, 3) = -Vector3::Dot(s, eye);
    r.at(1, 3) = -Vector3::Dot(u, eye);
    r.at(2, 3) = Vector3::Dot(f, eye);
    return r;
}
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
            r.at(rr, c) = s;
        }
    return r;
}
Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // A w of zero has no finite point; the undivided coordinates are returned instead.
    if (r.w != 0.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return r.xyz();
}
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    // Skips the bottom row and the divide, so it suits matrices whose last row is 0, 0, 0, 1, such
    // as those from TRS.
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // Leaves out the translation column, as directions do not move; scale still applies, so
    // lengths can change.
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}
Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
    return r;
}
Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion (column-major storage, same as the GLU reference).
    const float* a = m;
    // Holds the transposed cofactors, undivided until the determinant is known from them.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A singular matrix yields identity. The limit is absolute: a uniform scale of 1e-7 has
    // determinant 1e-21 and already counts as singular.
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

// ---------------------------------------------------------------- Color

Color Color::LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Color Color::Lerp(Color a, Color b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> Color::FromHtml(std::string_view s) {
    if (s.empty() || s[0] != '#') return std::nullopt;
    s.remove_prefix(1);
    // Every digit is checked before decoding, so the lambdas below never see HexDigit's -1.
    for (char c : s)
        if (HexDigit(c) < 0) return std::nullopt;
    auto byteAt = [&](size_t i) { return HexDigit(s[i]) * 16 + HexDigit(s[i + 1]); };
    // Multiplying by 17 doubles the digit, as the short form means: 8 becomes 0x88 = 136 and F
    // becomes 255.
    auto nibbleAt = [&](size_t i) { return HexDigit(s[i]) * 17; };
    switch (s.size()) {
        case 3:
            return FromBytes(nibbleAt(0), nibbleAt(1), nibbleAt(2));
        case 4:
            return FromBytes(nibbleAt(0), nibbleAt(1), nibbleAt(2), nibbleAt(3));
        case 6:
            return FromBytes(byteAt(0), byteAt(2), byteAt(4));
        case 8:
            return FromBytes(byteAt(0), byteAt(2), byteAt(4), byteAt(6));
        default:
            return std::nullopt;
    }
}

std::string Color::ToHtmlRGBA() const {
    // Clamps first so that each channel fits two digits; 0.5 gives 127.5, which rounds to 128 and
    // prints as 80.
    auto b = [](float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255.0f)); };
    char buf[16];
    // The lambda b hides the blue member, hence this->b. No leading '#' is written, so one must be
    // added before FromHtml accepts the text.
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", b(r), b(g), b(this->b), b(a));
    return buf;
}

}  // namespace zem
