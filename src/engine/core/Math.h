// Engine math values: vectors, quaternions, matrices, colours and the scalar helpers.
// World axes: x right, y up, z forward. Euler angles are degrees, applied z, then x, then y.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zem {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float, not a rounding tolerance: adding it to an ordinary value changes
// nothing. Approximately uses its own limits.
inline constexpr float Epsilon = 1.401298e-45f;

// NaN passes through unchanged because both comparisons fail. lo must not exceed hi.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// The fraction at which v lies between a and b, limited to 0..1. It also works downwards: a = 10,
// b = 0, v = 7.5 gives 0.25. Equal ends return 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Hermite interpolation between from and to, as the conventional engine defines it.
float SmoothStep(float from, float to, float t);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float PingPong(float t, float length);
// Zero counts as positive, so the result is never 0.
inline float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}
// The tolerance grows with the values, 0.001 around 1000, but does not drop below about 9.5e-7, so
// that numbers close to zero can still match.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}
inline int RoundToInt(float f) {
    return static_cast<int>(std::nearbyint(f));
}
// Rounds towards minus infinity, so -1.5 gives -2 where a plain cast would give -1.
inline int FloorToInt(float f) {
    return static_cast<int>(std::floor(f));
}
inline int CeilToInt(float f) {
    return static_cast<int>(std::ceil(f));
}
}  // namespace Mathf

// The eases the game's timed sequences use; each takes t and clamps it to 0..1 first.
namespace Ease {
inline float Linear(float t) {
    return Mathf::Clamp01(t);
}
// Starts fast and slows into the end: halfway through time it has already reached 0.707.
inline float SinOut(float t) {
    return std::sin(Mathf::Clamp01(t) * Mathf::PI * 0.5f);
}
// Starts from rest and is still speeding up at the end; t = 0.5 gives 0.25.
inline float Quad(float t) {
    t = Mathf::Clamp01(t);
    return t * t;
}
// SinOut reversed in time and value, 1 - SinOut(1 - t): a slow start that reaches only 0.293 at
// half time.
inline float CosIn(float t) {
    return 1.0f - std::cos(Mathf::Clamp01(t) * Mathf::PI * 0.5f);
}
// The same curve as Mathf::SmoothStep from 0 to 1, in factored form.
inline float Smoothstep(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
// Both speed and acceleration are zero at the two ends, so it joins still phases more softly than
// Smoothstep. At t = 0.25 it gives about 0.104 against 0.156.
inline float Smootherstep(float t) {
    t = Mathf::Clamp01(t);
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}
}  // namespace Ease

// A plain value that starts at zero; the operators return new values and the compound forms are
// built on them.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Cheaper than magnitude() because it needs no square root; enough for comparing lengths.
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const;
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static float Angle(Vector2 from, Vector2 to);

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Vectors closer than 1e-5 count as equal. Such equality does not chain: a == b and b == c do
    // not guarantee a == c, so it is unsuited to hashing or sorted keys.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(Vector2 o) const { return !(*this == o); }
};
inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

// Used for both points and directions; nothing in the type marks which one a value is, so the
// caller picks the matching matrix function.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Lets flat positions be written with two numbers, placing them at z = 0.
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // The zero vector when the length is at most 1e-5.
    Vector3 normalized() const;
    // Changes the vector in place; a very short one becomes zero, so its old value is lost.
    void Normalize() { *this = normalized(); }
    // Any index other than 0 or 1 reaches z; there is no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the operands sets the sign: right × up gives forward, and up × right gives
    // back.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Multiplies component by component, unlike the operators, which take a single factor.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    static Vector3 Reflect(Vector3 dir, Vector3 normal);
    // Angle in degrees, 0..180.
    static float Angle(Vector3 from, Vector3 to);
    // The angle in degrees, -180..180, negative when the turn from one to the other runs against
    // axis.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Equal when the squared distance is below 1e-10.
    bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(Vector3 o) const { return !(*this == o); }

    std::string ToString() const;
};
inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Homogeneous coordinates: with w = 1 a matrix's translation applies in full, with w = 0 not at
// all.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Drops w without dividing by it; MultiplyPoint does the divide itself.
    constexpr Vector3 xyz() const { return {x, y, z}; }
};

