// A switcher field: landing on it swaps the field behind the character (the one it came from)
// with the field ahead, swinging them past each other in a lifted arc. With only one neighbour,
// that one is lifted over the switcher to the empty place on the other side. Whatever stands on
// a moved field rides along; every move is appended to the step's undo entry.
#pragma once

#include <memory>

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class AudioSource;
class AudioClip;
class ParticleSystem;

class SwitcherControl : public Cube {
    ZEM_COMPONENT(SwitcherControl)
  public:
    // ---- scene settings
    int layerMask = 0;  // neighbour and rider rays
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _switchSound;
    Handle<ParticleSystem> _sparks;  // a burst when fields start to move; optional

    // ---- only set while activate runs
    Handle<GameObject> comingFromGO;
    Handle<GameObject> goingToGO;

    // Phase lengths of both sequences: lift, cross, set-down.
    static constexpr float kLift = 0.25f;
    static constexpr float kCross = 0.5f;
    static constexpr float kSetDown = 0.25f;
    static constexpr float kHeight = 2.0f;

    bool activate(GameObject* player, Vector3 comingFrom) override;
    void deactivate() override;

    Coroutine SwitchAnimation(Handle<GameObject> obA, Handle<GameObject> obB,
                              Handle<GameObject> player, Vector3 dir);
    Coroutine SwitchAnimationSingle(Handle<GameObject> obA, Vector3 toPos,
                                    Handle<GameObject> player, Vector3 dir);
    // Takes the rider standing on `go` (appending its undo entry) and returns its old parent.
    Handle<Transform> CombineObjectAhead(GameObject* go);
    void ReleaseObjectAhead(GameObject* go, const Handle<Transform>& oldParent);

    // The sideways swing of the two-field swap for a move along `dir`.
    static Vector3 CurveVectorFor(Vector3 dir);
    // The object that moves when the field whose collider a ray hit moves: the collider's parent,
    // or the collider's own object when it stands directly on the board.
    static GameObject* FieldObjectOf(GameObject* hitObject);
};

}  // namespace zem
