// A mover field: landing on it rolls the field one place onward along the character's move,
// with the character on board, when that place is free. The roll itself is the field's
// CubeControl (on the same object); input returns when the roll animation ends. Nothing is
// recorded for undo: the rolled field stays where it went.
#pragma once

#include "board/Cube.h"
#include "engine/core/Core.h"

namespace zem {

class MoveCubeControl : public Cube {
    ZEM_COMPONENT(MoveCubeControl)
  public:
    bool activate(GameObject* player, Vector3 comingFrom) override;
    void deactivate() override;

    // The field's yaw for a roll along `pDirection` (the yaws of the player's facing); any
    // direction off the four axes gives the all-zero quaternion.
    static Quaternion rotateGOTo(Vector3 pDirection);
};

}  // namespace zem
