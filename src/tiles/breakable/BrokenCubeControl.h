// A breakable field carries the character once: stepping on it cracks it (a sound); when the
// character steps off, it shatters: it leaves the board, a shattered copy tumbles away under
// physics and dust bursts where it stood. Undoing the step that broke it brings it back.
#pragma once

#include <memory>

#include "board/ActionManager.h"
#include "board/Cube.h"

namespace zem {

class AudioClip;
class AudioSource;

class BrokenCubeControl : public Cube {
    ZEM_COMPONENT(BrokenCubeControl)
  public:
    static constexpr float kDustFor = 5.0f;

    Handle<AudioSource> _as;
    std::shared_ptr<AudioClip> _trigger;  // crack
    std::shared_ptr<AudioClip> _shatter;
    Handle<GameObject> _brokenRigid;  // template: pieces under a rigid body
    Handle<GameObject> _lastBrokenRigid;
    Handle<GameObject> emit;
    bool triggered = false;

    bool activate(GameObject* player, Vector3 comingFrom) override;
    void deactivate() override { Break(); }
    void Break();
    void DestroyLastRigid();
    // Switches `go` off after `seconds` (a delayed call, so it outlives this tile's object).
    void SwitchOffAfter(Handle<GameObject> go, float seconds);

    void Start() override;
};

// Undo of a break: the field is back, and its shattered copy is gone.
class MoveBrokenAction : public IAction {
  public:
    explicit MoveBrokenAction(BrokenCubeControl* cube) : brokenCube(cube) {}
    Handle<BrokenCubeControl> brokenCube;
    void UndoAction() override;
};

}  // namespace zem
