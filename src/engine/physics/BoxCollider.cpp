/*
 * Stores a box's centre and size, notifies the base class when either is set, and hands both over
 * as a local shape.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/Shapes.h"

namespace zem {

void BoxCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    ShapeChanged();
}

phys::LocalShape BoxCollider::localShape() const {
    phys::LocalShape s;
    s.kind = phys::ShapeKind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

}  // namespace zem
