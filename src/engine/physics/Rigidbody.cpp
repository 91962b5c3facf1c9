/*
 * Holds a rigid body's settings, velocities and motion requests, and reaches the physics world
 * through proxy_. Settings and velocities are stored in any case and sent on only while the body
 * is in the world, so they can be set before OnEnable. Forces, torques and move targets are
 * dropped without a proxy; with one they gather in pending fields, which OnDisable discards.
 * Velocity is read from the world while the body is there, else from the stored copy.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/World.h"

namespace zem {

// Takes over settings only; velocities, pending forces, move targets and the proxy are not copied
// from the source.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      isKinematic_(o.isKinematic_),
      useGravity_(o.useGravity_),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      constraints_(o.constraints_) {}

Rigidbody::~Rigidbody() {
    // The world may already be gone when the body is destroyed, so Instance() is checked here.
    if (proxy_)
        if (auto* w = phys::World::Instance()) w->RemoveBody(this);
}

bool Rigidbody::inWorld() const {
    return proxy_ != nullptr;
}

void Rigidbody::OnEnable() {
    phys::World::Acquire().AddBody(this);
}

void Rigidbody::OnDisable() {
    // Requests made before disabling must not act on the body when it is enabled again.
    ClearPending();
    hasMovePosition_ = hasMoveRotation_ = false;
    if (proxy_) phys::World::Instance()->RemoveBody(this);
}

void Rigidbody::ClearPending() {
    deltaV_ = accel_ = angularImpulse_ = torque_ = deltaW_ = angularAccel_ = Vector3::zero();
    hasPending_ = false;
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (proxy_) phys::World::Instance()->BodySettingsChanged(this);
}

void Rigidbody::SetMass(float m) {
    // The floor keeps AddForce from dividing by zero: a mass of 0 or -5 becomes 1e-7.
    mass_ = std::max(m, 1e-7f);
    if (proxy_) phys::World::Instance()->BodySettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (proxy_) phys::World::Instance()->BodySettingsChanged(this);
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(d, 0.0f);
    if (proxy_) phys::World::Instance()->BodySettingsChanged(this);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    if (proxy_) phys::World::Instance()->BodySettingsChanged(this);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::max(w, 0.0f);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (proxy_) phys::World::Instance()->BodySettingsChanged(this);
}

// ---------------------------------------------------------------- state

Vector3 Rigidbody::velocity() const {
    return proxy_ ? phys::World::Instance()->Velocity(proxy_) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    // Stored even without a proxy, so velocity() returns this value while the body is outside the
    // world.
    velocity_ = v;
    if (proxy_) phys::World::Instance()->SetVelocity(proxy_, v);
}

Vector3 Rigidbody::angularVelocity() const {
    return proxy_ ? phys::World::Instance()->AngularVelocity(proxy_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (proxy_) phys::World::Instance()->SetAngularVelocity(proxy_, w);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Without a proxy the object's position stands in for the centre of mass.
    if (!proxy_) return transform().position();
    // Brings in transforms moved by code, so that the centre matches where the object is now.
    phys::World::Instance()->Flush();
    return phys::World::Instance()->WorldCenterOfMass(proxy_);
}

bool Rigidbody::IsSleeping() const {
    return proxy_ && phys::World::Instance()->IsSleeping(proxy_);
}

void Rigidbody::Sleep() {
    if (proxy_) phys::World::Instance()->Sleep(proxy_);
}

void Rigidbody::WakeUp() {
    if (proxy_) phys::World::Instance()->WakeUp(proxy_);
}

// ---------------------------------------------------------------- forces

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!proxy_) return;  // a body that is not simulated takes no forces
    // Force and Acceleration add up in accel_, Impulse and VelocityChange in deltaV_; the first of
    // each pair is divided by mass. With mass 2 and f = 10 along an axis, Force adds 5 to accel_,
    // Acceleration 10, Impulse adds 5 to deltaV_ and VelocityChange 10.
    switch (mode) {
        case ForceMode::Force:
            accel_ += f / mass_;
            break;
        case ForceMode::Acceleration:
            accel_ += f;
            break;
        case ForceMode::Impulse:
            deltaV_ += f / mass_;
            break;
        case ForceMode::VelocityChange:
            deltaV_ += f;
            break;
    }
    hasPending_ = true;
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
    // Turns the vector from the body's local axes to world axes, using the rotation at the time of
    // the call.
    AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!proxy_) return;
    // Each mode has its own sum, because nothing is divided by the inertia here, unlike the mass
    // in AddForce.
    switch (mode) {
        case ForceMode::Force:
            torque_ += t;
            break;
        case ForceMode::Acceleration:
            angularAccel_ += t;
            break;
        case ForceMode::Impulse:
            angularImpulse_ += t;
            break;
        case ForceMode::VelocityChange:
            deltaW_ += t;
            break;
    }
    hasPending_ = true;
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!proxy_) return;
    AddForce(force, mode);
    // The torque is arm x force: an arm of (1,0,0) and a force of (0,2,0) give (0,0,2). A force
    // whose line passes through the centre of mass adds none.
    AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (!proxy_) return;
    Vector3 com = worldCenterOfMass();
    float dist = Vector3::Distance(com, explosionPosition);
    if (explosionRadius > 0 && dist > explosionRadius) return;
    // The strength falls linearly to zero at the radius: distance 4 of 10 leaves 0.6, so a force
    // of 100 acts as 60. A radius of 0 or less means no limit and no falloff.
    float falloff = explosionRadius > 0 ? 1.0f - dist / explosionRadius : 1.0f;
    // Lowering the origin only tilts the push upwards; the falloff above still uses the real
    // distance.
    Vector3 from = explosionPosition - Vector3::up() * upwardsModifier;
    Vector3 dir = (com - from).normalized();
    // An origin exactly at the centre of mass gives no direction, so the push goes straight up.
    if (dir == Vector3::zero()) dir = Vector3::up();
    AddForce(dir * (explosionForce * falloff), mode);
}

void Rigidbody::MovePosition(Vector3 position) {
    if (!proxy_) return;
    // Unlike forces, targets do not add up: a later call replaces the earlier one.
    movePosition_ = position;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!proxy_) return;
    moveRotation_ = rotation;
    hasMoveRotation_ = true;
}

}  // namespace zem
