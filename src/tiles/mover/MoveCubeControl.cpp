/*
 * Checks the place ahead when the character lands and, if it is free, sets up a roll on the
 * CubeControl of the same object. activate returns false when a roll was set up and true when the
 * field stays put.
 */
#include "tiles/mover/MoveCubeControl.h"

#include "audio/MusicManagerControl.h"
#include "board/CubeControl.h"
#include "board/TouchControl.h"
#include "engine/physics/Physics.h"

namespace zem {

Quaternion MoveCubeControl::rotateGOTo(Vector3 pDirection) {
    const Vector3 d = pDirection.normalized();
    if (d == Vector3(-1, 0, 0)) return Quaternion::Euler(0, 0, 0);
    if (d == Vector3(1, 0, 0)) return Quaternion::Euler(0, 180, 0);
    if (d == Vector3(0, 0, -1)) return Quaternion::Euler(0, 270, 0);
    if (d == Vector3(0, 0, 1)) return Quaternion::Euler(0, 90, 0);
    return Quaternion{0, 0, 0, 0};
}

bool MoveCubeControl::activate(GameObject*, Vector3 comingFrom) {
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->GetCubeActivated();
    TriggerAnimation("Activate", true);

    Transform* parent = transform().parent();
    const Vector3 field = parent ? parent->position() : transform().position();
    Vector3 dir{field.x - comingFrom.x, 0, field.z - comingFrom.z};
    dir = dir.normalized();

    // Anything below the place ahead (a field, a block's field) takes it.
    if (Physics::Raycast(transform().position() + Vector3(0, 1, 0) + dir, Vector3::down(), 1.0f,
                         TouchControl::kFixedRayMask))
        return true;

    auto* roll = GetComponent<CubeControl>();
    if (!roll) return true;
    // A field at (2, 0, 3) entered from (2, 0, 2) gets the target (2, 0, 4) and a yaw of 90.
    roll->target = Vector3(field.x + dir.x, 0.0f, field.z + dir.z);
    roll->rot = rotateGOTo(dir);
    roll->isMoveAnimationActivated = true;
    return false;
}

void MoveCubeControl::deactivate() {
    TriggerAnimation("Activate", false);
}

}  // namespace zem
