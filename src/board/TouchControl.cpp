/*
 * Turns swipes and step keys into one-field moves of the parent container, while the animator on
 * this object plays the roll. Update picks a direction and calls Move, which clears touchEnabled,
 * probes ground and obstacles by raycast and shifts the container at once. CheckField, called by
 * name from a clip, then activates the field below and sets touchEnabled from its answer, so a new
 * step waits for the landing. A trampoline jump is only noted when requested and carried out by
 * the next Update. The blocked flag is a separate switch that stops input and landing checks, but
 * neither the idle timer nor a pending jump.
 */
#include "board/TouchControl.h"

#include <cmath>
#include <cstdio>

#include "board/ActionManager.h"
#include "board/Cube.h"
#include "board/GateField.h"
#include "board/LevelFlow.h"
#include "board/PlayerAnimationController.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EventTrace.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "frontend/ShareCubeControl.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameActions.h"

namespace zem {

namespace {
// "from (x, z) to (x, z)" of a step, in whole fields.
std::string StepDetail(Vector3 from, Vector3 to) {
    // A step from (2, 3) to (3, 3) reads "from 2,3 to 3,3"; snprintf cuts off longer text instead
    // of overrunning the buffer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "from %.0f,%.0f to %.0f,%.0f", from.x, from.z, to.x, to.z);
    return buf;
}
}  // namespace

namespace {
// The clips of the character call these by name.
const bool kEventsRegistered = [] {
    // Runs once during static initialisation, for its side effect. The strings are what the clips
    // look up, so a method can be renamed freely but its string must stay in step with the clips.
    AnimationEvents::Register<TouchControl>("CheckField", &TouchControl::CheckField);
    AnimationEvents::Register<TouchControl>("TrampolinFinished", &TouchControl::TrampolinFinished);
    AnimationEvents::Register<TouchControl>("TrampolinToDeathFinished",
                                            &TouchControl::TrampolinToDeathFinished);
    AnimationEvents::Register<TouchControl>("EnableTouchWithoutCheck",
                                            &TouchControl::EnableTouchWithoutCheck);
    AnimationEvents::Register<TouchControl>("EnableTouchAfterIntro",
                                            &TouchControl::EnableTouchAfterIntro);
    AnimationEvents::Register<TouchControl>("PlayDropSound", &TouchControl::PlayDropSound);
    AnimationEvents::Register<TouchControl>("PlayNoStepSound", &TouchControl::PlayNoStepSound);
    return true;
}();

bool Cast(Vector3 origin, Vector3 dir, float length, int mask, RaycastHit& hit) {
    return Physics::Raycast(origin, dir, hit, length, mask);
}
}  // namespace

float TouchControl::SwipeThreshold(float dpi, int screenWidth) {
    const float w = static_cast<float>(screenWidth);
    // The width cancels out, leaving dpi / 4 pixels: 320 dpi gives 80. A dpi of 0 falls through to
    // 9% of the width, which is 97.2 pixels on a 1080 pixel screen.
    if (dpi != 0.0f) return (dpi / (4.0f * w)) * w;  // a quarter of an inch
    return 0.09f * w;
}

// Expects a unit vector, since the limits on x are fractions of its length. The sign of y picks +z
// or -z in the middle band, and outside it x alone decides. The bands are lopsided: +z covers
// roughly 66 to 127 degrees.
bool TouchControl::ResolveDirection(Vector2 r, Vector2& step, float& facing) {
    if (r.y >= 0) {
        if (r.x > -0.6f && r.x < 0.4f) {
            step = {0, 1};
            facing = 90;
        } else if (r.x <= -0.6f) {
            step = {-1, 0};
            facing = 0;
        } else {  // x >= 0.4
            step = {1, 0};
            facing = 180;
        }
        return true;
    }
    if (r.x > -0.6f && r.x < 0.4f) {
        step = {0, -1};
        facing = 270;
    } else if (r.x <= -0.6f) {
        step = {-1, 0};
        facing = 0;
    } else {
        // x >= 0.6 is +x; the narrow sector from 0.4 to 0.6 also goes to +x, mirroring the
        // upper half, where +x starts at 0.4.
        step = {1, 0};
        facing = 180;
    }
    return true;
}

// Each step has the same facing here as in ResolveDirection, so keys and swipes turn the container
// alike; keep the two in agreement. An unknown key leaves both outputs untouched.
bool TouchControl::StepForKey(int keyCode, Vector2& step, float& facing) {
    // The keys follow the board as the screen shows it: up is the far (+z) edge at the upper
    // right, right is +x at the lower right, and so on.
    switch (static_cast<KeyCode>(keyCode)) {
        case KeyCode::Up:
        case KeyCode::W:
            step = {0, 1}, facing = 90;
            return true;
        case KeyCode::Right:
        case KeyCode::D:
            step = {1, 0}, facing = 180;
            return true;
        case KeyCode::Down:
        case KeyCode::S:
            step = {0, -1}, facing = 270;
            return true;
        case KeyCode::Left:
        case KeyCode::A:
            step = {-1, 0}, facing = 0;
            return true;
        default:
            return false;
    }
}

// Null when the object has no parent, so callers test it before moving anything.
Transform* TouchControl::container() const {
    return transform().parent();
}

void TouchControl::Start() {
    SWIPE_TRESHHOLD = SwipeThreshold(Screen::dpi(), Screen::width());
    anim = GetComponent<Animator>();
    // Detached from the container, the footprint stays where the last landing put it instead of
    // travelling with the next step.
    if (FootPrint && container() && container()->parent())
        FootPrint->transform().SetParent(container()->parent(), true);
    lastInputTimestamp = Time::time;
    nextIdleIn = 4.0f;
    StartCoroutine(IntroSequence());
}

void TouchControl::Update() {
    const float now = Time::time;
    // Comes before the blocked test, so idling goes on while input is blocked. The first idle is
    // due after 4 seconds, later ones after a random whole number of seconds, counted from the
    // last input or idle.
    if (now - lastInputTimestamp > nextIdleIn) {
        if (animationController) animationController->StartIdle();
        lastInputTimestamp = now;
        nextIdleIn = static_cast<float>(Random::Range(8, 15));
        if (_as && _idle) _as->PlayOneShot(_idle);
    }
    // A pending jump takes the whole frame: no swipe or key is read, and blocked does not hold it
    // back.
    if (activateTrampolinJump) {
        RunTrampolinJump(trampolinJumpTarget);
        activateTrampolinJump = false;
        return;
    }
    if (blocked) return;

    // The start point is noted even while touchEnabled is false, so a swipe begun during a roll
    // counts as soon as the roll has ended.
    if (Input::GetMouseButtonDown(0)) {
        if (animationController) animationController->InterruptIdle();
        Vector2 p = Input::mousePosition();
        mouseStart = {p.x, p.y, 0};
        touchStartDetected = true;
        lastInputTimestamp = now;
    }
    if (Input::GetMouseButton(0) && touchStartDetected && touchEnabled && container()) {
        lastInputTimestamp = now;
        lastPosition = container()->position();
        Vector2 p = Input::mousePosition();
        Vector2 v{p.x - mouseStart.x, p.y - mouseStart.y};
        // Measured from the start of the press, which is not moved after a step. A finger held
        // beyond the threshold therefore steps again each time touchEnabled comes back.
        if (v.magnitude() > SWIPE_TRESHHOLD) {
            v = v.normalized();
            if (!InvadersMode) {
                // Rotates the swipe 45 degrees counterclockwise from screen to board axes. A swipe
                // to the upper right (0.71, 0.71) becomes (0, 1), a step to +z; one straight to
                // the right (1, 0) becomes (0.71, 0.71), a step to +x.
                const float c = std::cos(45.0f * Mathf::Deg2Rad),
                            s = std::sin(45.0f * Mathf::Deg2Rad);
                v = {v.x * c - v.y * s, v.x * s + v.y * c};
            }
            Vector2 step;
            float facing = 0;
            if (ResolveDirection(v, step, facing)) {
                // The turn comes before Move and does not depend on it, so the character also
                // faces a direction in which the step is refused.
                container()->SetRotation(Quaternion::Euler(0, facing, 0));
                swipeDelegate.Invoke(step);
                Move(step, true);
            }
        }
    }
    if (Input::GetMouseButtonUp(0)) touchStartDetected = false;
    HandleKeys();
}

void TouchControl::HandleKeys() {
    // Keys (as bound) and the controller's d-pad and stick, one step per push; held, they step
    // again whenever the last step has ended.
    static constexpr GameAction kDirections[] = {GameAction::StepUp, GameAction::StepRight,
                                                 GameAction::StepDown, GameAction::StepLeft};
    static constexpr KeyCode kDefaultKeys[] = {KeyCode::Up, KeyCode::Right, KeyCode::Down,
                                               KeyCode::Left};
    // Done before the early return below, so that letting go during a roll ends the repeat.
    if (heldDirection_ >= 0 && !GameActions::Held(static_cast<GameAction>(heldDirection_)))
        heldDirection_ = -1;
    if (!stepKeys || !touchEnabled || blocked || !container()) return;
    // At most one step per call, and the first match in array order wins: with up held, a right
    // press in the same frame is passed over.
    for (size_t i = 0; i < 4; ++i) {
        const GameAction a = kDirections[i];
        const bool pressed = GameActions::Down(a);
        if (!pressed && !(heldDirection_ == static_cast<int>(a) && GameActions::Held(a))) continue;
        Vector2 step;
        float facing = 0;
        // The default key serves only to look up step and facing; which physical key was pressed
        // does not matter, so rebinding leaves this table alone.
        if (!StepForKey(static_cast<int>(kDefaultKeys[i]), step, facing)) continue;
        heldDirection_ = static_cast<int>(a);
        if (animationController) animationController->InterruptIdle();
        lastInputTimestamp = Time::time;
        lastPosition = container()->position();
        container()->SetRotation(Quaternion::Euler(0, facing, 0));
        swipeDelegate.Invoke(step);
        Move(step, true);
        return;
    }
}

void TouchControl::Move(Vector2 dir, bool withUndoEntry) {
    // Cleared first, so that refused steps block input too. It stays off until something sets it
    // again, such as CheckField on landing.
    touchEnabled = false;
    Transform* box = container();
    if (!box) return;
    const Vector3 d{dir.x, 0, dir.y};
    const Vector3 origin = transform().position();
    RaycastHit hit;
    // Looks one unit down from above the next field. Without ground the character stays put, and
    // the attempt adds no undo entry, no move count and no notification.
    if (!Cast(origin + d, Vector3::down(), 1.0f, _layerMaskCheckTargetGroundField, hit)) {
        if (anim) anim->SetBool("PreventFalling", true);
        Invoke(
            "ResetNotWalkableAnimation", [this] { ResetNotWalkableAnimation(); }, 0.2f);
        return;
    }
    // The ground is there, so now look sideways for an obstacle, with its own layer mask. A hit
    // refuses the step in the same way, with a different animation.
    if (Cast(origin, d, 1.0f, _layerMaskCheckTargetField, hit)) {
        if (anim) anim->SetBool("TriggerJump", true);
        Invoke(
            "ResetNotWalkableAnimation", [this] { ResetNotWalkableAnimation(); }, 0.2f);
        return;
    }
    // Must happen before the container moves, because the ray starts at the character and has to
    // find the field being left.
    if (Cast(origin, Vector3::down(), 2.75f, kFixedRayMask, hit) && hit.collider) {
        lastCube = hit.collider->gameObject();
        ScheduleDeactivate(lastCube.get());
    }
    const Vector3 p = box->position();
    // Stores the position before the step; p is read before SetPosition for that reason. Without
    // withUndoEntry the move still counts in movesDone but leaves no history.
    if (withUndoEntry && ActionManager::Get())
        ActionManager::Get()->AddAction(std::make_unique<MoveAction>(box->gameObject(), p));
    // The container takes the full step at once and the roll is only animation, so code that asks
    // for its position during the roll already gets the target field.
    box->SetPosition(p + d);
    if (anim) anim->SetBool("RotateX", true);
    Invoke(
        "ResetAnimation", [this] { ResetAnimation(); }, 0.2f);
    movesDone += 1;
    EventTrace::Record("step started", StepDetail(p, p + d));
    // Listeners run after the position and movesDone have changed, so they see the finished step.
    moveDoneDelegate.Invoke();
    if (StepDisplay::current) StepDisplay::current->UpdateText(movesDone);
    if (GameModeManager::Get()->CurrentMode() == GameModeManager::GameMode::PERMADEATH &&
        Engine::Get().activeScene().name != "StartScene") {
        PermaDeathManager::Get()->MoveDone();
        if (LevelFlow::current) LevelFlow::current->MoveDone();
    }
}

void TouchControl::ScheduleDeactivate(GameObject* field) {
    if (field) StartCoroutine(DeactivateLater(field));
}

// Holds a Handle and not a raw pointer, because the field may be destroyed during the wait.
Coroutine TouchControl::DeactivateLater(Handle<GameObject> field) {
    co_await Wait::Seconds(0.25f);
    // Skipped when the field is gone or no longer a tile.
    if (!field) co_return;
    if (Cube* c = field->GetComponent<Cube>()) {
        EventTrace::Record("deactivate", field->name);
        c->deactivate();
    }
}

void TouchControl::DeactivateCube(GameObject* cube) {
    ScheduleDeactivate(cube);
}

void TouchControl::CheckField() {
    // Leaves touchEnabled as it was, so a landing while blocked does not bring input back by
    // itself.
    if (blocked) return;
    Transform* box = container();
    RaycastHit hit;
    // Stays true for fields without an answer of their own. A cube or gate that returns false
    // keeps input off after the landing.
    bool result = true;
    if (Cast(transform().position(), Vector3::down(), 2.75f, _layerMaskCheckTargetGroundField,
             hit) &&
        hit.collider) {
        GameObject* h = hit.collider->gameObject();
        EventTrace::Record("landed", h->name);
        if (h != gameObject()) {
            if (Cube* c = h->GetComponent<Cube>()) {
                EventTrace::Record("activate", h->name);
                // lastPosition still holds the place before the step here; it is only brought up
                // to date further down, after the field has used it.
                result = c->activate(gameObject(), lastPosition);
            } else if (h->CompareTag("ShareCube")) {
                if (auto* share = h->GetComponent<ShareCubeControl>()) share->activate();
            } else if (h->CompareTag("GateCube")) {
                if (auto* gate = h->GetComponent<GateField>()) result = gate->activate();
                if (auto* a = h->GetComponent<Animator>()) a->SetBool("Activate", true);
            }
        }
        lastCube = h;
    } else {
        // Off the board.
        EventTrace::Record("death", "fell off the board");
        if (GameModeManager::Get()->CurrentMode() != GameModeManager::GameMode::PERMADEATH)
            restartScene();
        else if (LevelFlow::current)
            LevelFlow::current->FailedBackToStart();
    }
    touchEnabled = result;
    if (box) lastPosition = box->position();
    if (FootPrint && box) {
        FootPrint->transform().SetPosition(box->position() - Vector3(0, 0.4f, 0));
        FootPrint->Play();
    }
}

void TouchControl::restartScene() {
    if (LevelFlow::current) LevelFlow::current->levelRestart();
}

// Only records the request. When a field asks for the jump while CheckField is activating it,
// CheckField can finish and set touchEnabled before the jump clears it again.
void TouchControl::triggerTrampolinJump(Vector3 target) {
    activateTrampolinJump = true;
    trampolinJumpTarget = target;
}

// Moves the container to the target first, then lets the tag of the field below choose animation
// and duration. The jump adds no undo entry and does not raise movesDone.
void TouchControl::RunTrampolinJump(Vector3 target) {
    touchEnabled = false;
    Transform* box = container();
    if (!box) return;
    const Vector3 s = box->position();
    box->SetPosition(target);
    RaycastHit hit;
    const char* boolName;
    const char* kind;
    float duration;
    if (Cast(target, Vector3::down(), 1.0f, kFixedRayMask, hit) && hit.collider) {
        GameObject* h = hit.collider->gameObject();
        if (h->CompareTag("RegularField")) {
            boolName = "TrampolinJump", kind = "Default", duration = 0.75f;
        } else if (h->CompareTag("Trampolin")) {
            boolName = "TrampolinJumpToTrampolin", kind = "Trampolin", duration = 0.5f;
        } else {
            boolName = "TrampolinJumpToSpecial", kind = "Special", duration = 0.65f;
        }
    } else {
        // Into the void: one unit behind the start, against the jump's direction.
        Vector3 u = (target - s).normalized();
        // With a start of (2, 0, 2) and a target of (4, 0, 2), u is (1, 0, 0) and the container
        // ends at (1, 0, 2).
        box->SetPosition(s - u);
        boolName = "TrampolinJumpToDeath", kind = "Default", duration = 0.75f;
    }
    if (anim) anim->SetBool(boolName, true);
    if (animationController) animationController->StartTrampolinSequence(duration, kind);
    // lastCube is the field being left, as noted by the last landing or step.
    ScheduleDeactivate(lastCube.get());
    Invoke(
        "ResetAnimation", [this] { ResetAnimation(); }, 0.2f);
}

void TouchControl::TrampolinFinished() {
    CheckField();
}

void TouchControl::TrampolinToDeathFinished() {
    if (ActionManager::Get()) ActionManager::Get()->UndoAction();
    touchEnabled = true;
}

// Gives input back without activating the field below, unlike CheckField.
void TouchControl::EnableTouchWithoutCheck() {
    touchEnabled = true;
    if (container()) lastPosition = container()->position();
}

void TouchControl::EnableTouch() {
    if (container()) lastPosition = container()->position();
}

// Clears every jump and roll flag, so the delayed call need not know which one was set.
void TouchControl::ResetAnimation() {
    if (!anim) return;
    for (const char* b : {"RotateX", "RotateX_2", "TrampolinJump", "TrampolinJumpToSpecial",
                          "TrampolinJumpToTrampolin", "TrampolinJumpToDeath", "Intro"})
        anim->SetBool(b, false);
}

void TouchControl::ResetNotWalkableAnimation() {
    if (!anim) return;
    anim->SetBool("TriggerJump", false);
    anim->SetBool("PreventFalling", false);
}

void TouchControl::PlayDropSound() {
    if (_as && _dropSound) _as->PlayOneShot(_dropSound);
}

void TouchControl::PlayNoStepSound() {
    if (_as && _noStepSound) _as->PlayOneShot(_noStepSound);
}

Coroutine TouchControl::IntroSequence() {
    if (!instantSpawn) co_await Wait::Seconds(4.0f);
    if (anim) anim->SetTrigger("StartPlayer");
    co_await Wait::Seconds(0.1f);
    if (_startAnimationAS && _start) _startAnimationAS->PlayOneShot(_start);
    if (Effect) Effect->gameObject()->SetActive(true);
    // The beam comes down from above in 0.2 s.
    float t = 0;
    const Vector3 from{0, 3, 0}, to{0, 0, 0};
    for (;;) {
        // Drawn before the end test, so the clamped final position is shown even when a long frame
        // takes t past 1.
        if (EffectLine) EffectLine->SetPosition(1, Vector3::Lerp(from, to, Mathf::Clamp01(t)));
        if (t >= 1.0f) break;
        co_await Wait::Frame();
        t += Time::deltaTime / 0.2f;
    }
    if (EffectLine) EffectLine->SetPosition(1, to);
}

void TouchControl::EnableTouchAfterIntro() {
    StartCoroutine(IntroEnd());
}

Coroutine TouchControl::IntroEnd() {
    if (Effect) Effect->Stop();
    if (EffectLine) EffectLine->gameObject()->SetActive(false);
    // Emission has stopped, but particles already in the air get a second to fade before their
    // object is switched off. Input opens only after that.
    co_await Wait::Seconds(1.0f);
    if (Effect) Effect->gameObject()->SetActive(false);
    touchEnabled = true;
}

}  // namespace zem
