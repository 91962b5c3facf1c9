/*
 * Keeps a sphere's unscaled centre and radius, calls ShapeChanged after storing either one, and
 * packs both into a LocalShape on request.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/Shapes.h"

namespace zem {

void SphereCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

phys::LocalShape SphereCollider::localShape() const {
    phys::LocalShape s;
    s.kind = phys::ShapeKind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

}  // namespace zem
