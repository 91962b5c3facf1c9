/*
 * Checks and bounds the arguments of scene queries, then passes them to the physics world. Rays
 * and sweeps go through PrepareRay, overlaps test the radius and the world themselves, and a query
 * made without a world finds nothing. Overloads that take a Ray unpack it and call the origin and
 * direction forms. The table of ignored layer pairs is kept here, outside the world, so it can be
 * filled before a world exists.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/World.h"

namespace zem {

namespace {

uint32_t g_ignoredLayers[32] = {};  // bit b of entry a: layers a and b ignore each other

// Normalises the direction and bounds the distance; false when the query cannot hit anything.
bool PrepareRay(Vector3& direction, float& maxDistance) {
    // NaN needs its own test: fmin below would return the other operand and turn it into the full
    // MaxQueryDistance.
    if (std::isnan(maxDistance) || maxDistance < 0) return false;
    direction = direction.normalized();
    if (direction == Vector3::zero()) return false;
    // The default Infinity becomes 100000 here, which keeps the ray's end point finite for a
    // finite origin.
    maxDistance = std::fmin(maxDistance, Physics::MaxQueryDistance);
    // Callers use Instance() unchecked after a true result, so this test must stay part of the
    // preparation.
    return phys::World::Instance() != nullptr;
}

// Guards both the array index and the shifts by layer, which are undefined for a negative count or
// one of 32 and more.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

}  // namespace

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    if (!PrepareRay(direction, maxDistance)) return false;
    return phys::World::Instance()->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    // Cleared before any early return, so a miss never leaves an earlier hit in the caller's
    // struct.
    hit = RaycastHit{};
    if (!PrepareRay(direction, maxDistance)) return false;
    return phys::World::Instance()->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> out;
    if (PrepareRay(direction, maxDistance))
        phys::World::Instance()->RaycastAll(origin, direction, maxDistance, layerMask, out);
    return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask) {
    hit = RaycastHit{};
    // The negated comparison also rejects a NaN radius; zero is allowed.
    if (!(radius >= 0) || !PrepareRay(direction, maxDistance)) return false;
    std::vector<RaycastHit> out;
    // Shares the world call with SphereCastAll but passes true as the last argument, and uses only
    // the first entry of out.
    phys::World::Instance()->SphereCastAll(origin, radius, direction, maxDistance, layerMask, out,
                                           true);
    if (out.empty()) return false;
    hit = out.front();
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask) {
    std::vector<RaycastHit> out;
    if (radius >= 0 && PrepareRay(direction, maxDistance))
        phys::World::Instance()->SphereCastAll(origin, radius, direction, maxDistance, layerMask,
                                               out, false);
    return out;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               int layerMask) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask) {
    std::vector<Collider*> out;
    if (radius >= 0 && phys::World::Instance())
        phys::World::Instance()->OverlapSphere(position, radius, layerMask, out);
    return out;
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask) {
    // Collects the full overlap list just to see whether it is empty, so it costs as much as
    // OverlapSphere.
    return !OverlapSphere(position, radius, layerMask).empty();
}

void Physics::SyncTransforms() {
    // Does not create a world merely to synchronise it.
    if (auto* w = phys::World::Instance()) w->Flush();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    // Both entries are changed to keep the table symmetric. For layers 3 and 5, entry 3 gets bit 5
    // (32) and entry 5 gets bit 3 (8).
    uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
    if (ignore) {
        g_ignoredLayers[layer1] |= b2;
        g_ignoredLayers[layer2] |= b1;
    } else {
        g_ignoredLayers[layer1] &= ~b2;
        g_ignoredLayers[layer2] &= ~b1;
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    // Reading one entry is enough because the table is symmetric: for 3 and 5, 32 >> 5 leaves bit
    // 0 set.
    return (g_ignoredLayers[layer1] >> layer2) & 1u;
}

}  // namespace zem
