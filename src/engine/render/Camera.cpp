/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * Cameras enter and leave the list through OnEnable, OnDisable and the destructor, and main() and
 * allCameras() read it. The screen functions are thin layers that scale pixels to the 0..1
 * viewport range or back and leave the rest to the viewport versions. Nothing is cached: matrices
 * and aspect are worked out from the transform, the fields and the screen size at each call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace zem {
namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cams;
    return cams;
}
// Our world is left-handed; GL's eye space looks down -z.
Matrix4x4 FlipZ() {
    return Matrix4x4::Scale({1, 1, -1});
}
}  // namespace

// Copying does not add the new camera to the enabled list; it gets there through its own OnEnable.
Camera::Camera(const Camera& other) = default;

Camera::~Camera() {
    // Erasing again after OnDisable does no harm, and it keeps a dangling pointer out of the list
    // if the camera is destroyed while enabled.
    std::erase(Enabled(), this);
}

void Camera::OnEnable() {
    auto& cams = Enabled();
    // The search keeps a camera from being listed twice if OnEnable runs again without an
    // OnDisable between.
    if (std::find(cams.begin(), cams.end(), this) == cams.end()) cams.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

Camera* Camera::main() {
    const auto& cams = Enabled();
    for (Camera* c : cams)
        if (c->CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

const std::vector<Camera*>& Camera::allCameras() {
    // This is the live list, so enabling or disabling a camera while looping over it invalidates
    // the loop's iterators.
    return Enabled();
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    int w = pixelWidth(), h = pixelHeight();
    // A screen without a size counts as square, which avoids a division by zero.
    return (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Scale of the camera's object does not distort the view.
    const Transform& t = transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::viewMatrix() const {
    // The flip stands on the left so that it acts after the move to camera space: a point 5 units
    // ahead goes from z = 5 to z = -5.
    return FlipZ() * worldToCameraMatrix();
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
    // Negating z here does the job of FlipZ, because the projection expects GL's eye space.
    Vector4 clip = projectionMatrix() * Vector4(c.x, c.y, -c.z, 1.0f);
    // In perspective w is 0 for points in the plane of the camera, hence the small substitute.
    // Points behind the camera still get an x and y, so callers need to check that z is positive.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    // Half the height of the view at the given depth. In perspective it grows with z: 60 degrees
    // at z = 10 gives 10 * tan(30°), about 5.77.
    float halfH =
        orthographic ? orthographicSize : vp.z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    Vector3 local{nx * halfH * aspect(), ny * halfH, vp.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    float w = static_cast<float>(std::max(1, pixelWidth()));
    float h = static_cast<float>(std::max(1, pixelHeight()));
    return ViewportToWorldPoint({s.x / w, s.y / h, s.z});
}

Ray Camera::ViewportPointToRay(Vector2 vp) const {
    Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    // Orthographic rays are all parallel. Perspective rays run from the camera through the
    // near-plane point, which needs a nearClipPlane above 0, or the two points coincide and leave
    // no direction.
    Vector3 dir =
        orthographic ? transform().forward() : (origin - transform().position()).normalized();
    return {origin, dir};
}

Ray Camera::ScreenPointToRay(Vector2 s) const {
    float w = static_cast<float>(std::max(1, pixelWidth()));
    float h = static_cast<float>(std::max(1, pixelHeight()));
    return ViewportPointToRay({s.x / w, s.y / h});
}

}  // namespace zem
