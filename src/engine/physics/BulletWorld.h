// Bullet objects of the world and conversions (private to the module; the only header that
// includes Bullet).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <type_traits>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/World.h"

namespace zem::phys {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Frame(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

inline Entry* EntryOf(const btCollisionObject* o) {
    return static_cast<Entry*>(o->getUserPointer());
}
inline Entry* EntryOf(const btBroadphaseProxy* p) {
    return EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Which pairs Bullet keeps in its pair cache: only those that can produce contacts (no
// triggers, at least one dynamic body). Triggers are found by exact overlap tests instead, and
// static colliders touching each other on a board never become pairs.
struct Filter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Honours the layer collision matrix for pairs that already exist.
class Dispatcher final : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, made and
// written through when the world is (some 4 MiB resident). A board's moving pieces touch a
// few dozen things at most; past the pool Bullet takes further ones from the heap.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct World::Bullet {
    Filter filter;  // first: outlives the pair cache that points at it
    btDefaultCollisionConfiguration config{PoolSizes()};
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btAlignedObjectArray<const btDbvtNode*> stack;  // reused by box queries
};

// The layer a Bullet object stands for in the collision matrix.
int LayerOf(const Entry* e);
bool LayersIgnored(int a, int b);
btCollisionShape* CreateShape(const WorldShape& w);

// Every Bullet object whose broadphase bounds overlap the box.
template <class Fn>
void World::ForEachCandidate(Vector3 min, Vector3 max, Fn&& fn) {
    struct Collector final : btDbvt::ICollide {
        std::remove_reference_t<Fn>* fn = nullptr;
        void Process(const btDbvtNode* leaf) override {
            (*fn)(EntryOf(static_cast<const btBroadphaseProxy*>(leaf->data)));
        }
    } collector;
    collector.fn = &fn;
    btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(min), ToBt(max));
    for (btDbvt& set : bt_->broadphase.m_sets)
        set.collideTVNoStackAlloc(set.m_root, volume, bt_->stack, collector);
}

// Every Bullet object whose broadphase bounds, grown by `grow` on each side, the ray meets
// within `length`. Uses the broadphase's persistent stack: no allocation per query.
template <class Fn>
void World::ForEachOnRay(Vector3 origin, Vector3 dir, float length, Vector3 grow, Fn&& fn) {
    struct Callback final : btBroadphaseRayCallback {
        std::remove_reference_t<Fn>* fn = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            (*fn)(EntryOf(proxy));
            return true;
        }
    } cb;
    cb.fn = &fn;
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
    }
    cb.m_lambda_max = length;
    bt_->broadphase.rayTest(ToBt(origin), ToBt(origin + dir * length), cb, ToBt(-grow), ToBt(grow));
}

}  // namespace zem::phys
