// Base of the collider components. A collider joins the physics world when it is enabled on an
// active object and leaves it when disabled, deactivated or destroyed. It belongs to the nearest
// enabled Rigidbody on its own object or an ancestor; without one it is static (it may still be
// moved by code, and queries see the move at once).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

class Rigidbody;
struct Ray;
struct RaycastHit;

namespace phys {
struct ColliderProxy;
struct LocalShape;
class World;
}  // namespace phys

class Collider : public Component {
  public:
    ~Collider() override;
    bool receivesUpdates() const override { return false; }

    // A trigger reports overlaps (OnTriggerEnter/Exit) instead of colliding, and queries never
    // see it.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // World-space bounding box of the shape.
    Bounds bounds() const;
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to `position` (`position` itself when inside).
    Vector3 ClosestPoint(Vector3 position) const;
    // A ray against this collider alone (enabled or not, trigger or not).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider() = default;
    // Copies the settings; the copy is not in the world until it is enabled.
    Collider(const Collider& other);
    // Setters of the shape call this so the world rebuilds the shape.
    void ShapeChanged();

  private:
    friend class phys::World;
    virtual phys::LocalShape localShape() const = 0;

    bool isTrigger_ = false;
    phys::ColliderProxy* proxy_ = nullptr;
};

}  // namespace zem
