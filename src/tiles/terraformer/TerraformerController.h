// A terraformer: a heavy block standing on the board. Walked into, it slides one place away
// from the character and drops straight down; the field it lands on is replaced by a new
// trampoline field and the block is gone. With nothing below it falls into the water, where its
// collision trigger splashes it away. A block may also drop in from the sky when the level
// starts. Nothing of it is recorded for undo.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class LineRenderer;

class TerraformerController : public Component {
    ZEM_COMPONENT(TerraformerController)
  public:
    // ---- scene settings
    int layerMask = 0;                  // what the falling block can land on
    Handle<GameObject> trampolinField;  // the template of the field that replaces the one hit
    bool triggerOnStart = false;        // drop in from the sky at level start
    Handle<LineRenderer> lr;            // optional: a guide line during the drop-in

    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kFallReach = 20.0f;
    static constexpr float kDropHeight = 9.0f;

    // The push and fall; run by the collision trigger.
    Coroutine Move(Vector3 dir);
    // The drop-in at level start (the argument is not used).
    Coroutine MoveOnStart(Vector3 dir);
    // Switches a splash off after `waitTime`, together with the sunk block.
    Coroutine HideEmitter(float waitTime, Handle<GameObject> emitter);

    // How long a fall over `distance` units takes.
    static float FallSeconds(float distance) { return distance * 0.1f + 0.2f; }

    bool landed = false;  // the block has turned a field into a trampoline
    Handle<GameObject> madeTrampolin;

    void Start() override;

  private:
    // The block has come down on the field whose collider is `hitObject`.
    void Land(GameObject* hitObject);
    // Where the block comes down from `from`: the hit collider's object, or 20 units below.
    bool FindLanding(Vector3 from, Vector3& toPos, Handle<GameObject>& hitObject) const;
};

}  // namespace zem
