// Registration of colliders and bodies, the moved-transform queue and the sync into Bullet.
#include "engine/physics/World.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace zem::phys {

namespace {
World* g_world = nullptr;

bool SameDims(const WorldShape& a, const WorldShape& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == ShapeKind::Sphere) return std::fabs(a.radius - b.radius) <= 1e-6f;
    return std::fabs(a.half.x - b.half.x) <= 1e-6f && std::fabs(a.half.y - b.half.y) <= 1e-6f &&
           std::fabs(a.half.z - b.half.z) <= 1e-6f;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}
}  // namespace

ColliderProxy::ColliderProxy() : Entry(Kind::Collider) {}
ColliderProxy::~ColliderProxy() = default;

BodyProxy::BodyProxy() : Entry(Kind::Body) {}

BodyProxy::~BodyProxy() {
    body.reset();  // refers to the compound
    compound.reset();
}

void TrackedTransform::TransformChanged(Transform*) {
    world->OnTransformChanged(this);
}

// ---------------------------------------------------------------- lifetime

World* World::Instance() {
    return g_world;
}

World& World::Acquire() {
    if (!g_world) {
        g_world = new World();
        g_world->systemId_ = Engine::Get().AddSystem(FramePhase::Physics, [] {
            if (g_world) g_world->Step();
        });
    }
    return *g_world;
}

World::World() : bt_(std::make_unique<Bullet>()) {
    // Static colliders are moved by code all the time (bobbing fields, the player); pairs are
    // only needed for dynamic bodies, so find them when a step simulates, not on every move.
    bt_->broadphase.m_deferedcollide = true;
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setForceUpdateAllAabbs(false);
    gravity_ = Physics::gravity;
    bt_->world.setGravity(ToBt(gravity_));
}

World::~World() = default;

void World::MaybeDestroy() {
    // The last collider or body has left: drop Bullet entirely, so resets and scene loads
    // leave nothing behind. During a step the step itself finishes first.
    if (inStep_ || !colliders_.empty() || !bodies_.empty()) return;
    Engine::Get().RemoveSystem(systemId_);
    g_world = nullptr;
    delete this;
}

// ---------------------------------------------------------------- tracked transforms

TrackedTransform* World::TrackFor(Transform* t) {
    if (auto* tr = dynamic_cast<TrackedTransform*>(t->watcher()); tr && tr->world == this)
        return tr;
    auto tr = std::make_unique<TrackedTransform>();
    tr->world = this;
    tr->transform = t;
    tr->index = tracks_.size();
    t->SetWatcher(tr.get());
    tracks_.push_back(std::move(tr));
    return tracks_.back().get();
}

void World::DropTrackIfUnused(TrackedTransform* tr) {
    if (!tr->colliders.empty() || tr->body) return;
    if (tr->queued) EraseValue(queue_, tr);
    if (tr->transform->watcher() == tr) tr->transform->SetWatcher(nullptr);
    size_t i = tr->index;
    if (i + 1 != tracks_.size()) {
        std::swap(tracks_[i], tracks_.back());
        tracks_[i]->index = i;
    }
    tracks_.pop_back();
}

void World::Enqueue(TrackedTransform* tr) {
    if (tr->queued) return;
    tr->queued = true;
    queue_.push_back(tr);
}

void World::OnTransformChanged(TrackedTransform* tr) {
    if (BodyProxy* b = writingBack_) {
        // The pose a body just wrote back moves its own compound children too; Bullet knows.
        bool own = !tr->body || tr->body == b;
        for (ColliderProxy* c : tr->colliders) own = own && c->member && c->body == b;
        if (own) {
            suppressed_.push_back(tr->transform);
            return;
        }
    }
    Enqueue(tr);
}

void World::MarkSubtreeForResolve(Transform* t) {
    if (auto* tr = dynamic_cast<TrackedTransform*>(t->watcher());
        tr && tr->world == this && !tr->colliders.empty()) {
        for (ColliderProxy* c : tr->colliders) c->resolve = true;
        Enqueue(tr);
    }
    for (Transform* child : t->children()) MarkSubtreeForResolve(child);
}

