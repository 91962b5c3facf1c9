// A magnet field: looking along the character's move it finds the first field in line up to
// 16 units away and, unless that field is already next to the magnet, pulls it (with whatever
// stands on it) to the place right in front of the magnet. The pull is appended to the step's
// undo entry.
#pragma once

#include <memory>

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class AudioSource;
class AudioClip;

class MagnetCubeController : public Cube {
    ZEM_COMPONENT(MagnetCubeController)
  public:
    static constexpr float kRange = 16.0f;

    Handle<GameObject> player;  // of the last activation

    // ---- scene settings
    int _layerMask = 0;    // the search ray and the rider rays
    float range = kRange;  // how far the search ray reaches
    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _force;
    Handle<GameObject> cubeToDestroy;  // kept for scenes that set it; nothing reads it

    // ---- the running pull
    Handle<GameObject> targetCube;
    Vector3 fromPos;
    Vector3 targetPos;
    float delay = 0.0f;
    Handle<Transform> riderPrevParent;
    Handle<GameObject> rider;  // what rides on the pulled field
    float duration = 0.0f;
    float t = 0.0f;

    static constexpr float kAdjacent = 1.5f;   // a field this close is already adjacent
    static constexpr float kPullDelay = 1.0f;  // the pull starts 0.1 s before this
    static constexpr float kPullSeconds = 0.2f;
    static constexpr float kSequenceSeconds = 1.0f;

    bool activate(GameObject* _player, Vector3 comingFrom) override;
    void deactivate() override;

    Coroutine PullCube(Handle<GameObject> targetCube, Vector3 fromPos, Vector3 targetPos,
                       float delay);
    // Takes the rider standing on `go` into `go` (appending its undo entry) and returns the
    // rider's old parent; nothing when no ray hits.
    Handle<Transform> CombineObjectAhead(GameObject* go);
    void ReleaseObjectAhead(GameObject* go, const Handle<Transform>& oldParent);
    // A short shake for animation events.
    void Screenshake();

    // The pull's accelerating curve: the share of the way done at t (0..1).
    static float PullCurve(float t) { return t * t < 1.0f ? t * t : 1.0f; }
    // The object that moves when the collider a ray hit moves: the collider's parent, or the
    // collider's own object when it stands directly on the board.
    static GameObject* FieldObjectOf(GameObject* hitObject);
};

}  // namespace zem
