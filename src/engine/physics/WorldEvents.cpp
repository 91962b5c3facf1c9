// Trigger overlaps and contacts after a step, and the callbacks they cause.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace zem::phys {

namespace {

// A new contact must really touch; an existing one lasts while Bullet keeps its manifold
// points (up to its contact breaking threshold), so resting bodies do not flicker in and out.
constexpr float kTouchDistance = 0.002f;

// The caller passes the lower serial first, so a pair has one key whichever way round it was
// found. Serials 2 and 5 give 2 * 2^32 + 5 = 8589934597.
uint64_t PairKey(const ColliderProxy* a, const ColliderProxy* b) {
    return (static_cast<uint64_t>(a->serial) << 32) | b->serial;
}

// Turns one side of a contact into a collider. A plain collider ignores the index. For a body the
// index is tried as a position in members, then searched for, and as a last resort the first
// member stands in; a body without members gives null.
ColliderProxy* ColliderAt(Entry* e, int childIndex) {
    if (e->entryKind == Entry::Kind::Collider) return static_cast<ColliderProxy*>(e);
    auto* b = static_cast<BodyProxy*>(e);
    if (b->members.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->members.size()) &&
        b->members[static_cast<size_t>(childIndex)]->childIndex == childIndex)
        return b->members[static_cast<size_t>(childIndex)];
    for (ColliderProxy* m : b->members)
        if (m->childIndex == childIndex) return m;
    return b->members.front();
}

// Linear velocity of the body, without the share its spin adds at the contact point. Colliders
// without a body count as standing still.
Vector3 ContactVelocity(const ColliderProxy* c) {
    const BodyProxy* b = c->body;
    if (!b || !b->body) return Vector3::zero();
    // A kinematic body's velocity is the one Bullet derived for this very step.
    return b->kinematic ? FromBt(b->body->getLinearVelocity()) : b->preVelocity;
}

// True while the handle still leads to the proxy the event was made for. The serial tells it from
// a later proxy of the same collider.
bool Current(const Handle<Collider>& h, uint32_t serial, ColliderProxy* (*proxyOf)(Collider*)) {
    Collider* c = h.get();
    if (!c) return false;
    ColliderProxy* p = proxyOf(c);
    return p && p->serial == serial;
}

// The objects told about a collider's trigger or contact: its own, and its rigid body's when
// that is another object.
std::vector<Handle<GameObject>> Receivers(Collider* self, const ColliderProxy* p) {
    std::vector<Handle<GameObject>> out;
    out.reserve(2);
    out.emplace_back(self->gameObject());
    // A body on the collider's own object adds nothing, so that object is not told twice.
    if (p && p->body && p->body->rb->gameObject() != self->gameObject())
        out.emplace_back(p->body->rb->gameObject());
    return out;
}

// Calls the function on the components of each receiver in turn. The callbacks hold a plain
// pointer to the other collider, so its handle is checked before each call, and its death ends the
// sending for the remaining receivers as well.
template <class Fn>
void SendTo(const std::vector<Handle<GameObject>>& receivers, const Handle<Collider>& other,
            Fn&& call) {
    for (const Handle<GameObject>& go : receivers) {
        // An earlier receiver's callback may have destroyed this object.
        if (!go) continue;
        // Callbacks may add or destroy components: call a snapshot, skipping the dead.
        std::vector<Handle<Component>> comps;
        for (Component* c : go->GetComponents<Component>()) comps.emplace_back(c);
        for (const Handle<Component>& h : comps) {
            if (!other) return;
            if (Component* c = h.get()) call(c);
        }
    }
}

}  // namespace

// Drops the pairs without an exit event. Pairs hold plain proxy pointers, so this must happen
// before the proxy is freed. Erasing keeps the order by key, which the search and the merge below
// depend on.
void World::ForgetPairs(const ColliderProxy* p) {
    auto involves = [p](const Pair& pr) { return pr.a == p || pr.b == p; };
    std::erase_if(triggerPairs_, involves);
    std::erase_if(contactPairs_, involves);
}

// ---------------------------------------------------------------- contacts

