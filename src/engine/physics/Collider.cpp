/*
 * Ties a collider component to its proxy in the physics world. OnEnable registers it, OnDisable
 * removes it, and changes are reported to the world only while proxy_ is set. Shape questions are
 * answered from the proxy, or from the transform when there is none, so they also work on a
 * disabled collider.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"

namespace zem {

namespace {
phys::WorldShape CurrentShape(const Collider& c, const phys::ColliderProxy* proxy,
                              phys::LocalShape local) {
    if (proxy) {
        // Flush() has to come before the read, since it brings transforms moved by code into the
        // world.
        phys::World::Instance()->Flush();
        return proxy->world;
    }
    const Transform& t = c.transform();
    return phys::PlaceShape(local, t.position(), t.rotation(), t.lossyScale());
}
}  // namespace

// proxy_ is left at its null default, so the copy does not share the source's registration.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
    // Normally gone at OnDisable; this covers a collider freed without it.
    if (proxy_)
        if (auto* w = phys::World::Instance()) w->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (proxy_) phys::World::Instance()->ColliderTriggerChanged(this);
}

void Collider::OnEnable() {
    phys::World::Acquire().AddCollider(this);
}

void Collider::OnDisable() {
    if (proxy_) phys::World::Instance()->RemoveCollider(this);
}

void Collider::ShapeChanged() {
    if (proxy_) phys::World::Instance()->ColliderShapeChanged(this);
}

Bounds Collider::bounds() const {
    phys::WorldShape s = CurrentShape(*this, proxy_, localShape());
    // Bounds is built from centre and half-size: corners 1 and 3 on an axis give 2 and 1.
    return Bounds{(s.aabbMin + s.aabbMax) * 0.5f, (s.aabbMax - s.aabbMin) * 0.5f};
}

Rigidbody* Collider::attachedRigidbody() const {
    if (proxy_) {
        phys::World::Instance()->Flush();
        // A proxy without a body belongs to a static collider.
        return proxy_->body ? proxy_->body->rb : nullptr;
    }
    return GetComponentInParent<Rigidbody>();
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    return phys::ClosestPoint(CurrentShape(*this, proxy_, localShape()), position);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    hit = RaycastHit{};
    Vector3 dir = ray.direction.normalized();
    // Written as !(x >= 0) so that NaN is rejected along with negative distances.
    if (dir == Vector3::zero() || !(maxDistance >= 0)) return false;
    float t;
    Vector3 n;
    phys::WorldShape s = CurrentShape(*this, proxy_, localShape());
    if (!phys::RayShape(s, ray.origin, dir, std::fmin(maxDistance, Physics::MaxQueryDistance), t,
                        n))
        return false;
    hit.collider = const_cast<Collider*>(this);
    hit.point = ray.origin + dir * t;
    hit.normal = n;
    hit.distance = t;
    hit.rigidbody = attachedRigidbody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &transform();
    return true;
}

}  // namespace zem
