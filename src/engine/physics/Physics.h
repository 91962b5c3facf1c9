// Scene queries and global physics settings: ray casts, sphere sweeps and overlaps against the
// enabled colliders, gravity, and which layers collide.
//
// Every query sees transforms as they are now: a transform moved by code since the last physics
// step is brought into the world before the query runs. Queries never report trigger colliders.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace zem {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    // The rigid body the collider belongs to (on its object or an ancestor), if any.
    Rigidbody* rigidbody = nullptr;
    // The rigid body's transform when there is one, else the collider's.
    Transform* transform = nullptr;
    // The object of the collider that was hit.
    GameObject* gameObject() const;
};

class Physics {
  public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;  // mask bit of layer 2, "Ignore Raycast"
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Rays and sweeps longer than this are cut to it.
    static constexpr float MaxQueryDistance = 100000.0f;

    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};

    // The nearest hit along the ray. A collider containing the origin is not hit.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Every collider the ray enters, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);

    // A sphere swept along the direction. Colliders the sphere overlaps where it starts are
    // reported at distance 0 with point (0,0,0) and the normal opposite to the direction.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // Every collider the swept sphere touches, nearest first.
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = Infinity,
                                                 int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius,
                                                 float maxDistance = Infinity,
                                                 int layerMask = DefaultRaycastLayers);

    // Colliders that interpenetrate the sphere (merely touching ones do not count).
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius,
                                                int layerMask = AllLayers);
    static bool CheckSphere(Vector3 position, float radius, int layerMask = DefaultRaycastLayers);

    // Brings the physics world up to date with moved transforms now. Queries do this on their
    // own; this is for code that reads bodies' state directly.
    static void SyncTransforms();

    // Layer pairs that neither collide nor trigger each other. Settings persist across scene
    // loads and engine resets, like project settings.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace zem
