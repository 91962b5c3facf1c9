// Rigid bodies: compounds, mass and settings, forces, the step and the write-back.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace zem::phys {

namespace {

// Conventional drag scales the velocity by 1 / (1 + drag * dt) per step; Bullet scales it by
// (1 - damping)^dt. Pick the damping that gives the same factor.
float BulletDamping(float drag, float dt) {
    // With drag 1 and dt 0.02 the per-step factor is 1 / 1.02 = 0.9804; raised to the 50th power
    // that is about 0.3715, so the damping is about 0.6285, and Bullet's 0.3715^0.02 gives 0.9804
    // back. The early return also keeps 1 / dt from dividing by zero.
    if (drag <= 0 || dt <= 0) return 0;
    return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

// Bullet multiplies linear velocity changes by this per axis, so a 0 locks the axis.
// FreezePositionY alone gives (1, 0, 1).
btVector3 LinearFactor(RigidbodyConstraints c) {
    return {Has(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            Has(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            Has(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
    return {Has(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            Has(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            Has(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Shortens the vector but keeps its axis: (0, 10, 0) with max 7 is scaled by 0.7 to (0, 7, 0). A
// negative max means no limit, while max 0 stops the spin altogether.
btVector3 ClampAngular(const btVector3& w, float max) {
    float len = w.length();
    return (max >= 0 && len > max && len > 0) ? w * (max / len) : w;
}

bool SameVector(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

// ---------------------------------------------------------------- registration

void World::AddBody(Rigidbody* rb) {
    if (rb->proxy_) return;
    TrackedTransform* tr = TrackFor(&rb->transform());
    if (tr->body) {
        // The refused component keeps a null proxy_, so RemoveBody and BodySettingsChanged return
        // early for it.
        Log::Write("'" + rb->gameObject()->name +
                   "' has more than one Rigidbody; only the first one is simulated");
        DropTrackIfUnused(tr);
        return;
    }
    auto* b = new BodyProxy();
    b->rb = rb;
    b->track = tr;
    b->kinematic = rb->isKinematic();
    tr->body = b;
    bodies_.push_back(b);
    depthDirty_ = true;
    rb->proxy_ = b;
    // There is no Bullet body yet. The proxy starts with rebuild set, and RebuildBody creates the
    // body from the members and the transform's pose.
    Enqueue(tr);
    // Colliders below may belong to this body now.
    MarkSubtreeForResolve(&rb->transform());
}

void World::RemoveBody(Rigidbody* rb) {
    BodyProxy* b = rb->proxy_;
    if (!b) return;
    // Its colliders become static, or join a body further up, at the next sync.
    for (ColliderProxy* m : b->members) {
        m->member = false;
        m->childIndex = -1;
        m->body = nullptr;
        m->resolve = true;
        Enqueue(m->track);
    }
    b->members.clear();
    // Catches colliders that belong to the body without being children of its compound. Members
    // were already cleared above and no longer match.
    for (ColliderProxy* c : colliders_)
        if (c->body == b) {
            c->body = nullptr;
            c->resolve = true;
            Enqueue(c->track);
        }
    if (b->body) {
        if (b->body->isInWorld()) {
            // The bounds must be read before the removal. Sleeping bodies that rested on this one
            // would otherwise stay hanging in the air, so those near its old box are woken.
            btVector3 mn, mx;
            b->body->getAabb(mn, mx);
            bt_->world.removeRigidBody(b->body.get());
            if (!b->kinematic) --dynamicCount_;
            if (dynamicCount_ > 0) WakeBodiesNear(FromBt(mn), FromBt(mx));
        }
    }
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    b->track->body = nullptr;
    // The track's body pointer is cleared first, so the track counts as unused if no collider
    // shares it. The proxy is deleted after Bullet, bodies_ and the track have let go of it.
    DropTrackIfUnused(b->track);
    delete b;
    rb->proxy_ = nullptr;
    // RebuildBody seeds a new dynamic body from these fields, so a body that is added again starts
    // at rest.
    rb->velocity_ = Vector3::zero();
    rb->angularVelocity_ = Vector3::zero();
    MaybeDestroy();
}

void World::BodySettingsChanged(Rigidbody* rb) {
    BodyProxy* b = rb->proxy_;
    if (!b || !b->body) return;  // applied when the body is built
    // Must be read before ApplyBodySettings, which overwrites b->kinematic with the component's
    // value.
    bool wasKinematic = b->kinematic;
    if (rb->isKinematic() == wasKinematic) {
        ApplyBodySettings(b);
        return;
    }
    // Bullet treats kinematic and dynamic bodies differently in its pair cache and islands:
    // take the body out and put it back.
    bt_->world.removeRigidBody(b->body.get());
    ApplyBodySettings(b);
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    bt_->world.addRigidBody(b->body.get(), 1, -1);
    // Keeps dynamicCount_ equal to the dynamic bodies in the Bullet world: a body that was
    // kinematic adds one, a body that was dynamic takes one away. Step skips the simulation when
    // the count is 0.
    dynamicCount_ += wasKinematic ? 1 : -1;
    SetKinematicFlags(b);
}

// Kinematic bodies are kept awake permanently. The way back needs forceActivationState, because
// Bullet's setActivationState refuses to leave DISABLE_DEACTIVATION. The sleep timer restarts in
// both cases.
void World::SetKinematicFlags(BodyProxy* b) {
    if (b->kinematic)
        b->body->setActivationState(DISABLE_DEACTIVATION);
    else
        b->body->forceActivationState(ACTIVE_TAG);
    b->body->setDeactivationTime(0);
}

// Copies the component's settings to an existing Bullet body. Order matters: setMassProps touches
// the static flag that is corrected afterwards, and setGravity scales by the mass already set. It
// does not move the body or change its velocity.
void World::ApplyBodySettings(BodyProxy* b) {
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    b->kinematic = rb->isKinematic();
    if (b->kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        float m = rb->mass();
        // An empty compound has no extent to derive inertia from. A unit cube has m * (1 + 1) / 12
        // = m / 6 about each axis, so a mass of 6 gives (1, 1, 1).
        if (b->compound && b->compound->getNumChildShapes() > 0)
            b->compound->calculateLocalInertia(m, inertia);
        else
            inertia = btVector3(1, 1, 1) * (m / 6.0f);  // a unit cube's
        body->setMassProps(m, inertia);
    }
    // Mass 0 marks a body static in Bullet; ours are either kinematic or dynamic.
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    // Without BT_DISABLE_WORLD_GRAVITY, addRigidBody would replace the zero gravity of such a body
    // with the world's.
    if (rb->useGravity() && !b->kinematic) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(gravity_));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    // The damping is tied to this step length, which is why Step applies the settings again when
    // the length changes.
    float dt = Time::fixedDeltaTime;
    body->setDamping(BulletDamping(rb->drag(), dt), BulletDamping(rb->angularDrag(), dt));
    body->setLinearFactor(LinearFactor(rb->constraints()));
    body->setAngularFactor(AngularFactor(rb->constraints()));
    body->setFriction(0.6f);
    body->setRestitution(0.0f);
    body->setSleepingThresholds(0.1f, 0.1f);
}

// ---------------------------------------------------------------- compound

void World::RebuildBody(BodyProxy* b) {
    // Rebuilds the compound from the members' world shapes, which must be up to date. Scale is
    // already part of those shapes, so the body's frame is position and rotation alone.
    Transform& t = *b->track->transform;
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    Quaternion inv = Quaternion::Inverse(rot);
    if (!b->compound) b->compound = std::make_unique<btCompoundShape>(true, 1);
    // The compound is emptied before shapes are replaced below, since it holds plain pointers to
    // shapes the collider proxies own.
    while (b->compound->getNumChildShapes() > 0)
        b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);

    // Centre of mass: the colliders' centroid by volume, as with uniform density.
    float total = 0;
    Vector3 weighted;
    for (ColliderProxy* m : b->members) {
        m->localPos = inv * (m->world.center - pos);
        m->localRot = (inv * m->world.rotation).normalized();
        // The floor keeps total above zero for flat shapes. Volumes 1 and 3 at x = 0 and x = 4
        // give a centre of mass at 12 / 4 = 3.
        float v = std::max(m->world.volume(), 1e-9f);
        total += v;
        weighted += m->localPos * v;
    }
    b->com = total > 0 ? weighted / total : Vector3::zero();
    for (size_t i = 0; i < b->members.size(); ++i) {
        ColliderProxy* m = b->members[i];
        if (!m->shape || m->shapeDirty) m->shape.reset(CreateShape(m->world));
        m->shapeDirty = false;
        // Bullet takes a body's origin as its centre of mass, so children are shifted by -com.
        // localPos itself stays relative to the transform, as WriteBack expects.
        b->compound->addChildShape(Frame(m->localPos - b->com, m->localRot), m->shape.get());
        // The index equals the position in members, which lets ColliderAt find a contact's
        // collider directly.
        m->childIndex = static_cast<int>(i);
    }
    // Removing children by index does not shrink the box, and Bullet estimates a compound's
    // inertia from it. It must therefore be right before ApplyBodySettings runs.
    b->compound->recalculateLocalAabb();

    btTransform w = Frame(pos + rot * b->com, rot);
    if (!b->body) {
        // Mass 0 is a placeholder until ApplyBodySettings sets the real mass and flags. That has
        // to happen before addRigidBody, which sorts bodies by their static flag and hands out
        // gravity.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->compound.get());
        b->body = std::make_unique<btRigidBody>(info);
        b->body->setUserPointer(static_cast<Entry*>(b));
        b->body->setWorldTransform(w);
        b->body->setInterpolationWorldTransform(w);
        ApplyBodySettings(b);
        bt_->world.addRigidBody(b->body.get(), 1, -1);
        SetKinematicFlags(b);
        if (!b->kinematic) {
            ++dynamicCount_;
            // Velocities held by the component before the body existed take effect here.
            // SetVelocity would ignore them without a Bullet body.
            SetVelocity(b, b->rb->velocity_);
            SetAngularVelocity(b, b->rb->angularVelocity_);
        }
    } else {
        b->body->setWorldTransform(w);
        // Bullet derives a kinematic body's velocity from the gap between its interpolation and
        // world transforms. A MovePosition of 0.1 in a 0.02 step keeps the gap and yields a speed
        // of 5, pushing what it hits; a plain transform change closes the gap and counts as a
        // teleport.
        if (!(b->kinematic && b->moved)) b->body->setInterpolationWorldTransform(w);
        ApplyBodySettings(b);
        bt_->world.updateSingleAabb(b->body.get());
        if (!b->kinematic) b->body->activate(true);
    }
    b->rebuild = false;
    b->aabbDirty = false;
    b->moved = false;
}

void World::WakeBodiesNear(Vector3 min, Vector3 max) {
    // The margin reaches bodies that rest with a small gap. With the box's top at y = 1, a sleeper
    // whose underside is at 1.04 still wakes, as 1.04 <= 1.05.
    const float margin = 0.05f;
    for (BodyProxy* b : bodies_) {
        if (!b->body || b->kinematic || b->body->isActive()) continue;
        btVector3 mn, mx;
        b->body->getAabb(mn, mx);
        if (mn.x() <= max.x + margin && mx.x() >= min.x - margin && mn.y() <= max.y + margin &&
            mx.y() >= min.y - margin && mn.z() <= max.z + margin && mx.z() >= min.z - margin)
            b->body->activate(true);
    }
}

// ---------------------------------------------------------------- step

void World::Step() {
    inStep_ = true;
    float dt = Time::fixedDeltaTime;
    // Moves go into the transforms first, so the Flush that follows carries them to Bullet before
    // this step.
    ApplyMoves();
    Flush();
    if (dynamicCount_ > 0 && dt > 0) {
        if (!SameVector(Physics::gravity, gravity_)) {
            gravity_ = Physics::gravity;
            bt_->world.setGravity(ToBt(gravity_));
        }
        bool dtChanged = dt != lastDt_;
        lastDt_ = dt;
        for (BodyProxy* b : bodies_) {
            if (!b->body) continue;
            if (b->kinematic) {
                b->rb->ClearPending();
                continue;
            }
            if (dtChanged) ApplyBodySettings(b);
            ApplyAccumulated(b, dt);
            // Taken after the pending forces but before the solver, which cancels the approach
            // speed on impact. Contact callbacks report this velocity.
            b->preVelocity = FromBt(b->body->getLinearVelocity());
            b->activeBefore = b->body->isActive();
        }
        // Zero substeps makes Bullet run one step of exactly dt, with no leftover time and no
        // interpolation.
        bt_->world.stepSimulation(dt, 0, dt);
        WriteBack();
        // The write-back may have moved transforms below the bodies, so their colliders are synced
        // before overlaps are tested.
        Flush();
        CollectContacts();
    } else {
        // Nothing was simulated, so remembered contacts are dropped; a pair that touches in a
        // later simulated step is reported as new.
        contactPairs_.clear();
        for (BodyProxy* b : bodies_) b->rb->ClearPending();
    }
    // Runs without dynamic bodies too, so colliders moved through their transforms still enter and
    // leave triggers.
    CollectTriggers();
    // Callbacks come after the collecting is done, because they may add or remove colliders and
    // bodies.
    Dispatch();
    inStep_ = false;
    MaybeDestroy();
}

void World::ApplyMoves() {
    for (BodyProxy* b : bodies_) {
        Rigidbody* rb = b->rb;
        if (!rb->hasMovePosition_ && !rb->hasMoveRotation_) continue;
        Transform& t = rb->transform();
        // Set ahead of the transform change so that a rebuild can tell this move from a teleport.
        // The request flags are cleared below, so a move is applied once.
        b->moved = true;
        if (rb->hasMovePosition_ && rb->hasMoveRotation_)
            t.SetPositionAndRotation(rb->movePosition_, rb->moveRotation_);
        else if (rb->hasMovePosition_)
            t.SetPosition(rb->movePosition_);
        else
            t.SetRotation(rb->moveRotation_);
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    }
}

void World::ApplyAccumulated(BodyProxy* b, float dt) {
    Rigidbody* rb = b->rb;
    if (!rb->hasPending_) return;
    btRigidBody* body = b->body.get();
    body->updateInertiaTensor();
    btVector3 lf = body->getLinearFactor(), af = body->getAngularFactor();
    // Instant changes add in full and accelerations over the step: deltaV_ 1 and accel_ 10 at dt
    // 0.02 add 1.2. Impulse and torque go through the inverse inertia below, while deltaW_ and
    // angularAccel_ bypass it.
    btVector3 dv = ToBt(rb->deltaV_ + rb->accel_ * dt) * lf;
    btVector3 dw = body->getInvInertiaTensorWorld() * ToBt(rb->angularImpulse_ + rb->torque_ * dt) +
                   ToBt(rb->deltaW_ + rb->angularAccel_ * dt);
    body->setLinearVelocity(body->getLinearVelocity() + dv);
    body->setAngularVelocity(
        ClampAngular(body->getAngularVelocity() + dw * af, rb->maxAngularVelocity()));
    body->activate(true);
    rb->ClearPending();
}

void World::WriteBack() {
    if (depthDirty_) {
        // Parents first: a child body's own pose must be the last one written.
        std::stable_sort(
            bodies_.begin(), bodies_.end(),
            [](const BodyProxy* x, const BodyProxy* y) { return x->depth < y->depth; });
        depthDirty_ = false;
    }
    for (BodyProxy* b : bodies_) {
        // activeBefore keeps bodies that fell asleep during this step, whose last movement must
        // still be written.
        if (!b->body || b->kinematic || !(b->activeBefore || b->body->isActive())) continue;
        btRigidBody* body = b->body.get();
        // Collisions in the solver can spin a body past its limit, so the clamp is repeated after
        // the step.
        body->setAngularVelocity(
            ClampAngular(body->getAngularVelocity(), b->rb->maxAngularVelocity()));
        const btTransform& w = body->getWorldTransform();
        Quaternion rot = FromBt(w.getRotation()).normalized();
        // Undoes the offset from RebuildBody: Bullet's origin is the centre of mass, the
        // transform's is not.
        Vector3 pos = FromBt(w.getOrigin()) - rot * b->com;
        // Names the body for the duration of the setter, since watchers can be called from inside
        // it. It must be null again before other transforms change.
        writingBack_ = b;
        b->track->transform->SetPositionAndRotation(pos, rot);
        writingBack_ = nullptr;
        for (ColliderProxy* m : b->members) {
            // Members move rigidly with the body, so their world shapes follow from the stored
            // local placement. CollectTriggers reads these shapes later in the step.
            m->world.center = pos + rot * m->localPos;
            m->world.rotation = rot * m->localRot;
            m->world.UpdateDerived();
        }
    }
    // Read back the suppressed transforms so they are clean again: a later move of an
    // ancestor must reach their watchers.
    for (Transform* t : suppressed_) t->localToWorldMatrix();
    suppressed_.clear();
}

// ---------------------------------------------------------------- body state

Vector3 World::Velocity(const BodyProxy* b) const {
    if (b->body && !b->kinematic) return FromBt(b->body->getLinearVelocity());
    // Kinematic and not yet built bodies report the value stored in the component.
    return b->rb->velocity_;
}

void World::SetVelocity(BodyProxy* b, Vector3 v) {
    // The value is dropped here for unbuilt and kinematic bodies. Setting zero on a sleeping body
    // does not wake it.
    if (!b->body || b->kinematic) return;
    b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
    if (v.sqrMagnitude() > 0) b->body->activate(true);
}

Vector3 World::AngularVelocity(const BodyProxy* b) const {
    if (b->body && !b->kinematic) return FromBt(b->body->getAngularVelocity());
    return b->rb->angularVelocity_;
}

void World::SetAngularVelocity(BodyProxy* b, Vector3 w) {
    if (!b->body || b->kinematic) return;
    b->body->setAngularVelocity(
        ClampAngular(ToBt(w) * b->body->getAngularFactor(), b->rb->maxAngularVelocity()));
    if (w.sqrMagnitude() > 0) b->body->activate(true);
}

Vector3 World::WorldCenterOfMass(const BodyProxy* b) const {
    const Transform& t = *b->track->transform;
    // Uses the transform rather than Bullet's pose, so it follows a move not yet flushed. Until
    // the first rebuild com is zero and the result is the transform's position.
    return t.position() + t.rotation() * b->com;
}

bool World::IsSleeping(const BodyProxy* b) const {
    return b->body && !b->kinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}

void World::Sleep(BodyProxy* b) {
    if (!b->body || b->kinematic) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    // The velocities are zeroed first so the body does not resume its old motion when something
    // wakes it.
    b->body->setActivationState(ISLAND_SLEEPING);
}

void World::WakeUp(BodyProxy* b) {
    if (b->body && !b->kinematic) b->body->activate(true);
}

}  // namespace zem::phys