BodyProxy* World::ResolveBody(Transform* t) const {
    if (bodies_.empty()) return nullptr;
    for (Transform* a = t; a; a = a->parent()) {
        if (!a->watcher()) continue;
        auto* tr = dynamic_cast<TrackedTransform*>(a->watcher());
        if (tr && tr->world == this && tr->body) return tr->body;
    }
    return nullptr;
}

// ---------------------------------------------------------------- colliders

void World::AddCollider(Collider* c) {
    if (c->proxy_) return;
    auto* p = new ColliderProxy();
    p->collider = c;
    p->serial = nextSerial_++;
    p->trigger = c->isTrigger();
    p->track = TrackFor(&c->transform());
    p->track->colliders.push_back(p);
    p->index = colliders_.size();
    colliders_.push_back(p);
    if (p->trigger) triggers_.push_back(p);
    c->proxy_ = p;
    Enqueue(p->track);
}

void World::RemoveCollider(Collider* c) {
    ColliderProxy* p = c->proxy_;
    if (!p) return;
    RemoveColliderProxy(p);
    c->proxy_ = nullptr;
    MaybeDestroy();
}

void World::RemoveColliderProxy(ColliderProxy* p) {
    ForgetPairs(p);
    if (p->member) {
        BodyProxy* b = p->body;
        DetachMember(p);
        if (b->body) b->body->activate(true);
    }
    if (p->object) {
        if (dynamicCount_ > 0) WakeBodiesNear(p->world.aabbMin, p->world.aabbMax);
        bt_->world.removeCollisionObject(p->object.get());
        p->object.reset();
        ++treeChanges_;
    }
    size_t i = p->index;
    if (i + 1 != colliders_.size()) {
        colliders_[i] = colliders_.back();
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
    if (p->trigger) EraseValue(triggers_, p);
    EraseValue(p->track->colliders, p);
    DropTrackIfUnused(p->track);
    delete p;
}

void World::ColliderShapeChanged(Collider* c) {
    if (c->proxy_) Enqueue(c->proxy_->track);
}

void World::ColliderTriggerChanged(Collider* c) {
    // A collider that turns into a trigger (or back) is a different thing to Bullet and to
    // every pair: leave and join again, ending its pairs silently.
    if (!c->proxy_) return;
    RemoveColliderProxy(c->proxy_);
    c->proxy_ = nullptr;
    AddCollider(c);
}

void World::DetachMember(ColliderProxy* c) {
    BodyProxy* b = c->body;
    if (b->compound && c->childIndex >= 0 && c->shape)
        b->compound->removeChildShape(c->shape.get());
    EraseValue(b->members, c);
    c->member = false;
    c->childIndex = -1;
    b->rebuild = true;
    Enqueue(b->track);
}

void World::Rehome(ColliderProxy* c, BodyProxy* body) {
    if (c->member) DetachMember(c);
    c->body = body;
    c->resolve = false;
    if (body && !c->trigger) {
        if (c->object) {
            bt_->world.removeCollisionObject(c->object.get());
            c->object.reset();
        }
        body->members.push_back(c);
        c->member = true;
        c->childIndex = -1;
        body->rebuild = true;
        Enqueue(body->track);
    }
}

void World::CreateObject(ColliderProxy* c) {
    if (!c->shape || c->shapeDirty) c->shape.reset(CreateShape(c->world));
    c->shapeDirty = false;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->shape.get());
    obj->setUserPointer(static_cast<Entry*>(c));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setFriction(0.6f);
    obj->setRestitution(0.0f);
    obj->setWorldTransform(Frame(c->world.center, c->world.rotation));
    // Sleeping static objects are skipped by Bullet's per-step bounds update; ours are
    // updated when their transform moves.
    obj->setActivationState(ISLAND_SLEEPING);
    bt_->world.addCollisionObject(obj.get(), 1, -1);
    c->object = std::move(obj);
    ++treeChanges_;
}

void World::PlaceObject(ColliderProxy* c) {
    if (c->shapeDirty) {
        std::unique_ptr<btCollisionShape> fresh(CreateShape(c->world));
        c->object->setCollisionShape(fresh.get());
        bt_->world.getPairCache()->cleanProxyFromPairs(c->object->getBroadphaseHandle(),
                                                       &bt_->dispatcher);
        c->shape = std::move(fresh);
        c->shapeDirty = false;
    }
    c->object->setWorldTransform(Frame(c->world.center, c->world.rotation));
    bt_->world.updateSingleAabb(c->object.get());
}

