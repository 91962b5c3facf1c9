// A breakable field that also pushes the character on by one more, recorded step as soon as
// it lands. The push follows the character's own right-hand axis.
#pragma once

#include "tiles/breakable/BrokenCubeControl.h"

namespace zem {

class BrokenMoveControl : public BrokenCubeControl {
    ZEM_COMPONENT(BrokenMoveControl)
  public:
    bool activate(GameObject* player, Vector3 comingFrom) override;

  private:
    Coroutine Push(Handle<GameObject> player, Vector3 r);
};

}  // namespace zem