// A rotation, identity by default. Rotating vectors and building matrices assume unit length,
// which the factory functions here produce but the four-value constructor does not enforce. q and
// -q mean the same rotation, and the comparison treats them as equal.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Degrees; q = qY * qX * qZ (z applied first, then x, then y).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    // The axis may have any length, since it is normalised first; a zero axis gives identity.
    static Quaternion AngleAxis(float deg, Vector3 axis);
    // Turns +z onto forward, with up choosing the roll around it. A zero forward gives identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);  // normalised lerp
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // With t outside 0..1 the turn continues past either end at the same rate.
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Goes at most maxDegrees along the shorter way and stops at the target without overshooting.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // For unit quaternions this is the cosine of half the angle between them; a negative value
    // means the two have opposite signs, not that they lie far apart.
    static float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);

    Quaternion normalized() const;
    // Euler angles in degrees, each 0..360.
    Vector3 eulerAngles() const;
    // Gives an angle in 0..180 and a unit axis through the two references.
    void ToAngleAxis(float& deg, Vector3& axis) const;

    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    // Equal when |dot| > 1 - 1e-6.
    bool operator==(Quaternion o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }
    bool operator!=(Quaternion o) const { return !(*this == o); }
};

// Column-major 4x4 matrix (m[col*4+row]), the layout OpenGL takes as is.
struct Matrix4x4 {
    // Starts as identity. The factory functions rely on this and write only the entries that
    // differ, so another default would break them.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 Rotate(Quaternion q);
    // Right-handed GL clip space; the renderer supplies the z flip of the left-handed world.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);

    // Takes the row first although storage runs by column: at(0, 3) is m[12], the x translation.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    // The right operand acts first, so parent * child takes a child-space point to the parent's
    // space.
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};

// Channels are floats with 1 as full intensity. The arithmetic does not clamp them, so sums may
// exceed 1; ToHtmlRGBA clamps when writing.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure yellow: green is 235/255 and blue 4/255, so it does not compare equal to (1, 1, 0).
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    static Color Lerp(Color a, Color b, float t);
    static Color LerpUnclamped(Color a, Color b, float t);
    // 8-bit channels, as a 32-bit colour type stores them.
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // Dividing by 255 rather than 256 makes a full byte exactly 1.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (the leading '#' is required).
    static std::optional<Color> FromHtml(std::string_view html);
    std::string ToHtmlRGBA() const;

    // Alpha is scaled along with the colour, so halving the brightness this way also halves the
    // opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    bool operator==(Color o) const {
        // The tolerance applies per channel and is far below one 8-bit step of about 0.0039, so
        // neighbouring byte colours stay distinct.
        return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f &&
               std::fabs(b - o.b) < 1e-5f && std::fabs(a - o.a) < 1e-5f;
    }
    bool operator!=(Color o) const { return !(*this == o); }
};

// Stored as the minimum corner plus a size; the maximum edges are derived, so moving x or y shifts
// the whole rectangle.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vector2 p) const {
        // The minimum edges are inside and the maximum edges outside: with x = 0 and width 10, 0
        // is in and 10 is not. Rectangles sharing an edge thus never both claim a point, and one
        // of zero width or height contains nothing.
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

struct Ray {
    Vector3 origin;
    Vector3 direction;
    // d is a distance only if direction has unit length, which is not enforced; otherwise it
    // counts multiples of direction. Negative values lie behind the origin.
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

// An axis-aligned box. The default is a single point at the origin, so when building one from
// points, set center to the first before calling Encapsulate, or the origin will be included.
struct Bounds {
    Vector3 center;
    // Half the size on each axis: an extent of 1 gives a box 2 wide. Negative extents would swap
    // min() and max().
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    void Encapsulate(Vector3 p);
};

}  // namespace zem
