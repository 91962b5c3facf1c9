// A sphere collider; the radius scales with the largest axis of the object's lossy scale.
#pragma once

#include "engine/physics/Collider.h"

namespace zem {

class SphereCollider final : public Collider {
    ZEM_COMPONENT(SphereCollider)
  public:
    SphereCollider() = default;

    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);

  private:
    phys::LocalShape localShape() const override;
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace zem
