// On the pooled "WallDestroyerEmitter": the debris of a destroyed wall or block. Where a piece
// lands on the water ("WaterSurface") it splashes, on sand ("DesertSurface") it puffs up dust.
#pragma once

#include <vector>

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"

namespace zem {

class WallDestroyerEmitterController : public Component, public ParticleCollisionHandler {
    ZEM_COMPONENT(WallDestroyerEmitterController)
  public:
    static constexpr float kSplashSeconds = 3.0f;

    Handle<ParticleSystem> part;
    std::vector<ParticleCollisionEvent> collisionEvents;
    Handle<GameObject> waterSplash;  // templates
    Handle<GameObject> sandLanding;
    Vector3 dropIntoWaterScale{1, 1, 1};

    void Start() override;
    // The debris collides with the surfaces below the board that are there now.
    void OnEnable() override;
    void OnParticleCollision(GameObject* other) override;

  private:
    void Spread(const Handle<GameObject>& splash);
};

}  // namespace zem
