// What a collider is told when a contact begins (OnCollisionEnter).
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace zem {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    // Points away from the other collider, towards the receiver.
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0.0f;  // negative while interpenetrating
};

// Describes the OTHER party of the contact, as seen by the receiver.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, if any
    // The other rigid body's transform and object when there is one, else the collider's.
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    // Velocity of the other party relative to the receiver, just before the contact.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace zem
