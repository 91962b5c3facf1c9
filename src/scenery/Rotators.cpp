/*
 * Scales each turn by the frame time, so the speed does not depend on the frame rate.
 */
#include "scenery/Rotators.h"

namespace zem {

void RotateClouds::Update() {
    transform().Rotate(Vector3::forward(), speed * static_cast<float>(direction) * Time::deltaTime);
}

void RotateControl::Update() {
    Transform& t = target ? target->transform() : transform();
    // At 10 degrees per second, a frame of 0.02 s turns 0.2 degrees.
    const float deg = speedMod * Time::deltaTime;
    if (rotateX) t.Rotate(Vector3::right(), deg);
    if (rotateY) t.Rotate(Vector3::up(), deg);
    if (rotateZ) t.Rotate(Vector3::forward(), deg);
    if (!rotateX && !rotateY && !rotateZ) t.Rotate(Vector3::up(), deg);
}

}  // namespace zem
