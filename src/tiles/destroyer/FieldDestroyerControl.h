// The field destroyer, a bumper tile: landing on it turns the bumper along the move and knocks
// out the field right ahead, together with whatever stands on it. Both removals are appended
// to the step that led onto the tile; input returns at once.
#pragma once

#include <memory>

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioSource;
class AudioClip;
class ParticleSystem;

class FieldDestroyerControl : public Cube {
    ZEM_COMPONENT(FieldDestroyerControl)
  public:
    static constexpr float kEffectSeconds = 5.0f;

    // ---- scene settings
    Handle<Animator> BumperAnim;    // turned to face the move; trigger "A"
    Handle<ParticleSystem> effect;  // the burst at the knocked-out field
    int _layerMask = 0;             // what counts as standing on the knocked-out field
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _clip;

    bool activate(GameObject* player, Vector3 comingFrom) override;
    void deactivate() override;

    // Takes away what stands on `go` (recorded for undo).
    void DestroyObjectAhead(GameObject* go);

    // The bumper's turn about the vertical axis for a move direction, in degrees; -1 when the
    // direction is not along an axis (the bumper is not turned).
    static float BumperAngle(Vector3 dir);
    // The field object a ray hit: the collider's parent, or the collider's own object when it
    // stands directly on the board.
    static GameObject* FieldObjectOf(GameObject* hitObject);
};

}  // namespace zem
