#include "tiles/breakable/BrokenMoveControl.h"

#include "board/TouchControl.h"

namespace zem {

bool BrokenMoveControl::activate(GameObject* player, Vector3 comingFrom) {
    BrokenCubeControl::activate(player, comingFrom);
    if (player) StartCoroutine(Push(player, -player->transform().right()));
    return false;
}

Coroutine BrokenMoveControl::Push(Handle<GameObject> player, Vector3 r) {
    co_await Wait::Frame();
    if (!player) co_return;
    const Vector3 n = r.normalized();
    // The step's 2D direction is read from the axis's x and y: entered along z there is no
    // push to give, and the step stays where it is.
    if (auto* touch = player->GetComponentInChildren<TouchControl>(true))
        touch->Move({n.x, n.y}, true);
}

}  // namespace zem
