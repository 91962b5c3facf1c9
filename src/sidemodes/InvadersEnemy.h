// One enemy of the invaders gallery: it flies along its own forward axis at `speed` units per
// second while `moving`. A hit stops it, sets off the destruction effect and counts as a kill;
// an enemy cleared away by a stage change only vanishes.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class InvadersEnemy : public Component {
    ZEM_COMPONENT(InvadersEnemy)
  public:
    float speed = 10.0f;
    bool moving = true;

    // Once behind the camera an enemy that got past the player's row is put back.
    static constexpr float kGoneZ = -8.0f;

    // Taken from the pool again: a new life, not shot yet.
    int life = 0;
    bool shot = false;

    // Hit by a beam: stops, shows the effect and counts the kill, once per life.
    void StartEffect();
    // Swept away by a stage change: stops and shows the effect, and counts nothing.
    void ClearEffect();
    void IncreaseSpeed(float val) { speed += val; }
    void Move(bool pMoving) { moving = pMoving; }

    void Update() override;

  private:
    void Burst();
};

}  // namespace zem
