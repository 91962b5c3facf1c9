// Ray casts, sphere sweeps and overlaps: Bullet's broadphase finds candidates, exact shape tests
// decide. Also the pair filters Bullet consults.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace zem::phys {

namespace {

bool IsTrigger(const Entry* e) {
    return e->entryKind == Entry::Kind::Collider && static_cast<const ColliderProxy*>(e)->trigger;
}

bool IsDynamicBody(const Entry* e) {
    return e->entryKind == Entry::Kind::Body && !static_cast<const BodyProxy*>(e)->kinematic;
}

// The mask is made unsigned before the shift so that a negative one acts as plain bits: -1 has
// them all set and lets layers 0 to 31 through. The layer is that of the collider's own object,
// even when the collider belongs to a body.
bool InMask(const ColliderProxy* c, int mask) {
    int layer = c->collider->gameObject()->layer();
    return (static_cast<uint32_t>(mask) >> layer) & 1u;
}

void FillHit(RaycastHit& hit, const ColliderProxy* c, Vector3 point, Vector3 normal, float dist) {
    hit.collider = c->collider;
    hit.point = point;
    hit.normal = normal;
    hit.distance = dist;
    // A collider that belongs to a body reports the body's transform, so callers reach the object
    // that moves rather than the child holding the shape.
    hit.rigidbody = c->body ? c->body->rb : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->collider->transform();
}

// Calls fn for each collider behind a broadphase entry: the collider itself, or a body's
// compound children.
template <class Fn>
void ForEachCollider(Entry* e, Fn&& fn) {
    // A body is one broadphase entry for its whole compound, so its being a candidate says nothing
    // about a single member. Each member therefore goes through fn, where the queries apply the
    // trigger, mask and exact shape tests.
    if (e->entryKind == Entry::Kind::Collider) {
        fn(static_cast<ColliderProxy*>(e));
    } else {
        for (ColliderProxy* m : static_cast<BodyProxy*>(e)->members) fn(m);
    }
}

struct Found {
    ColliderProxy* c;
    RaycastHit hit;
};

// std::sort does not keep the order of equal elements, so ties in distance are settled by serial.
// That way the order of the hits does not depend on the order in which the broadphase yields
// candidates.
void SortFound(std::vector<Found>& found) {
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        return x.hit.distance != y.hit.distance ? x.hit.distance < y.hit.distance
                                                : x.c->serial < y.c->serial;
    });
}

}  // namespace

bool Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Entry* a = EntryOf(p0);
    const Entry* b = EntryOf(p1);
    if (IsTrigger(a) || IsTrigger(b)) return false;
    // Two entries that are each either a bare collider or a kinematic body make no pair; at least
    // one side must be a non-kinematic body.
    return IsDynamicBody(a) || IsDynamicBody(b);
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    return !LayersIgnored(LayerOf(EntryOf(a)), LayerOf(EntryOf(b)));
}

int LayerOf(const Entry* e) {
    if (e->entryKind == Entry::Kind::Collider)
        return static_cast<const ColliderProxy*>(e)->collider->gameObject()->layer();
    // A body answers with the layer of its own object, whatever layers its members have. Contacts
    // are thus filtered per body, while queries filter per collider through InMask.
    return static_cast<const BodyProxy*>(e)->rb->gameObject()->layer();
}

bool LayersIgnored(int a, int b) {
    return Physics::GetIgnoreLayerCollision(a, b);
}

btCollisionShape* CreateShape(const WorldShape& w) {
    // Bullet needs some thickness; the exact queries use the true (possibly flat) shape.
    constexpr float kMin = 1e-3f;
    // Any kind other than a sphere becomes a box. A flat one with half extents (2, 0, 2) gets (2,
    // 0.001, 2). The shape comes from a plain new and is not kept here, so the caller has to
    // delete it.
    if (w.kind == ShapeKind::Sphere) return new btSphereShape(std::max(w.radius, kMin));
    return new btBoxShape(
        btVector3(std::max(w.half.x, kMin), std::max(w.half.y, kMin), std::max(w.half.z, kMin)));
}

