// A box collider. Without a size set it is the unit cube around the object's origin; centre and
// size are in the object's local space and scale with its lossy scale.
#pragma once

#include "engine/physics/Collider.h"

namespace zem {

class BoxCollider final : public Collider {
    ZEM_COMPONENT(BoxCollider)
  public:
    BoxCollider() = default;

    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);

  private:
    phys::LocalShape localShape() const override;
    Vector3 center_;
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

}  // namespace zem
