// Interfaces a component implements to hear the pointer. They work the same for UI elements
// and for 3D objects with colliders: the event system finds the object under the pointer and
// calls the first object, from the hit one up through its parents, that has a component
// implementing the interface (every such component on that object is called).
#pragma once

#include "engine/core/Math.h"

namespace zem {

class GameObject;

struct PointerEventData {
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 pressPosition;  // where the current press began
    int button = 0;
    bool overUI = false;  // the hit is a UI element (else a 3D collider)
    // For 3D hits: the ray's hit point, the surface normal and the distance from the camera.
    Vector3 worldPosition;
    Vector3 worldNormal;
    float distance = 0.0f;
    GameObject* hitObject = nullptr;  // what the pointer is over (graphic's or collider's object)
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    // Sent to the object that took the press, wherever the pointer is released.
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    // Press and release both on this object.
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

}  // namespace zem