void World::CollectContacts() {
    samples_.clear();
    btCollisionDispatcher& d = bt_->dispatcher;
    int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        // Bullet keeps manifolds for pairs whose boxes overlap, even when the shapes have no
        // contact point.
        if (np == 0) continue;
        Entry* e0 = EntryOf(m->getBody0());
        Entry* e1 = EntryOf(m->getBody1());
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderProxy* c0 = ColliderAt(e0, pt.m_index0);
            ColliderProxy* c1 = ColliderAt(e1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Bullet's normal points from body 1 towards body 0.
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            Vector3 point =
                (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            ContactSample s;
            // The lower serial becomes a. Swapping the sides also flips the normal, so it points
            // towards a in both branches.
            if (c0->serial < c1->serial) {
                s = {PairKey(c0, c1), c0, c1, point, normal, pt.getDistance()};
            } else {
                s = {PairKey(c1, c0), c1, c0, point, -normal, pt.getDistance()};
            }
            samples_.push_back(s);
        }
    }
    // Brings the points of one pair together, even from several manifolds, as when two compounds
    // meet. Stable sorting keeps Bullet's order within a pair.
    std::stable_sort(samples_.begin(), samples_.end(),
                     [](const ContactSample& x, const ContactSample& y) { return x.key < y.key; });
    scratchPairs_.clear();
    for (size_t i = 0; i < samples_.size();) {
        size_t end = i;
        // The closest point decides whether the whole pair touches.
        float minDist = samples_[i].distance;
        while (end < samples_.size() && samples_[end].key == samples_[i].key) {
            minDist = std::min(minDist, samples_[end].distance);
            ++end;
        }
        const ContactSample& first = samples_[i];
        Pair pair{first.key, first.a, first.b};
        // Pairs compare by key alone, and contactPairs_ is sorted because it was built from sorted
        // samples.
        bool known = std::binary_search(contactPairs_.begin(), contactPairs_.end(), pair);
        if (known) {
            // A lasting contact is carried over without a new event, whatever its distance is now.
            scratchPairs_.push_back(pair);
        } else if (minDist < kTouchDistance) {
            scratchPairs_.push_back(pair);
            PendingEvent ev;
            ev.type = PendingEvent::Type::CollisionEnter;
            ev.a = first.a->collider;
            ev.b = first.b->collider;
            ev.sa = first.a->serial;
            ev.sb = first.b->serial;
            // If a stands still and b falls at (0, -5, 0), this is (0, -5, 0). Dispatch negates it
            // for b's side.
            ev.relativeVelocity = ContactVelocity(first.b) - ContactVelocity(first.a);
            // An offset rather than a pointer, because eventContacts_ may reallocate while later
            // pairs are added.
            ev.contactBegin = eventContacts_.size();
            for (size_t k = i; k < end; ++k) {
                const ContactSample& s = samples_[k];
                eventContacts_.push_back(
                    {s.point, s.normal, s.a->collider, s.b->collider, s.distance});
            }
            ev.contactCount = end - i;
            events_.push_back(std::move(ev));
        }
        i = end;
    }
    // Pairs that were not seen in this step drop out here without an event.
    contactPairs_.swap(scratchPairs_);
}

// ---------------------------------------------------------------- triggers

