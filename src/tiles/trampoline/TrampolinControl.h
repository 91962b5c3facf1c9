// A trampoline throws the character `strength` fields further along its move; the player
// component performs the jump and the landing. The trampoline adds the jump sound and a short
// burst from the shared effect pool above itself.
#pragma once

#include <memory>

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class AudioSource;
class AudioClip;

class TrampolinControl : public Cube {
    ZEM_COMPONENT(TrampolinControl)
  public:
    int strength = 2;
    Handle<GameObject> _player;
    Vector3 _dir;
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _jumpSound;
    bool _additionalMove = false;

    static constexpr float kBurstSeconds = 2.0f;

    bool activate(GameObject* player, Vector3 comingFrom) override;
    void deactivate() override;
    Coroutine HideEmitter(float waitTime, Handle<GameObject> emitter);
};

}  // namespace zem