// ---------------------------------------------------------------- sync

void World::Flush() {
    if (queue_.empty()) return;
    // Index loop: syncing may queue a body whose membership changed.
    for (size_t i = 0; i < queue_.size(); ++i) {
        TrackedTransform* tr = queue_[i];
        tr->queued = false;
        SyncTrack(tr);
    }
    queue_.clear();
    for (BodyProxy* b : bodies_) {
        if (b->rebuild) {
            RebuildBody(b);
        } else if (b->aabbDirty) {
            b->compound->recalculateLocalAabb();
            bt_->world.updateSingleAabb(b->body.get());
        }
        b->aabbDirty = false;
    }
    // Bullet keeps its trees in shape while it simulates; most scenes here never simulate, so
    // rebuild after a burst of inserts (a scene being built) and tidy a little on every sync.
    btDbvt& tree = bt_->broadphase.m_sets[0];
    if (treeChanges_ >= 32) {
        bt_->broadphase.optimize();
        treeChanges_ = 0;
    } else {
        tree.optimizeIncremental(1 + tree.m_leaves / 100);
    }
}

void World::SyncTrack(TrackedTransform* tr) {
    Transform* t = tr->transform;
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    Vector3 scale = t->lossyScale();
    if (tr->body) SyncBodyPose(tr->body, pos, rot);
    for (size_t i = 0; i < tr->colliders.size(); ++i)
        SyncCollider(tr->colliders[i], pos, rot, scale);
}

void World::SyncBodyPose(BodyProxy* b, Vector3 pos, Quaternion rot) {
    int depth = 0;
    for (Transform* a = b->track->transform->parent(); a; a = a->parent()) ++depth;
    if (depth != b->depth) {
        b->depth = depth;
        depthDirty_ = true;
    }
    if (!b->body || b->rebuild) {
        b->rebuild = true;
        return;
    }
    btTransform w = Frame(pos + rot * b->com, rot);
    b->body->setWorldTransform(w);
    // A kinematic body on its way to a MovePosition target keeps its previous pose as the
    // interpolation start, so Bullet derives the velocity that pushes dynamic bodies. Anything
    // else moved by code is placed there outright.
    if (!(b->kinematic && b->moved)) b->body->setInterpolationWorldTransform(w);
    if (!b->kinematic) b->body->activate(true);
    b->moved = false;
    b->aabbDirty = true;
}

void World::SyncCollider(ColliderProxy* c, Vector3 pos, Quaternion rot, Vector3 scale) {
    WorldShape w = PlaceShape(c->collider->localShape(), pos, rot, scale);
    if (!c->shape || !SameDims(c->world, w)) c->shapeDirty = true;
    Vector3 oldMin = c->world.aabbMin, oldMax = c->world.aabbMax;
    bool hadObject = c->object != nullptr;
    c->world = w;

    if (c->resolve || !bodies_.empty()) {
        BodyProxy* nb = ResolveBody(c->track->transform);
        if (c->resolve || nb != c->body) Rehome(c, nb);
    }

    if (c->member) {
        BodyProxy* b = c->body;
        Transform& bt = *b->track->transform;
        Quaternion inv = Quaternion::Inverse(bt.rotation());
        Vector3 lp = inv * (w.center - bt.position());
        Quaternion lr = (inv * w.rotation).normalized();
        if (c->shapeDirty) b->rebuild = true;
        if (lp != c->localPos || lr != c->localRot) {
            c->localPos = lp;
            c->localRot = lr;
            if (!b->rebuild && c->childIndex >= 0) {
                b->compound->updateChildTransform(c->childIndex, Frame(lp - b->com, lr), false);
                b->aabbDirty = true;
            }
        }
        return;
    }
    if (!c->object) CreateObject(c);
    PlaceObject(c);
    if (dynamicCount_ > 0) {
        if (hadObject)
            WakeBodiesNear(Vector3::Min(oldMin, w.aabbMin), Vector3::Max(oldMax, w.aabbMax));
        else
            WakeBodiesNear(w.aabbMin, w.aabbMax);
    }
}

}  // namespace zem::phys
