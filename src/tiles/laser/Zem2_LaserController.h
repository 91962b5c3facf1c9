// A laser barrier: a fixed beam laid out once at level start from the emitter along its right
// axis to the first obstacle, with an invisible trigger box along it that burns the character.
// Barriers ending on a wall belong to it. Of all enabled barriers only the first one hums.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class AudioClip;
class AudioSource;
class BoxCollider;
class LineRenderer;

class Zem2_LaserController : public Component {
    ZEM_COMPONENT(Zem2_LaserController)
  public:
    float maxLaserRange = 20.0f;
    Handle<LineRenderer> lr;  // two points
    bool isActive = true;     // false: switches itself off at start
    Handle<Transform> LaserImpactPointEmitter;
    int layerMask = 0;        // what ends the beam
    Handle<AudioSource> _as;  // the hum, with its own clip and settings
    Handle<AudioSource> _asShattered;
    std::shared_ptr<AudioClip> _shatter;

    // The enabled barriers in the order they registered, and the one humming.
    static inline std::vector<Handle<Zem2_LaserController>> _barrierCount;
    static inline Handle<Zem2_LaserController> _activeLaserAudioSource;

    Handle<BoxCollider> beamBox;  // made at start

    void RevivePlayer(GameObject* player);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider* other) override;

  private:
    void Register();
};

}  // namespace zem
