// The tile contract: every field that reacts to the character derives from Cube. The player
// calls activate when it has landed on the field and deactivate 0.25 s after leaving it.
#pragma once

#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"

namespace zem {

class Cube : public Component {
  public:
    // `player` is the player object; `comingFrom` the container's position before the step
    // that brought the character here. True: the player may swipe again at once. False: the
    // tile has started something and re-enables input itself when it is done.
    virtual bool activate(GameObject* player, Vector3 comingFrom) = 0;
    virtual void deactivate() = 0;

    // Sets the bool `triggerStr` on the animator of this tile's object, if it has one.
    void TriggerAnimation(std::string_view triggerStr, bool val);
};

// Fires "MoveOut" on its animator a whole number of seconds (0, 1 or 2) after it starts.
class CubeAnimationControler : public Component {
    ZEM_COMPONENT(CubeAnimationControler)
  public:
    Handle<Animator> anim;

    int chosenDelay = -1;  // seconds, drawn when the component starts
    void Start() override;

  private:
    Coroutine DelayedMoveOut(int seconds);
};

}  // namespace zem
