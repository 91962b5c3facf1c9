// The destroyer tile: landing on it makes the character fire a laser along its move at the
// first obstacle in line at its height (up to 16 units away). The shot shakes the screen at
// 0.6 s and the obstacle explodes and is gone at 0.7 s; its removal is appended to the step
// that led onto the tile, so undoing that step brings it back.
#pragma once

#include <memory>

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class AudioSource;
class AudioClip;

class CubeDestroyerControl : public Cube {
    ZEM_COMPONENT(CubeDestroyerControl)
  public:
    static constexpr float kRange = 16.0f;
    static constexpr float kLaserDelay = 0.2f;       // landing -> ActivateLaser
    static constexpr float kDestroyDelay = 0.5f;     // ActivateLaser -> destroyCube
    static constexpr float kShakeDelay = 0.4f;       // ActivateLaser -> Screenshake
    static constexpr float kBeamSeconds = 0.75f;     // the character's laser
    static constexpr float kEmitterSeconds = 10.0f;  // the dust stays out this long
    static constexpr const char* kEmitterTag = "WallDestroyerEmitter";

    Handle<GameObject> cubeToDestroy;  // the target of the running shot
    Handle<GameObject> player;         // of the last activation

    // ---- scene settings
    int _layerMask = 0;  // what the shot can hit
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _laser, _explosion;

    bool activate(GameObject* _player, Vector3 comingFrom) override;
    void deactivate() override;

    // The timed steps of a shot.
    void ActivateLaser();
    void destroyCube();
    void Screenshake();
};

}  // namespace zem
