// A camera: what part of the world is drawn, from where, and how screen points map to rays.
// All of it is plain maths over Screen::width()/height(), so it works headless too.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera final : public Component {
    ZEM_COMPONENT(Camera)
  public:
    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;
    bool receivesUpdates() const override { return false; }

    // The first enabled camera tagged "MainCamera", else the first enabled camera (in the
    // order they were enabled), else nullptr.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws layer n
    float depth = 0.0f;                  // cameras draw in increasing depth

    int pixelWidth() const;   // = Screen::width()
    int pixelHeight() const;  // = Screen::height()
    float aspect() const;

    // World -> camera space of the left-handed world: x right, y up, z forward (the view
    // direction). `viewMatrix()` adds the z flip to GL's right-handed eye space.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 viewMatrix() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // Screen points are pixels, origin bottom-left. The ray starts on the near plane.
    Ray ScreenPointToRay(Vector2 screenPixels) const;
    Ray ViewportPointToRay(Vector2 viewport) const;
    // x, y in pixels (origin bottom-left), z = distance in front of the camera (world units).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // x, y in 0..1 over the screen, z as above.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The inverse: z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zem
