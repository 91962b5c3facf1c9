// The physics world behind the public components (private to the module): Bullet objects for
// every enabled collider and rigid body, the queue of moved transforms, the fixed-step
// simulation with trigger and contact callbacks, and the queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btBroadphaseProxy;

namespace zem {
class Collider;
class Rigidbody;
}  // namespace zem

namespace zem::phys {

class World;
struct ColliderProxy;
struct BodyProxy;

// What a Bullet collision object's user pointer points at.
struct Entry {
    enum class Kind : uint8_t { Collider, Body };
    explicit Entry(Kind k) : entryKind(k) {}
    Kind entryKind;
};

// One watched transform: the colliders and the rigid body on it. It is the transform's watcher,
// so a moved transform (or a moved ancestor) queues it without any lookup.
struct TrackedTransform final : Transform::Watcher {
    World* world = nullptr;
    Transform* transform = nullptr;
    std::vector<ColliderProxy*> colliders;
    BodyProxy* body = nullptr;
    size_t index = 0;  // in World::tracks_
    bool queued = false;
    void TransformChanged(Transform* t) override;
};

struct ColliderProxy final : Entry {
    ColliderProxy();
    ~ColliderProxy();
    Collider* collider = nullptr;
    uint32_t serial = 0;
    size_t index = 0;  // in World::colliders_
    TrackedTransform* track = nullptr;
    BodyProxy* body = nullptr;  // the rigid body it belongs to, if any
    bool trigger = false;
    bool member = false;     // a child shape of body's compound
    bool resolve = true;     // which body it belongs to must be worked out again
    bool shapeDirty = true;  // the Bullet shape no longer matches `world`
    WorldShape world;
    Vector3 localPos;  // members: placement in the body's frame
    Quaternion localRot;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // colliders that are no compound child
    int childIndex = -1;
};

struct BodyProxy final : Entry {
    BodyProxy();
    ~BodyProxy();
    Rigidbody* rb = nullptr;
    TrackedTransform* track = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> members;
    Vector3 com;  // centre of mass in the body's frame (transform position and rotation)
    bool kinematic = false;
    bool rebuild = true;
    bool aabbDirty = false;
    bool moved = false;         // a MovePosition/MoveRotation is being applied
    bool activeBefore = false;  // awake when the step began
    int depth = 0;
    Vector3 preVelocity;
};

class World {
  public:
    // The world, or nullptr while no collider or body is enabled.
    static World* Instance();
    // Creates the world (and hooks it into the frame) on first use.
    static World& Acquire();

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderShapeChanged(Collider* c);
    void ColliderTriggerChanged(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void BodySettingsChanged(Rigidbody* rb);

    // Brings Bullet up to date with every transform moved since the last call.
    void Flush();
    // One fixed step: simulate, write back, then trigger and contact callbacks.
    void Step();

    // Queries; directions have unit length, distances are finite.
    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask, RaycastHit* hit);
    void RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, int mask,
                    std::vector<RaycastHit>& out);
    void SphereCastAll(Vector3 origin, float radius, Vector3 dir, float maxDistance, int mask,
                       std::vector<RaycastHit>& out, bool nearestOnly);
    void OverlapSphere(Vector3 center, float radius, int mask, std::vector<Collider*>& out);

    // Rigid body state read and written by the component.
    Vector3 Velocity(const BodyProxy* b) const;
    void SetVelocity(BodyProxy* b, Vector3 v);
    Vector3 AngularVelocity(const BodyProxy* b) const;
    void SetAngularVelocity(BodyProxy* b, Vector3 w);
    Vector3 WorldCenterOfMass(const BodyProxy* b) const;
    bool IsSleeping(const BodyProxy* b) const;
    void Sleep(BodyProxy* b);
    void WakeUp(BodyProxy* b);

    void OnTransformChanged(TrackedTransform* t);

  private:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    void MaybeDestroy();

    TrackedTransform* TrackFor(Transform* t);
    void DropTrackIfUnused(TrackedTransform* t);
    void Enqueue(TrackedTransform* t);
    void MarkSubtreeForResolve(Transform* t);
    BodyProxy* ResolveBody(Transform* t) const;

    void SyncTrack(TrackedTransform* t);
    void SyncCollider(ColliderProxy* c, Vector3 pos, Quaternion rot, Vector3 scale);
    void SyncBodyPose(BodyProxy* b, Vector3 pos, Quaternion rot);
    void Rehome(ColliderProxy* c, BodyProxy* body);
    void CreateObject(ColliderProxy* c);
    void PlaceObject(ColliderProxy* c);
    void DetachMember(ColliderProxy* c);
    void RebuildBody(BodyProxy* b);
    void ApplyBodySettings(BodyProxy* b);
    void SetKinematicFlags(BodyProxy* b);
    void WakeBodiesNear(Vector3 min, Vector3 max);
    void RemoveColliderProxy(ColliderProxy* p);

    void ApplyMoves();
    void ApplyAccumulated(BodyProxy* b, float dt);
    void WriteBack();
    void CollectContacts();
    void CollectTriggers();
    void Dispatch();
    void ForgetPairs(const ColliderProxy* p);

    template <class Fn>
    void ForEachCandidate(Vector3 min, Vector3 max, Fn&& fn);
    template <class Fn>
    void ForEachOnRay(Vector3 origin, Vector3 dir, float length, Vector3 grow, Fn&& fn);

    struct Bullet;
    std::unique_ptr<Bullet> bt_;

    std::vector<std::unique_ptr<TrackedTransform>> tracks_;
    std::vector<ColliderProxy*> colliders_;
    std::vector<ColliderProxy*> triggers_;
    std::vector<BodyProxy*> bodies_;  // parents before children once sorted
    std::vector<TrackedTransform*> queue_;
    std::vector<Transform*> suppressed_;
    BodyProxy* writingBack_ = nullptr;
    int dynamicCount_ = 0;
    uint32_t nextSerial_ = 1;
    int systemId_ = 0;
    bool inStep_ = false;
    bool depthDirty_ = false;
    int treeChanges_ = 0;  // broadphase inserts and removals since the trees were rebuilt
    float lastDt_ = 0;
    Vector3 gravity_;

    // Pairs currently overlapping (triggers) or touching (contacts), sorted by key.
    struct Pair {
        uint64_t key;
        ColliderProxy* a;  // lower serial
        ColliderProxy* b;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    std::vector<Pair> triggerPairs_, contactPairs_, scratchPairs_;

    struct ContactSample {
        uint64_t key;
        ColliderProxy* a;
        ColliderProxy* b;
        Vector3 point;
        Vector3 normal;  // pointing towards a
        float distance;
    };
    std::vector<ContactSample> samples_;

    struct PendingEvent {
        enum class Type : uint8_t { TriggerExit, TriggerEnter, CollisionEnter } type;
        Handle<Collider> a, b;
        uint32_t sa = 0, sb = 0;
        Vector3 relativeVelocity;  // of b as seen from a
        size_t contactBegin = 0, contactCount = 0;
    };
    std::vector<PendingEvent> events_;
    std::vector<ContactPoint> eventContacts_;  // a's view: normals point towards a

    friend struct Filter;
    friend class Dispatcher;
};

}  // namespace zem::phys
