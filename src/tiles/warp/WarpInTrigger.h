// An invisible volume: when the character enters it, groups of fields glide down into place
// one after another, building the path ahead. It may also record a save point of a bee level.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class WarpInTrigger : public Component {
    ZEM_COMPONENT(WarpInTrigger)
  public:
    std::vector<Handle<Transform>> ToWarpIn;  // groups; their children glide in
    bool isSavepoint = false;
    int savepointState = 0;

    static constexpr float kGlideSeconds = 2.0f;

    // One field's glide from `fromPos` to `toPos` over `duration`, after `delay`.
    Coroutine WarpIn(Handle<Transform> trans, Vector3 fromPos, Vector3 toPos, float duration,
                     float delay);
    // The glide's ease: fast start, soft landing.
    static float Ease(float t);

    void Awake() override;
    void OnTriggerEnter(Collider* other) override;
    // What entering does once the entering collider is known to be the character.
    void PlayerEntered();
};

}  // namespace zem
