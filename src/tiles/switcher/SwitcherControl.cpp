/*
 * Moves the fields next to a switcher when a character lands on it. activate finds the neighbours
 * with two rays and starts the coroutine for a swap or for a single move. Both coroutines append
 * undo entries and take riders along before Glide changes any position, then release the riders
 * and finally give control back through FinishSwitch. That order matters: undo needs the starting
 * positions, and riders are found again at the place where their field ends up.
 */
#include "tiles/switcher/SwitcherControl.h"

#include <array>
#include <cmath>

#include "audio/MusicManagerControl.h"
#include "board/ActionManager.h"
#include "board/PlayerAnimationController.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

namespace zem {

namespace {

// Records the position the object has right now, so it must be called before the object moves.
// Without an ActionManager nothing is recorded.
void AppendMove(GameObject* go) {
    if (ActionManager* am = ActionManager::Get())
        am->AppendAction(std::make_unique<MoveAction>(go, go->transform().position()));
}

// Skipping an empty handle lets Glide serve the single move too, where there is no second field.
void Place(const Handle<GameObject>& go, Vector3 p) {
    if (go) go->transform().SetPosition(p);
}

PlayerAnimationController* AnimOf(const Handle<GameObject>& player) {
    return player ? player->GetComponent<PlayerAnimationController>() : nullptr;
}

// One leg of a switch: the first field glides from `fromA` to `toA` over `duration` while the
// second (if any) glides from `fromB` to `toB`. On the swap's crossing leg they swing past each
// other along `swing`, the first to one side and the second to the other.
struct Leg {
    // World positions. In a single move the B pair stays at zero and is never applied, because the
    // second handle is empty.
    Vector3 fromA, toA, fromB, toB;
    float duration = 0;
    Vector3 swing{};
    bool swings = false;
};

using Legs = std::array<Leg, 3>;  // lift, cross, set down

// The two-field swap: each field is lifted, crosses to the other's place swinging past it, and
// is set down there.
Legs SwapLegs(Vector3 fromPosA, Vector3 toPosA, Vector3 dir) {
    const Vector3 up = Vector3::up() * SwitcherControl::kHeight;
    const Vector3 fromPosB = toPosA, toPosB = fromPosA;
    const Vector3 middlePosA1 = fromPosA + up, middlePosA2 = toPosA + up;
    const Vector3 middlePosB1 = fromPosB + up, middlePosB2 = toPosB + up;
    // Each leg starts where the one before it ended, otherwise the fields would jump. Take A at
    // (0,0,0), B at (2,0,0) and a move along x: halfway through the crossing both are at x = 1 and
    // height 2, with A one unit to one side in z and B one unit to the other, so they don't meet.
    return {{{fromPosA, middlePosA1, fromPosB, middlePosB1, SwitcherControl::kLift},
             {middlePosA1, middlePosA2, middlePosB1, middlePosB2, SwitcherControl::kCross,
              SwitcherControl::CurveVectorFor(dir), true},
             {middlePosA2, toPosA, middlePosB2, toPosB, SwitcherControl::kSetDown}}};
}

// One field lifted over the switcher to the empty place on the other side.
Legs SingleLegs(Vector3 fromPosA, Vector3 toPosA) {
    const Vector3 up = Vector3::up() * SwitcherControl::kHeight;
    const Vector3 middlePosA1 = fromPosA + up, middlePosA2 = toPosA + up;
    // No swing is needed with one field: the lift of 2 units carries it straight over the
    // switcher.
    return {{{fromPosA, middlePosA1, {}, {}, SwitcherControl::kLift},
             {middlePosA1, middlePosA2, {}, {}, SwitcherControl::kCross},
             {middlePosA2, toPosA, {}, {}, SwitcherControl::kSetDown}}};
}

// The handles and legs are taken by value, so they live in the coroutine across its waits. The
// three legs last about one second in total.
Coroutine Glide(Handle<GameObject> obA, Handle<GameObject> obB, Legs legs) {
    for (const Leg& leg : legs) {
        float t = 0;
        while (t < 1.0f) {
            const float k = Mathf::Clamp01(t);
            Vector3 a = Vector3::Lerp(leg.fromA, leg.toA, k);
            Vector3 b = Vector3::Lerp(leg.fromB, leg.toB, k);
            if (leg.swings) {
                // The swing is zero at the start of the leg, full at k = 0.5 and almost zero at
                // the end; the exact placement after the loop removes the small rest.
                const float s = std::sin(3.14f * k);
                a = a + leg.swing * s;
                b = b - leg.swing * s;
            }
            Place(obA, a);
            Place(obB, b);
            co_await Wait::Frame();
            // The duration must be above zero. Both leg builders pass the constants of
            // SwitcherControl, not the default of 0.
            t += Time::deltaTime / leg.duration;
        }
        // The loop leaves as soon as t reaches 1, without drawing that point, so the end of the
        // leg is set exactly.
        Place(obA, leg.toA);
        Place(obB, leg.toB);
    }
}

// Last step of both sequences, run after the riders are released, so that touch comes back only
// when the fields are at rest.
void FinishSwitch(const Handle<GameObject>& player) {
    if (auto* pac = AnimOf(player)) pac->StopSwitcher();
    if (player)
        if (auto* touch = player->GetComponent<TouchControl>()) touch->EnableTouchWithoutCheck();
}

}  // namespace

GameObject* SwitcherControl::FieldObjectOf(GameObject* hitObject) {
    if (!hitObject) return nullptr;
    // The name test matters for plain fields: without it their parent, the whole board, would be
    // returned and would glide away.
    Transform* parent = hitObject->transform().parent();
    // Tiles keep their collider on a child of the field object; plain fields are one object
    // standing directly on the board.
    if (!parent || parent->name() == "Board") return hitObject;
    return parent->gameObject();
}

Vector3 SwitcherControl::CurveVectorFor(Vector3 dir) {
    // The cast cuts off fractions, so only a dir.x of 1 or -1 counts as a move along x and swings
    // along z. With (0,0,1), or a diagonal with 0.7 in x, the swing is along x.
    return static_cast<int>(dir.x) != 0 ? Vector3::forward() : Vector3::right();
}

// Returns true when there is nothing to move, and false once a switch coroutine has been started.
bool SwitcherControl::activate(GameObject* player, Vector3 comingFrom) {
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->GetCubeActivated();
    TriggerAnimation("Activate", true);

    const Vector3 here = transform().position();
    // Height is left out, so the rays run level even if the two positions differ in y.
    Vector3 dir{here.x - comingFrom.x, 0, here.z - comingFrom.z};
    dir = dir.normalized();  // zero when there was no step

    RaycastHit hit;
    // Both rays reach one unit, so only direct neighbours count. A miss leaves the member as it
    // was, which is why both must be empty on entry.
    if (Physics::Raycast(here, dir, hit, 1.0f, layerMask)) goingToGO = hit.gameObject();
    if (Physics::Raycast(here, -dir, hit, 1.0f, layerMask)) comingFromGO = hit.gameObject();
    // Without a step there is no behind or ahead, so whatever the rays reported is dropped and the
    // method returns true below.
    if (dir == Vector3::zero()) comingFromGO = goingToGO = nullptr;

    const bool behind = static_cast<bool>(comingFromGO), ahead = static_cast<bool>(goingToGO);
    if (!behind && !ahead) return true;

    if (_as && _switchSound) _as->PlayOneShot(_switchSound);
    if (_sparks) _sparks->Play();
    if (behind && ahead) {
        StartCoroutine(SwitchAnimation(FieldObjectOf(comingFromGO.get()),
                                       FieldObjectOf(goingToGO.get()), player, dir));
    } else if (behind) {
        // A switcher at (3,0,3) entered from (2,0,3) has dir (1,0,0), so the field behind is sent
        // to (4,0,3). In the branch below the field ahead goes to here - dir, which is (2,0,3).
        StartCoroutine(
            SwitchAnimationSingle(FieldObjectOf(comingFromGO.get()), here + dir, player, dir));
    } else {
        StartCoroutine(
            SwitchAnimationSingle(FieldObjectOf(goingToGO.get()), here - dir, player, dir));
    }
    // The coroutines hold their own handles by now. A neighbour left here would be taken for a hit
    // the next time a ray finds nothing.
    comingFromGO = nullptr;
    goingToGO = nullptr;
    return false;
}

void SwitcherControl::deactivate() {
    TriggerAnimation("Activate", false);
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->PlayCubeDeactivated();
}

// An empty result tells the caller that there is no old parent to give back, and
// ReleaseObjectAhead then does nothing.
Handle<Transform> SwitcherControl::CombineObjectAhead(GameObject* go) {
    if (!go) return {};
    RaycastHit hit;
    // The ray starts 2 units above the field and ends at its origin, so something standing on the
    // field is hit before the field itself.
    if (!Physics::Raycast(go->transform().position() + Vector3::up() * 2.0f, Vector3::down(), hit,
                          2.0f, layerMask))
        return {};
    Transform* rider = hit.transform;
    // The field's own collider is no rider: it moves with the field anyway.
    if (!rider || rider->IsChildOf(&go->transform())) return {};
    // Recorded before the rider is attached and carried off, so its entry holds the place it had
    // before the switch.
    AppendMove(rider->gameObject());
    Handle<Transform> oldParent = rider->parent();
    // Keeps the world position, so the rider doesn't jump when it changes parent; from here on it
    // follows the field.
    rider->SetParent(&go->transform(), true);
    return oldParent;
}

void SwitcherControl::ReleaseObjectAhead(GameObject* go, const Handle<Transform>& oldParent) {
    if (!go || !oldParent) return;
    RaycastHit hit;
    // Looks for the rider again from the field's new position, so this must run after the glide
    // has placed the field.
    if (Physics::Raycast(go->transform().position() + Vector3::up() * 2.0f, Vector3::down(), hit,
                         2.0f, layerMask) &&
        hit.transform && hit.transform != &go->transform())
        hit.transform->SetParent(oldParent.get(), true);
}

Coroutine SwitcherControl::SwitchAnimation(Handle<GameObject> obA, Handle<GameObject> obB,
                                           Handle<GameObject> player, Vector3 dir) {
    if (!obA || !obB) co_return;
    AppendMove(obA.get());
    AppendMove(obB.get());
    Handle<Transform> parentA = CombineObjectAhead(obA.get());
    Handle<Transform> parentB = CombineObjectAhead(obB.get());
    if (auto* pac = AnimOf(player)) pac->StartSwitcher(false, dir);

    // The positions are read before the first frame of the glide, and each field's start serves as
    // the other's destination.
    co_await Glide(obA, obB,
                   SwapLegs(obA->transform().position(), obB->transform().position(), dir));
    ReleaseObjectAhead(obA.get(), parentA);
    ReleaseObjectAhead(obB.get(), parentB);
    FinishSwitch(player);
}

Coroutine SwitcherControl::SwitchAnimationSingle(Handle<GameObject> obA, Vector3 toPos,
                                                 Handle<GameObject> player, Vector3 dir) {
    if (!obA) co_return;
    AppendMove(obA.get());
    Handle<Transform> parentA = CombineObjectAhead(obA.get());
    if (auto* pac = AnimOf(player)) pac->StartSwitcher(true, dir);

    // toPos was worked out by activate from the switcher's own position, and the empty second
    // handle makes Glide move obA alone.
    co_await Glide(obA, {}, SingleLegs(obA->transform().position(), toPos));
    ReleaseObjectAhead(obA.get(), parentA);
    FinishSwitch(player);
}

}  // namespace zem
