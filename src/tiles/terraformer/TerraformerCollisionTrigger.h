// The terraformer block's trigger volume: the character walking in starts the push; meeting the
// water plane ends the fall with a splash in the block's own colour.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class TerraformerController;

class TerraformerCollisionTrigger : public Component {
    ZEM_COMPONENT(TerraformerCollisionTrigger)
  public:
    Handle<TerraformerController> tController;
    Handle<GameObject> tIndicator;  // switched off when the push starts

    static constexpr float kSplashSeconds = 5.0f;

    // A block is pushed once: the character may step after it while it still falls.
    bool pushed = false;
    bool splashed = false;

    void OnTriggerEnter(Collider* other) override;

    // The push direction for a character entering at `enteredAt`: away from it. The character
    // jumps a whole field at once, so when it is already on the block's place the direction
    // comes from where it stood before the step (`cameFrom`).
    static Vector3 PushDirection(Vector3 triggerPos, Vector3 enteredAt, Vector3 cameFrom);

  private:
    void Splash(Collider* water);
};

}  // namespace zem
