// A multi field: a holder (the first child of this object) carries several fields around its
// x axis. The topmost carried field acts as the tile: landing passes the activation on to it and
// hands its result back. When the character leaves, the holder turns half a turn in 0.4 s so
// that another field comes on top.
#pragma once

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class MulticubeControl : public Cube {
    ZEM_COMPONENT(MulticubeControl)
  public:
    Handle<GameObject> player;  // of the last activation

    static constexpr float kFlipSeconds = 0.4f;

    bool activate(GameObject* _player, Vector3 comingFrom) override;
    void deactivate() override;
    Coroutine AnimateMultiCube(Handle<GameObject> go, float duration);

    // The holder's child that is on top now (highest world y; the earlier child on a tie).
    GameObject* TopField() const;
    Transform* holder() const;
};

}  // namespace zem
