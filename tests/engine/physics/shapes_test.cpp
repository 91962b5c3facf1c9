// Exact shape geometry: the answers ray casts, sweeps and trigger overlaps are built on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Shapes.h"

using namespace zem;
using namespace zem::phys;

namespace {

// Tests the shape functions on their own, with no engine or components. UnitBox and Ball build a
// LocalShape and pass it through PlaceShape, and the resulting WorldShape goes to RayShape,
// SweepSphere or Overlap. Tables of cases compare the answers with distances, points and normals
// worked out by hand, and SCOPED_TRACE names the case that fails.
WorldShape UnitBox(Vector3 pos = {}, Quaternion rot = {}) {
    LocalShape s;
    // A LocalShape left at its defaults is a box of size one, so the faces lie 0.5 from pos.
    return PlaceShape(s, pos, rot, Vector3::one());
}

WorldShape Ball(Vector3 pos, float r) {
    LocalShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = r;
    return PlaceShape(s, pos, {}, Vector3::one());
}

// The tolerance applies to each axis on its own, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(ShapesTest, RayAgainstBoxesAndSpheres) {
    const Quaternion yaw45 = Quaternion::Euler(0, 45, 0);
    struct Case {
        const char* what;
        WorldShape shape;
        Vector3 origin, dir;
        float maxDistance;
        bool hit;
        // Distance and normal are compared only when a hit is expected, so the misses leave them
        // at zero.
        float distance;
        Vector3 normal;
    };
    // Turned by 45 degrees, the box's footprint is a diamond with corners 0.707 out along x and z.
    // The point (0.7, 0) is inside, while (0.6, 0.2) is outside because 0.6 + 0.2 exceeds 0.707.
    // For the sphere hit at x = 0.4, the surface height is sqrt(0.25 - 0.16) = 0.3, so the ray
    // travels 1.7.
    const Case cases[] = {
        {"top face", UnitBox(), {0, 2, 0}, {0, -1, 0}, 5, true, 1.5f, {0, 1, 0}},
        {"beside the box", UnitBox(), {0.6f, 2, 0}, {0, -1, 0}, 5, false, 0, {}},
        {"origin inside", UnitBox(), {0, 0, 0}, {0, -1, 0}, 5, false, 0, {}},
        {"too short", UnitBox(), {0, 2, 0}, {0, -1, 0}, 1.4f, false, 0, {}},
        {"side face", UnitBox(), {-3, 0.2f, 0}, {1, 0, 0}, 5, true, 2.5f, {-1, 0, 0}},
        {"inside the turned footprint",
         UnitBox({}, yaw45),
         {0.7f, 2, 0},
         {0, -1, 0},
         5,
         true,
         1.5f,
         {0, 1, 0}},
        // Inside the turned box's bounds but outside the box itself.
        {"outside the turned footprint",
         UnitBox({}, yaw45),
         {0.6f, 2, 0.2f},
         {0, -1, 0},
         5,
         false,
         0,
         {}},
        {"sphere top", Ball({}, 0.5f), {0, 2, 0}, {0, -1, 0}, 5, true, 1.5f, {0, 1, 0}},
        {"sphere off centre",
         Ball({}, 0.5f),
         {0.4f, 2, 0},
         {0, -1, 0},
         5,
         true,
         1.7f,
         {0.8f, 0.6f, 0}},
        {"inside a sphere", Ball({}, 0.5f), {0, 0.1f, 0}, {0, -1, 0}, 5, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float d = -1;
        Vector3 n;
        // An assert, so that a wrong answer ends the test before d and n are read without having
        // been set by a hit.
        ASSERT_EQ(RayShape(c.shape, c.origin, c.dir, c.maxDistance, d, n), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(d, c.distance, 1e-5f);
        ExpectNear(n, c.normal);
    }
}

TEST(ShapesTest, SweptSphereMeetsFacesEdgesAndCorners) {
    const float r = 0.25f;
    struct Case {
        const char* what;
        Vector3 origin, dir;
        SweepResult result;
        float distance;
        Vector3 point;
    };
    // Height of the sphere's centre above the top face when it touches the edge: sqrt(0.0625 -
    // 0.01), about 0.229, giving a distance of about 1.271.
    const float edgeDrop = std::sqrt(r * r - 0.01f);    // centre 0.1 beyond one face
    const float cornerDrop = std::sqrt(r * r - 0.02f);  // 0.1 beyond two faces
    // The path that passes by runs 0.3 beyond the side face, more than the radius of 0.25. The
    // overlapping start has its centre only 0.2 above the top face, less than the radius.
    const Case cases[] = {
        {"face", {0, 2, 0}, {0, -1, 0}, SweepResult::Hit, 1.25f, {0, 0.5f, 0}},
        {"edge", {0.6f, 2, 0}, {0, -1, 0}, SweepResult::Hit, 1.5f - edgeDrop, {0.5f, 0.5f, 0}},
        {"corner",
         {0.6f, 2, 0.6f},
         {0, -1, 0},
         SweepResult::Hit,
         1.5f - cornerDrop,
         {0.5f, 0.5f, 0.5f}},
        {"passes by", {0.8f, 2, 0}, {0, -1, 0}, SweepResult::Miss, 0, {}},
        {"sideways", {-2, 0, 0}, {1, 0, 0}, SweepResult::Hit, 1.25f, {-0.5f, 0, 0}},
        {"starts overlapping", {0, 0.7f, 0}, {0, -1, 0}, SweepResult::StartsInside, 0, {}},
        {"moving away", {0, 2, 0}, {0, 1, 0}, SweepResult::Miss, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float d = -1;
        Vector3 p, n;
        ASSERT_EQ(SweepSphere(UnitBox(), c.origin, r, c.dir, 10, d, p, n), c.result);
        if (c.result != SweepResult::Hit) continue;
        EXPECT_NEAR(d, c.distance, 1e-4f);
        ExpectNear(p, c.point);
        // The normal points from the touched point to the sphere's centre at impact.
        ExpectNear(n, (c.origin + c.dir * d - p) / r, 1e-3f);
    }

    float d;
    Vector3 p, n;
    ASSERT_EQ(SweepSphere(Ball({}, 0.5f), {0, 3, 0}, r, {0, -1, 0}, 10, d, p, n), SweepResult::Hit);
    // The centres stop 0.5 + 0.25 = 0.75 apart, so the swept sphere travels from 3 down to 0.75.
    EXPECT_NEAR(d, 2.25f, 1e-5f);
    ExpectNear(p, {0, 0.5f, 0});
    // Centres 0.6 apart are already closer than 0.75, so there is no distance to report.
    EXPECT_EQ(SweepSphere(Ball({}, 0.5f), {0, 0.6f, 0}, r, {0, -1, 0}, 10, d, p, n),
              SweepResult::StartsInside);
}

TEST(ShapesTest, OverlapNeedsInterpenetrationNotTouching) {
    const Quaternion yaw45 = Quaternion::Euler(0, 45, 0);
    struct Case {
        const char* what;
        WorldShape a, b;
        bool overlap;
    };
    // The turned corner reaches from 1.2 back to 0.493, just inside the face at 0.5. The two
    // turned boxes lie 1.414 apart along a shared face axis, where their halves add up to only 1.
    // Near the corner, an offset of 0.35 on two axes is 0.495 away, within the radius of 0.5,
    // while 0.36 gives 0.509.
    const Case cases[] = {
        {"neighbours on a grid touch", UnitBox(), UnitBox({1, 0, 0}), false},
        {"boxes a little closer", UnitBox(), UnitBox({0.99f, 0, 0}), true},
        {"turned corner dips in", UnitBox(), UnitBox({1.2f, 0, 0}, yaw45), true},
        // The bounding boxes overlap; a face axis of the turned boxes separates them.
        {"turned boxes side by side", UnitBox({}, yaw45), UnitBox({1, 0, 1}, yaw45), false},
        {"sphere touching a face", UnitBox(), Ball({1, 0, 0}, 0.5f), false},
        {"sphere into a face", UnitBox(), Ball({0.99f, 0, 0}, 0.5f), true},
        {"sphere into a corner", UnitBox(), Ball({0.85f, 0.85f, 0}, 0.5f), true},
        {"sphere off a corner", UnitBox(), Ball({0.86f, 0.86f, 0}, 0.5f), false},
        {"sphere centre inside", UnitBox(), Ball({0.1f, 0, 0}, 0.01f), true},
        {"spheres touching", Ball({}, 0.5f), Ball({1, 0, 0}, 0.5f), false},
        {"spheres overlapping", Ball({}, 0.5f), Ball({0.9f, 0, 0}, 0.5f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap);
        // The answer must not depend on the order of the shapes, so that sphere against box and
        // box against sphere agree.
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap);
    }
}

TEST(ShapesTest, PlacementAppliesLossyScale) {
    LocalShape box;
    box.center = {0, 1, 0};
    box.size = {1, 2, 1};
    WorldShape w = PlaceShape(box, {10, 0, 0}, Quaternion::Euler(0, 0, 90), {2, -1, 1});
    // Scaled size (2, -2, 1) gives half extents (1, 1, 0.5); the centre (0, -1, 0) turned 90°
    // about z lands at (1, 0, 0).
    ExpectNear(w.half, {1, 1, 0.5f});
    ExpectNear(w.center, {11, 0, 0});
    // The turn swaps the x and y half extents, both 1 here, so the lower corner is (11 - 1, 0 - 1,
    // 0 - 0.5).
    ExpectNear(w.aabbMin, {10, -1, -0.5f});

    LocalShape ball;
    ball.kind = ShapeKind::Sphere;
    ball.radius = 0.5f;
    // A sphere stays round under uneven scale: the largest factor by size counts, with its sign
    // dropped, so 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(PlaceShape(ball, {}, {}, {1, -3, 2}).radius, 1.5f);
}
