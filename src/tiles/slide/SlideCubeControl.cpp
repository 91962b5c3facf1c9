/*
 * Turns a step onto a slide tile into a glide and plays it frame by frame. activate derives the
 * direction from the step, CalcMoveVector searches for a target by raycast, and
 * SlidePlayerSequence moves the character's container. The search also leaves the glide time and
 * the kind of target in members that the sequence reads later, so it must run first. A zero move
 * is the signal that nothing was found, and it leads to the hover and undo branch instead of a
 * glide.
 */
#include "tiles/slide/SlideCubeControl.h"

#include <algorithm>
#include <cmath>

#include "audio/MusicManagerControl.h"
#include "board/ActionManager.h"
#include "board/PlayerAnimationController.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace zem {

// The time per unit falls evenly to half at 10 units and stays there. With 0.23 per unit, 4 units
// take 0.8 * 4 * 0.23 = 0.736 seconds, 10 take 1.15 and 12 take 1.38.
float SlideCubeControl::GlideDuration(float b, float perUnit) {
    return (1.0f - 0.5f * std::min(b / 10.0f, 1.0f)) * b * perUnit;
}

bool SlideCubeControl::activate(GameObject* player, Vector3 comingFrom) {
    if (MusicManagerControl::instance) MusicManagerControl::instance->GetCubeActivated();
    _comingFrom = comingFrom;
    Transform* container = player ? player->transform().parent() : nullptr;
    if (!container) return false;
    // The step is measured on the container, the object that the glide moves, not on the player
    // object below it.
    const Vector3 d = container->position() - comingFrom;
    const Vector3 n = d.normalized();
    const Vector2 dir{n.x, n.z};
    const Vector3 move = CalcMoveVector(d);
    StartCoroutine(SlidePlayerSequence(container, move, dir));
    return false;
}

Vector3 SlideCubeControl::CalcMoveVector(Vector3 dir) {
    // Cleared before the search so that a miss can't leave the result of an earlier glide behind.
    _hitSpecialCube = false;
    const Vector3 n = dir.normalized();
    const Vector3 origin = transform().position();
    RaycastHit hit;
    if (!Physics::Raycast(origin, n, hit, kMaxGlide, layerMask) || !hit.collider)
        return Vector3::zero();
    GameObject* target = hit.collider->gameObject();
    if (target->GetComponent<SlideCubeControl>()) {
        // A second slide tile in line: glide over it onto a field right behind it, if any.
        RaycastHit beyond;
        if (Physics::Raycast(target->transform().position(), n, beyond, 1.0f, layerMask) &&
            beyond.collider)
            target = beyond.collider->gameObject();
    }
    _hitSpecialCube = !target->CompareTag("RegularField");
    _hitCube = target;
    // Measured from tile to target, then added to the container's own position, so the character
    // keeps its height and offset above the fields.
    const Vector3 move = target->transform().position() - origin;
    animDuration = GlideDuration(move.magnitude(), slideDuration);
    return move;
}

bool SlideCubeControl::checkTargetFieldBefore(Vector3 position, Vector2 dir) const {
    // dir must have length 1 for this to be the next field; the glide sequence normalizes it
    // before the call.
    const Vector3 from{position.x + dir.x, position.y, position.z + dir.y};
    return Physics::Raycast(from, Vector3::down(), 1.0f, layerMask);
}

// The handles are tested again after each wait, because the character may be gone by the time the
// coroutine resumes.
Coroutine SlideCubeControl::SlidePlayerSequence(Handle<Transform> playerContainer, Vector3 move,
                                                Vector2 dir) {
    if (_as && _slide) _as->PlayOneShot(_slide);
    if (!playerContainer) co_return;
    Handle<PlayerAnimationController> pac =
        playerContainer->gameObject()->GetComponentInChildren<PlayerAnimationController>(true);
    Handle<TouchControl> touch =
        playerContainer->gameObject()->GetComponentInChildren<TouchControl>(true);

    if ((move - Vector3::zero()).sqrMagnitude() < 1e-10f) {
        // Nothing in line: hover off the edge, then take the step back.
        if (pac) pac->StartHoverToDeath();
        co_await Wait::Seconds(kDeathHover);
        if (!playerContainer) co_return;
        if (pac) pac->StopHover();
        if (ActionManager* actions = ActionManager::Get()) actions->UndoAction();
        if (touch) touch->touchEnabled = true;
        co_return;
    }

    if (pac) pac->StartHover();
    Vector3 fromPos = playerContainer->position();
    Vector3 toPos = fromPos + move;
    bool finishAnimation = false;
    float t = 0;
    for (;;) {
        if (!playerContainer) co_return;
        // Starts slowly and is fastest at the end, so the glide runs into the roll that may
        // follow: at t = 0.5 only about 29% of the way is covered.
        const float e = Mathf::Clamp01(1.0f - std::cos(t * Mathf::PI / 2.0f));
        playerContainer->SetPosition(Vector3::Lerp(fromPos, toPos, e));
        if (!finishAnimation && t >= 0.6f) {
            finishAnimation = true;
            if (pac) pac->StopHoverAnimation();
        }
        co_await Wait::Frame();
        // A duration of zero finishes the glide after one frame instead of dividing by zero.
        t += animDuration > 0 ? Time::deltaTime / animDuration : 1.0f;
        if (t >= 1.0f) break;
    }
    if (!playerContainer) co_return;
    // The loop ends before drawing t = 1, so the exact target position is set here. The ground
    // test and the undo entry below rely on it.
    playerContainer->SetPosition(toPos);
    if (pac) pac->StopHover();
    if (_hitSpecialCube) {
        if (touch) touch->TrampolinFinished();
    } else {
        const Vector2 step = dir.normalized();
        // The roll on is its own undo checkpoint: undo brings the character back here first.
        if (checkTargetFieldBefore(toPos, step) && ActionManager::Get())
            ActionManager::Get()->AppendAction(
                std::make_unique<MoveAction>(playerContainer->gameObject(), toPos));
        if (touch) touch->Move(step, false);
    }
    fromPos = toPos = Vector3::zero();
}

}  // namespace zem
