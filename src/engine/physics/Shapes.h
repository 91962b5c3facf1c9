// Exact geometry of the two collider shapes, used by ray casts, sphere sweeps, overlap queries
// and trigger overlaps. Bullet's broadphase only finds candidates; the answers come from here,
// so a hit point on a box face is exact rather than the result of an iterative convex cast.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace zem::phys {

enum class ShapeKind : uint8_t { Box, Sphere };

// Shapes that only touch do not overlap: they must interpenetrate by more than this. A board of
// unit cubes at pitch 1 would otherwise report every neighbour of every field.
inline constexpr float kTouchSlop = 1e-4f;

// A collider's shape in its object's local space, before the object's scale.
struct LocalShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};  // box
    float radius = 0.5f;    // sphere
};

// A collider's shape placed in the world: scale applied, axes of unit length.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;
    Quaternion rotation;
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 half;      // box half extents
    float radius = 0;  // sphere
    Vector3 aabbMin, aabbMax;

    // Recomputes the axes and the world bounds after center/rotation changed.
    void UpdateDerived();
    Vector3 ToLocal(Vector3 p) const;  // box frame, relative to center
    Vector3 FromLocal(Vector3 p) const;
    float volume() const;
};

// Places a local shape with a transform's world position, rotation and lossy scale, the way the
// conventional engine does: box sizes scale per axis, a sphere's radius by the largest axis.
WorldShape PlaceShape(const LocalShape& s, Vector3 position, Quaternion rotation, Vector3 scale);

// Ray against a shape; `dir` has unit length. A ray that starts inside a shape does not hit it.
bool RayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& distance,
              Vector3& normal);

enum class SweepResult { Miss, Hit, StartsInside };
// A sphere of `radius` swept from `origin` along unit `dir`. `point` and `normal` describe the
// first touch (normal pointing from the shape towards the sphere's centre).
SweepResult SweepSphere(const WorldShape& s, Vector3 origin, float radius, Vector3 dir,
                        float maxDistance, float& distance, Vector3& point, Vector3& normal);

// The point of the shape nearest to `p` (`p` itself when inside).
Vector3 ClosestPoint(const WorldShape& s, Vector3 p);
bool OverlapsSphere(const WorldShape& s, Vector3 center, float radius);
bool Overlap(const WorldShape& a, const WorldShape& b);

inline bool AabbOverlap(const WorldShape& a, const WorldShape& b) {
    return a.aabbMin.x <= b.aabbMax.x && a.aabbMax.x >= b.aabbMin.x && a.aabbMin.y <= b.aabbMax.y &&
           a.aabbMax.y >= b.aabbMin.y && a.aabbMin.z <= b.aabbMax.z && a.aabbMax.z >= b.aabbMin.z;
}

}  // namespace zem::phys
