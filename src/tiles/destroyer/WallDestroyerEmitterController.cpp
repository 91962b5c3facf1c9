/*
 * Ties a particle system to the water and sand surfaces and leaves a short-lived splash copy at
 * each point of contact. OnEnable() looks the surfaces up by tag every time the object is switched
 * on; OnParticleCollision() then fills collisionEvents, which Spread() reads, so the fetch has to
 * come first.
 */
#include "tiles/destroyer/WallDestroyerEmitterController.h"

namespace zem {

void WallDestroyerEmitterController::Start() {
    dropIntoWaterScale = {0.7f, 0.7f, 0.7f};
}

void WallDestroyerEmitterController::OnEnable() {
    if (!part) return;
    GameObject* water = GameObject::FindWithTag("WaterSurface");
    GameObject* sand = GameObject::FindWithTag("DesertSurface");
    // A surface that isn't found leaves its plane null; one of the two is enough to keep collision
    // on.
    part->collision.planes[0] = water ? &water->transform() : nullptr;
    part->collision.planes[1] = sand ? &sand->transform() : nullptr;
    part->collision.enabled = water || sand;
}

void WallDestroyerEmitterController::OnParticleCollision(GameObject* other) {
    if (!other || !part) return;
    part->GetCollisionEvents(other, collisionEvents);
    if (other->CompareTag("WaterSurface"))
        Spread(waterSplash);
    else if (other->CompareTag("DesertSurface"))
        Spread(sandLanding);
}

void WallDestroyerEmitterController::Spread(const Handle<GameObject>& splash) {
    if (!splash) return;
    for (const ParticleCollisionEvent& e : collisionEvents) {
        GameObject* copy = Instantiate(splash.get(), e.intersection, Quaternion::identity());
        if (!copy) continue;
        copy->transform().SetLocalScale(dropIntoWaterScale);
        Destroy(copy, kSplashSeconds);
    }
}

}  // namespace zem
