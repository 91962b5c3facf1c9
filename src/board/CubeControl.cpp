/*
 * Moves a field in two stages: the activate methods store a target and raise a flag, and Update
 * then carries out one motion per frame, the switch pose before the roll and the roll before the
 * drop-in. A roll places the parent object at its target at once while the animator plays the
 * motion. The character's container hangs below the cube until the "FinishMoveAnimation" event
 * gives it back and turns touch on.
 */
#include "board/CubeControl.h"

#include "board/TouchControl.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"

namespace zem {

namespace {
// Runs during static initialisation, so the event name is bound before a clip can raise it.
const bool kEventsRegistered = [] {
    AnimationEvents::Register<CubeControl>("FinishMoveAnimation",
                                           &CubeControl::FinishMoveAnimation);
    return true;
}();
}  // namespace

Transform* CubeControl::fieldObject() const {
    Transform* p = transform().parent();
    return p ? p : &transform();
}

void CubeControl::Start() {
    player = GameObject::FindWithTag("Player");
}

void CubeControl::Update() {
    if (isSwitcherAnimationActivated) {
        RunSwitchPose();
        isSwitcherAnimationActivated = false;
    } else if (isMoveAnimationActivated) {
        RunRoll();
        isMoveAnimationActivated = false;
    } else if (moveCubeIn) {
        // Covers a share of the remaining way, so the drop slows towards its end: at speed 1.5 and
        // a 0.02 s frame it is 3 percent.
        Vector3 p = Vector3::Lerp(transform().position(), targetMoveInPos,
                                  Mathf::Clamp01(Time::deltaTime * moveInSpeed));
        transform().SetPosition(p);
        if (p == targetMoveInPos) moveCubeIn = false;
    }
}

void CubeControl::activateSwitcherAnimation(Vector3 pTarget, Quaternion rotation, bool down,
                                            int count) {
    cubeCountToSwitch = count;
    target = pTarget;
    rot = rotation;
    switcherAnimationType = down;
    isSwitcherAnimationActivated = true;
}

void CubeControl::activateMoveAnimation(Quaternion rotation, Vector3 targetPos) {
    rot = rotation;
    target = targetPos;
    isMoveAnimationActivated = true;
}

void CubeControl::RunSwitchPose() {
    Transform* field = fieldObject();
    prevRotation = field->rotation();
    field->SetRotation(rot);
    field->SetPosition(target);
    if (auto* a = GetComponent<Animator>())
        a->SetBool(switcherAnimationType ? "SwitcherAnimationDown" : "SwitcherAnimationUp", true);
    Invoke(
        "ResetAnimation", [this] { ResetAnimation(); }, 0.2f);
}

void CubeControl::ResetAnimation() {
    // An active field just clears its pose bools; an inactive one gives touch back, and then only
    // for a count of exactly 1.
    if (gameObject()->activeInHierarchy()) {
        if (auto* a = GetComponent<Animator>()) {
            a->SetBool("SwitcherAnimationUp", false);
            a->SetBool("SwitcherAnimationDown", false);
        }
    } else if (cubeCountToSwitch == 1) {
        EnableTouch();
    }
}

void CubeControl::RunRoll() {
    Transform* field = fieldObject();
    prevRotation = field->rotation();
    GameObject* box = GameObject::FindWithTag("PlayerContainer");
    if (box) {
        m_prevParent = box->transform().parent();
        // Done before the field is moved below, so that the move carries the container with it.
        box->transform().SetParent(&transform(), true);  // the character rides along
    }
    field->SetPosition(target);
    field->SetRotation(rot);
    if (auto* a = GetComponent<Animator>()) a->SetBool("MoveAnimation", true);
    Invoke(
        "ResetMoveAnimation", [this] { ResetMoveAnimation(); }, 0.2f);
}

void CubeControl::ResetMoveAnimation() {
    if (auto* a = GetComponent<Animator>()) a->SetBool("MoveAnimation", false);
}

void CubeControl::FinishMoveAnimation() {
    if (GameObject* box = GameObject::FindWithTag("PlayerContainer"))
        box->transform().SetParent(m_prevParent.get(), true);
    EnableTouch();
}

void CubeControl::EnableTouch() {
    // Undoes the turn saved by the last pose or roll; the position stays at the target.
    fieldObject()->SetRotation(prevRotation);
    if (player)
        if (auto* t = player->GetComponent<TouchControl>()) t->touchEnabled = true;
}

void CubeControl::StartMoveIn() {
    // The upper bound is exclusive: 10 to 99 gives speeds from 1.1 to 1.99.
    moveInSpeed = 1.0f + static_cast<float>(Random::Range(10, 100)) / 100.0f;
    Vector3 p = transform().position();
    targetMoveInPos = {p.x, 0.0f, p.z};
    moveCubeIn = true;
}

}  // namespace zem