bool World::Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask, RaycastHit* hit) {
    Flush();
    float best = maxDistance;
    ColliderProxy* bestC = nullptr;
    Vector3 bestN;
    ForEachOnRay(origin, dir, maxDistance, Vector3::zero(), [&](Entry* e) {
        ForEachCollider(e, [&](ColliderProxy* c) {
            if (c->trigger || !InMask(c, mask)) return;
            float t;
            Vector3 n;
            // Passing best as the limit narrows the search with each accepted hit: with
            // maxDistance 10 and hits at 6 and then 3, it goes 10, 6, 3.
            if (!RayShape(c->world, origin, dir, best, t, n)) return;
            // Testing !bestC lets a first hit at exactly maxDistance count, where t < best would
            // fail. Ties go to the lower serial, the same rule as in SortFound.
            if (!bestC || t < best || (t == best && c->serial < bestC->serial)) {
                best = t;
                bestC = c;
                bestN = n;
            }
        });
    });
    if (!bestC) return false;
    if (hit) FillHit(*hit, bestC, origin + dir * best, bestN, best);
    return true;
}

void World::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, int mask,
                       std::vector<RaycastHit>& out) {
    Flush();
    std::vector<Found> found;
    ForEachOnRay(origin, dir, maxDistance, Vector3::zero(), [&](Entry* e) {
        ForEachCollider(e, [&](ColliderProxy* c) {
            if (c->trigger || !InMask(c, mask)) return;
            float t;
            Vector3 n;
            // The limit stays at maxDistance, because hits behind the nearest one are wanted too.
            if (!RayShape(c->world, origin, dir, maxDistance, t, n)) return;
            Found f{c, {}};
            FillHit(f.hit, c, origin + dir * t, n, t);
            found.push_back(f);
        });
    });
    SortFound(found);
    // The result replaces what the caller had in out, also when nothing was hit.
    out.clear();
    for (const Found& f : found) out.push_back(f.hit);
}

void World::SphereCastAll(Vector3 origin, float radius, Vector3 dir, float maxDistance, int mask,
                          std::vector<RaycastHit>& out, bool nearestOnly) {
    Flush();
    std::vector<Found> found;
    // The ray has no thickness, so the radius is added on each axis; otherwise a shape the sphere
    // merely brushes could be missed as a candidate.
    Vector3 grow{radius, radius, radius};
    ForEachOnRay(origin, dir, maxDistance, grow, [&](Entry* e) {
        ForEachCollider(e, [&](ColliderProxy* c) {
            if (c->trigger || !InMask(c, mask)) return;
            float t;
            Vector3 p, n;
            SweepResult r = SweepSphere(c->world, origin, radius, dir, maxDistance, t, p, n);
            if (r == SweepResult::Miss) return;
            if (r == SweepResult::StartsInside) {
                // The single sweep ignores what it starts in; the all-hits sweep reports it.
                if (nearestOnly) return;
                // A sphere that starts inside has no first point of contact, so the hit carries
                // fixed values. The zero point is not a place on the collider, and distance 0
                // sorts the hit to the front.
                t = 0;
                p = Vector3::zero();
                n = -dir;
            }
            Found f{c, {}};
            FillHit(f.hit, c, p, n, t);
            found.push_back(f);
        });
    });
    SortFound(found);
    // The cut has to follow the sort, since candidates do not arrive by distance.
    if (nearestOnly && found.size() > 1) found.resize(1);
    out.clear();
    for (const Found& f : found) out.push_back(f.hit);
}

void World::OverlapSphere(Vector3 center, float radius, int mask, std::vector<Collider*>& out) {
    Flush();
    std::vector<ColliderProxy*> found;
    Vector3 r{radius, radius, radius};
    // The candidates come from the cube around the sphere, which reaches further at its corners:
    // with radius 1, the point (0.9, 0.9, 0.9) lies in the cube but about 1.56 from the center.
    // OverlapsSphere drops such cases.
    ForEachCandidate(center - r, center + r, [&](Entry* e) {
        ForEachCollider(e, [&](ColliderProxy* c) {
            if (c->trigger || !InMask(c, mask)) return;
            if (OverlapsSphere(c->world, center, radius)) found.push_back(c);
        });
    });
    // Overlaps have no distance to sort by, so the serial alone gives a repeatable order.
    std::sort(found.begin(), found.end(),
              [](const ColliderProxy* x, const ColliderProxy* y) { return x->serial < y->serial; });
    out.clear();
    for (ColliderProxy* c : found) out.push_back(c->collider);
}

}  // namespace zem::phys
