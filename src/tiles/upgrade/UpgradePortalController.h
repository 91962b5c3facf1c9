// The shrine around an upgrade: warmed up out of sight when the level starts, and when it is
// switched off it bursts (the impact animation) with its two sounds.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Animator;
class ParticleSystem;
class Zem2_UpgradePortalController;

class UpgradePortalController : public Component {
    ZEM_COMPONENT(UpgradePortalController)
  public:
    Handle<Zem2_UpgradePortalController> _controller;
    Handle<GameObject> _mainObject;
    std::vector<Handle<ParticleSystem>> _effects;
    Handle<Animator> _upgradePortalAnim;  // enabled only after the warm-up

    static constexpr float kWarmUpOffset = 1000.0f;

    void Start() override;
    void OnDisable() override;

  private:
    Coroutine WarmUp();
};

}  // namespace zem