void World::CollectTriggers() {
    scratchPairs_.clear();
    for (ColliderProxy* t : triggers_) {
        // A trigger without a collision object is skipped, which ends the pairs it alone was
        // finding.
        if (!t->object) continue;
        GameObject* tgo = t->collider->gameObject();
        int tlayer = tgo->layer();
        auto consider = [&](ColliderProxy* c) {
            if (c == t) return;
            // Colliders of one body, or of one object, never trigger each other.
            if (t->body && t->body == c->body) return;
            GameObject* cgo = c->collider->gameObject();
            if (cgo == tgo) return;
            // The cheap tests run first, and the exact shape test is left for the few pairs that
            // pass them.
            if (!AabbOverlap(t->world, c->world)) return;
            if (LayersIgnored(tlayer, cgo->layer())) return;
            if (!Overlap(t->world, c->world)) return;
            if (t->serial < c->serial)
                scratchPairs_.push_back({PairKey(t, c), t, c});
            else
                scratchPairs_.push_back({PairKey(c, t), c, t});
        };
        ForEachCandidate(t->world.aabbMin, t->world.aabbMax, [&](Entry* e) {
            if (e->entryKind == Entry::Kind::Collider) {
                consider(static_cast<ColliderProxy*>(e));
            } else {
                // The broadphase knows a body by one box around its whole compound, so its members
                // have to be tested one by one.
                for (ColliderProxy* m : static_cast<BodyProxy*>(e)->members) consider(m);
            }
        });
    }
    // Two overlapping triggers find each other, which yields the pair twice. Sorting puts the
    // copies side by side for unique, and the merge below needs the order too.
    std::sort(scratchPairs_.begin(), scratchPairs_.end());
    scratchPairs_.erase(std::unique(scratchPairs_.begin(), scratchPairs_.end(),
                                    [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                        scratchPairs_.end());

    auto event = [&](PendingEvent::Type type, const Pair& p) {
        PendingEvent ev;
        ev.type = type;
        ev.a = p.a->collider;
        ev.b = p.b->collider;
        ev.sa = p.a->serial;
        ev.sb = p.b->serial;
        events_.push_back(std::move(ev));
    };
    // Walks the old and new sorted lists together. Old keys {1, 3} against new keys {3, 4} give an
    // exit for 1, nothing for 3 and an enter for 4.
    size_t i = 0, j = 0;
    while (i < triggerPairs_.size() || j < scratchPairs_.size()) {
        // The smaller key is in the old list alone, or the new list has run out: the overlap has
        // ended.
        if (j == scratchPairs_.size() ||
            (i < triggerPairs_.size() && triggerPairs_[i].key < scratchPairs_[j].key)) {
            event(PendingEvent::Type::TriggerExit, triggerPairs_[i++]);
        } else if (i == triggerPairs_.size() || scratchPairs_[j].key < triggerPairs_[i].key) {
            event(PendingEvent::Type::TriggerEnter, scratchPairs_[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    triggerPairs_.swap(scratchPairs_);
}

// ---------------------------------------------------------------- callbacks

void World::Dispatch() {
    if (events_.empty()) return;
    // The lists are moved out first, so callbacks cannot change what is being iterated and the
    // members are left empty for the next step.
    std::vector<PendingEvent> events;
    events.swap(events_);
    std::vector<ContactPoint> contacts;
    contacts.swap(eventContacts_);
    // Follows the enum's order: trigger exits, then trigger enters, then collisions. Within a type
    // the events stay in key order.
    std::stable_sort(events.begin(), events.end(),
                     [](const PendingEvent& x, const PendingEvent& y) { return x.type < y.type; });
    auto proxyOf = [](Collider* c) { return c->proxy_; };
    for (const PendingEvent& ev : events) {
        // A callback may have disabled or destroyed either collider meanwhile: such pairs end
        // silently.
        auto live = [&] { return Current(ev.a, ev.sa, proxyOf) && Current(ev.b, ev.sb, proxyOf); };
        // Side 0 tells a about b, side 1 tells b about a. The check is repeated in between, since
        // a's callbacks may have ended the pair.
        for (int side = 0; side < 2; ++side) {
            if (!live()) break;
            const Handle<Collider>& selfH = side == 0 ? ev.a : ev.b;
            const Handle<Collider>& otherH = side == 0 ? ev.b : ev.a;
            Collider* self = selfH.get();
            Collider* other = otherH.get();
            auto receivers = Receivers(self, self->proxy_);
            switch (ev.type) {
                case PendingEvent::Type::TriggerEnter:
                    SendTo(receivers, otherH, [other](Component* c) { c->OnTriggerEnter(other); });
                    break;
                case PendingEvent::Type::TriggerExit:
                    SendTo(receivers, otherH, [other](Component* c) { c->OnTriggerExit(other); });
                    break;
                case PendingEvent::Type::CollisionEnter: {
                    Collision col;
                    col.collider = other;
                    // Not null: live() has just confirmed that both colliders still have their
                    // proxies.
                    ColliderProxy* op = other->proxy_;
                    col.rigidbody = op->body ? op->body->rb : nullptr;
                    // A collider on a body is reported through the body's object, which may be a
                    // parent of the collider's own.
                    col.transform =
                        col.rigidbody ? &col.rigidbody->transform() : &other->transform();
                    col.gameObject = col.transform->gameObject();
                    // The event is stored from a's point of view, so b sees the opposite velocity.
                    float sign = side == 0 ? 1.0f : -1.0f;
                    col.relativeVelocity = ev.relativeVelocity * sign;
                    for (size_t k = 0; k < ev.contactCount; ++k) {
                        // Works on a copy, which leaves the stored contacts in a's view. For b the
                        // normal is turned round and the two colliders change places.
                        ContactPoint cp = contacts[ev.contactBegin + k];
                        if (side == 1) {
                            cp.normal = -cp.normal;
                            std::swap(cp.thisCollider, cp.otherCollider);
                        }
                        col.contacts.push_back(cp);
                    }
                    SendTo(receivers, otherH, [&col](Component* c) { c->OnCollisionEnter(col); });
                    break;
                }
            }
        }
    }
}

}  // namespace zem::phys
