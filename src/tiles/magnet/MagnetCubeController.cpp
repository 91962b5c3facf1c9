/*
 * Answers a landing by casting a ray along the step and pulling the first object it meets to the
 * spot one unit ahead of the magnet. activate returns true when there is nothing to pull and false
 * once it has started PullCube, which turns touch input back on at its end. CombineObjectAhead
 * parents a rider to the pulled object for the ride, and ReleaseObjectAhead gives it back. The
 * running pull is kept in members, so a magnet holds the state of one pull at a time.
 */
#include "tiles/magnet/MagnetCubeController.h"

#include "audio/MusicManagerControl.h"
#include "board/ActionManager.h"
#include "board/CameraControl.h"
#include "board/PlayerAnimationController.h"
#include "board/TouchControl.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"

namespace zem {

namespace {

// The lambda runs during static initialisation, which registers the event by name before any
// animation can ask for it; the constant only gives it a place to run.
const bool kEventsRegistered = [] {
    AnimationEvents::Register<MagnetCubeController>("Screenshake",
                                                    &MagnetCubeController::Screenshake);
    return true;
}();

// Call this before the object moves, since the action is given the position it has now.
void AppendMove(GameObject* go) {
    if (!go) return;
    if (ActionManager* am = ActionManager::Get())
        am->AppendAction(std::make_unique<MoveAction>(go, go->transform().position()));
}

}  // namespace

GameObject* MagnetCubeController::FieldObjectOf(GameObject* hitObject) {
    if (!hitObject) return nullptr;
    Transform* parent = hitObject->transform().parent();
    // Tiles keep their collider on a child of the field object; plain fields and blocks are one
    // object standing directly on the board.
    if (!parent || parent->name() == "Board") return hitObject;
    return parent->gameObject();
}

bool MagnetCubeController::activate(GameObject* _player, Vector3 comingFrom) {
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->GetCubeActivated();
    TriggerAnimation("Activate", true);
    player = _player;

    const Vector3 here = transform().position();
    // Height is dropped to keep the search level: a magnet at (3, 0, 2) entered from (2, 0, 2)
    // looks along (1, 0, 0).
    Vector3 dir{here.x - comingFrom.x, 0, here.z - comingFrom.z};
    dir = dir.normalized();  // zero when there was no step
    if (dir == Vector3::zero()) return true;

    RaycastHit hit;
    if (!Physics::Raycast(here, dir, hit, range, _layerMask)) return true;
    // Distance is measured to the object's own position rather than the surface hit. On a level
    // board a neighbour is 1 away and the next field 2, so the 1.5 limit separates them.
    const Vector3 hitPos = hit.transform ? hit.transform->position() : hit.point;
    if (Vector3::Distance(here, hitPos) <= kAdjacent) return true;

    if (_as && _force) _as->PlayOneShot(_force);
    Log::Write("Magnet found Target");

    targetCube = FieldObjectOf(hit.gameObject());
    if (!targetCube) return true;
    // With the magnet at (3, 0, 2) and a step along x, a field at (7, 0, 2) is sent to (4, 0, 2).
    StartCoroutine(
        PullCube(targetCube, targetCube->transform().position(), here + dir, kPullDelay));
    if (LPScreenshake* shake = LPScreenshake::Get()) shake->ActivateShakeFor(0.75f, 0.1f);
    if (auto* pac = _player ? _player->GetComponent<PlayerAnimationController>() : nullptr)
        pac->StartMagnetSequence(kSequenceSeconds, hit.point, hit.normal);
    return false;
}

void MagnetCubeController::deactivate() {
    TriggerAnimation("Activate", false);
}

Coroutine MagnetCubeController::PullCube(Handle<GameObject> cube, Vector3 from, Vector3 to,
                                         float wait) {
    fromPos = from;
    targetPos = to;
    delay = wait;
    co_await Wait::Seconds(delay - 0.1f);
    if (cube) {
        AppendMove(cube.get());
        // The rider is attached before the first movement, so that it travels along and its undo
        // entry holds its old place.
        riderPrevParent = CombineObjectAhead(cube.get());
        duration = kPullSeconds;
        t = 0.0f;
        while (t < 1.0f) {
            // The object may be destroyed between frames, so the handle is tested each time.
            // PullCurve squares t: halfway through, a pull from x = 7 to 4 has covered a quarter
            // and stands at 6.25.
            if (cube)
                cube->transform().SetPosition(Vector3::Lerp(fromPos, targetPos, PullCurve(t)));
            co_await Wait::Frame();
            t += Time::deltaTime / duration;
        }
        if (cube) {
            cube->transform().SetPosition(targetPos);
            ReleaseObjectAhead(cube.get(), riderPrevParent);
        }
        riderPrevParent = nullptr;
    }
    // Outside the cube check, so input returns even if the object vanished during the wait.
    if (player)
        if (auto* touch = player->GetComponent<TouchControl>()) touch->touchEnabled = true;
}

Handle<Transform> MagnetCubeController::CombineObjectAhead(GameObject* go) {
    RaycastHit hit;
    if (!Physics::Raycast(go->transform().position() + Vector3(0, 2, 0), Vector3::down(), hit, 2.0f,
                          _layerMask))
        return nullptr;
    GameObject* hitObject = hit.gameObject();
    Log::Write(hitObject ? hitObject->tag : std::string("Untagged"));
    GameObject* riding = FieldObjectOf(hitObject);
    if (!riding) return nullptr;
    rider = riding;
    AppendMove(riding);
    // Read before SetParent, which would replace it with the pulled object.
    Handle<Transform> oldParent = riding->transform().parent();
    if (riding != go) riding->transform().SetParent(&go->transform(), true);
    return oldParent;
}

void MagnetCubeController::ReleaseObjectAhead(GameObject* go, const Handle<Transform>& oldParent) {
    if (!oldParent) return;
    RaycastHit hit;
    if (!Physics::Raycast(go->transform().position() + Vector3(0, 2, 0), Vector3::down(), hit, 2.0f,
                          _layerMask))
        return;
    // The rider is a child of `go` now: hand back the one that was taken (the field's own
    // collider answers when nothing stood on it, and then nothing was taken).
    if (rider && rider.get() != go) rider->transform().SetParent(oldParent.get(), true);
    rider = nullptr;
}

void MagnetCubeController::Screenshake() {
    if (LPScreenshake* shake = LPScreenshake::Get()) shake->ActivateShakeFor(0.2f, 1.0f);
}

}  // namespace zem
