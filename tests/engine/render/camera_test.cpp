/*
 * Checks how a camera maps screen pixels to world space and back, and which camera counts as the
 * main one. The fixture resets the engine and sets a 1080 x 1920 screen before each test, so the
 * centre is (540, 960) and the aspect 0.5625, and the expected numbers rest on that. The
 * projection tests place a camera with MakeCamera, set its lens fields where needed and compare
 * points within small tolerances. A screen point carries its depth along the view axis in z, which
 * is what lets a projection be undone.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace zem;

namespace {

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Set afresh for each test, because OrthographicSizeIsHalfTheViewHeight switches to a
        // landscape screen and leaves it so.
        Screen::Set(1080, 1920, 440);
    }
    void TearDown() override { Engine::Reset(); }

    Camera* MakeCamera(Vector3 pos, Vector3 euler, bool ortho = false) {
        GameObject* go = GameObject::Create("Cam");
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        auto* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        return c;
    }
};

void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Sends a pixel out along its ray, projects points of that ray back to the pixel, then unprojects
// them to the same world point. The poses include a pitch of 90 degrees, where the view axis is
// vertical, and a roll of 15.
TEST_F(CameraTest, ScreenPointToRayAndWorldToScreenPointRoundTrip) {
    struct Case {
        Vector3 pos, euler;
        bool ortho;
        float fov, size;
    } cases[] = {
        {{0, 0, -10}, {0, 0, 0}, false, 60, 5},    {{3, 9, -7}, {50, -20, 0}, false, 35, 5},
        {{0, 0, 0}, {10, 200, 15}, false, 90, 5},  {{0, 20, 0}, {90, 0, 0}, true, 60, 7},
        {{-4, 5, 2}, {30, 45, 0}, true, 60, 2.5f},
    };
    const Vector2 points[] = {{540, 960}, {0, 0}, {1079, 1919}, {100, 1700}, {900, 300}};
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.pos, c.euler, c.ortho);
        cam->fieldOfView = c.fov;
        cam->orthographicSize = c.size;
        for (Vector2 s : points) {
            Ray r = cam->ScreenPointToRay(s);
            EXPECT_NEAR(r.direction.magnitude(), 1.0f, 1e-4f);
            // These are distances along the ray, not depths: off the centre of a perspective view
            // the depth grows more slowly than d. Zero tests the ray's own origin.
            for (float d : {0.0f, 3.0f, 40.0f}) {
                Vector3 w = r.GetPoint(d);
                Vector3 back = cam->WorldToScreenPoint(w);
                EXPECT_NEAR(back.x, s.x, 0.05f) << "case pos " << c.pos.ToString();
                EXPECT_NEAR(back.y, s.y, 0.05f);
                // z is the distance in front of the camera, along its view axis.
                float depth =
                    Vector3::Dot(w - cam->transform().position(), cam->transform().forward());
                EXPECT_NEAR(back.z, depth, 1e-3f);
                // Passing back whole matters, since its z tells ScreenToWorldPoint how far out to
                // place the point.
                ExpectNear(cam->ScreenToWorldPoint(back), w, 2e-3f);
            }
        }
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, LeftHandedWorldOnScreen) {
    // Default camera: looking along +z; +x is right, +y is up on screen.
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 540, 1e-3f);
    EXPECT_NEAR(centre.y, 960, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 540);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 960);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0);  // behind the camera
    // GL eye space looks down -z: the view matrix flips our z.
    EXPECT_LT(cam->viewMatrix().MultiplyPoint3x4({0, 0, 0}).z, 0);
    // Further away along +z is deeper, and nearer the centre.
    Vector3 far = cam->WorldToScreenPoint({1, 0, 10});
    EXPECT_GT(far.z, 10);
    // Both points have x = 1, but at depths 20 and 10, so the perspective divide halves the first
    // one's offset from 540.
    EXPECT_LT(far.x, cam->WorldToScreenPoint({1, 0, 0}).x);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, true);
    cam->orthographicSize = 4;
    float aspect = 1080.0f / 1920.0f;
    // The camera stands at z = -10, so a screen z of 10 lands on the world plane z = 0. The top
    // edge is then at y = 4, and the right edge at x = 4 * 0.5625 = 2.25.
    ExpectNear(cam->ScreenToWorldPoint({540, 1920, 10}), {0, 4, 0}, 1e-4f);
    ExpectNear(cam->ScreenToWorldPoint({540, 0, 10}), {0, -4, 0}, 1e-4f);
    ExpectNear(cam->ScreenToWorldPoint({1080, 960, 10}), {4 * aspect, 0, 0}, 1e-4f);
    // Distance does not change the size.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 50}).y, 1920, 1e-2f);
    // Rays are parallel to the view axis.
    Ray a = cam->ScreenPointToRay({0, 0}), b = cam->ScreenPointToRay({1000, 1800});
    ExpectNear(a.direction, {0, 0, 1}, 1e-5f);
    ExpectNear(b.direction, {0, 0, 1}, 1e-5f);
    // A landscape screen widens the view, the height stays.
    Screen::Set(1920, 1080, 96);
    // The same camera follows the new screen size without being set up again: half the width is
    // now 4 * 1920 / 1080, about 7.11.
    ExpectNear(cam->ScreenToWorldPoint({1920, 1080, 10}), {4 * 1920.0f / 1080.0f, 4, 0}, 1e-4f);
}

TEST_F(CameraTest, PerspectiveFieldOfViewIsVertical) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90;  // top edge at 45 degrees
    // Half the view height at depth 5 is 5 * tan(45 degrees) = 5, hence y = 5 at the top edge.
    Vector3 top = cam->ScreenToWorldPoint({540, 1920, 5});
    ExpectNear(top, {0, 5, 5}, 1e-3f);
    cam->nearClipPlane = 0.5f;
    Ray r = cam->ScreenPointToRay({540, 1920});
    EXPECT_NEAR(r.origin.z, 0.5f, 1e-4f);  // starts on the near plane
    ExpectNear(r.direction, Vector3{0, 1, 1}.normalized(), 1e-4f);
}

// An enabled camera tagged MainCamera wins over an earlier untagged one; without it the first
// usable camera is taken, and with none the result is null.
TEST_F(CameraTest, MainCameraPrefersTheTagAndSkipsDisabledOnes) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({}, {});
    Camera* tagged = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->SetEnabled(true);
    EXPECT_EQ(Camera::main(), tagged);
    DestroyImmediate(tagged->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    // The first camera still exists but its object is inactive, so the list holds usable cameras
    // only.
    EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
