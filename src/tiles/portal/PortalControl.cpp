/*
 * Carries the character from one portal to its partner and runs the glow of the pair. A landing
 * only starts the beam coroutine, which sinks the character, moves it to the exit, raises it there
 * and then either hands a step to TouchControl or plays a fall and asks for an undo. The glow runs
 * apart from this: the trigger volume reports entering and leaving, and both portals fade their
 * own column. Each portal keeps one fade handle, so a new fade must stop the old one first.
 */
#include "tiles/portal/PortalControl.h"

#include "board/ActionManager.h"
#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

namespace zem {

namespace {

// The limit is on the squared length, so vectors closer than 0.00001 count as equal; this absorbs
// the rounding left by normalizing.
bool Near(Vector2 a, Vector2 b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}

}  // namespace

Transform* PortalControl::field() const {
    Transform* p = transform().parent();
    return p ? p : &transform();
}

// Writes yaw only on a match, so callers must test the result before using it. A zero direction
// matches nothing and gives false.
bool PortalControl::FacingFor(Vector2 d, float& yaw) {
    if (Near(d, {0, -1}))
        yaw = 270;
    else if (Near(d, {-1, 0}))
        yaw = 0;
    else if (Near(d, {0, 1}))
        yaw = 90;
    else if (Near(d, {1, 0}))
        yaw = 180;
    else
        return false;
    return true;
}

// ------------------------------------------------------------------------- level start

void PortalControl::Start() {
    // The counter is shared by all portals. Of two that start one after the other, the first gets
    // 1 and plays _intro2 a second late, the second gets 0 and plays _intro at once, so their
    // intros do not coincide.
    introVersion = introVersion + 1;
    if (introVersion >= 2) introVersion = 0;
    StartCoroutine(Intro(introVersion));
}

Coroutine PortalControl::Intro(int delay) {
    if (delay > 0) co_await Wait::Seconds(static_cast<float>(delay));
    if (_anim) _anim->SetTrigger("Init");
    // Counted from the Init trigger: with a delay of 1 the sound comes 6.8 s after Start.
    co_await Wait::Seconds(kIntroSoundDelay);
    if (_playInitialSound && _as) {
        const auto& clip = delay != 0 ? _intro2 : _intro;
        if (clip) _as->PlayOneShot(clip);
    }
}

// A pair comes and goes together. Destruction is no deactivation: the scene is going anyway.
void PortalControl::OnEnable() {
    // The activeSelf test keeps the two partners from switching each other on in an endless round.
    if (exit && exit.get() != this && !exit->gameObject()->activeSelf())
        exit->gameObject()->SetActive(true);
}

void PortalControl::OnDisable() {
    // Still active in the hierarchy means the object itself was not switched off, so the partner
    // is left as it is.
    if (gameObject()->activeInHierarchy()) return;
    if (exit && exit.get() != this && exit->gameObject()->activeSelf())
        exit->gameObject()->SetActive(false);
}

// ------------------------------------------------------------------------- the beam

bool PortalControl::activate(GameObject* _player, Vector3 comingFrom) {
    TriggerAnimation("Activate", true);
    player = _player;
    const Vector3 f = field()->position();
    // Grid directions keep z in the vector's y. Coming from (2, 0) onto a field at (3, 0) gives
    // (1, 0).
    Vector2 dir{f.x - comingFrom.x, f.z - comingFrom.z};
    dir = dir.normalized();  // zero when there was no step
    Transform* box = _player ? _player->transform().parent() : nullptr;
    if (!box) return false;
    const Vector3 s = _player->transform().localScale();
    // The parent box is what moves and turns, while the character itself is scaled. Only its
    // height goes to 0; width and depth stay.
    StartCoroutine(ScaleAndBeam(box->position(), {0, 0.5f, 0}, s, {s.x, 0, s.z}, kBeamPhase, dir));
    return false;
}

void PortalControl::deactivate() {
    TriggerAnimation("Activate", false);
}

Coroutine PortalControl::ScaleAndBeam(Vector3 fromPos, Vector3 offset, Vector3 fromScale,
                                      Vector3 toScale, float duration, Vector2 dir) {
    if (_as && _sequence) _as->PlayOneShot(_sequence);
    // A copy of the handle, so that a later landing, which overwrites player, cannot switch this
    // beam to another object halfway.
    Handle<GameObject> who = player;
    auto box = [&who]() -> Transform* { return who ? who->transform().parent() : nullptr; };
    Vector3 toPos = fromPos - offset;

    // Sink into the entry, flattening to nothing.
    for (float t = 0;; t += Time::deltaTime / duration) {
        // Checked again after every wait, since the character or its box may be gone by the next
        // frame.
        if (!who || !box()) co_return;
        const float k = Mathf::Clamp01(t);
        who->transform().SetLocalScale(Vector3::Lerp(fromScale, toScale, k));
        box()->SetPosition(Vector3::Lerp(fromPos, toPos, k));
        // Tested after the pose is applied, so the clamped end pose is set before the loop ends
        // even when t overshoots 1.
        if (t >= 1.0f) break;
        co_await Wait::Frame();
    }
    who->transform().SetLocalScale(toScale);
    box()->SetPosition(toPos);
    if (!exit) co_return;
    // With the exit field at height 0 the character rises from 0.4 to 0.9, the offset of 0.5 being
    // taken off for the start.
    const Vector3 q = exit->field()->position() + Vector3(0, 0.9f, 0);
    box()->SetPosition(q);
    fromPos = q - offset;
    toPos = q;

    // Rise out of the exit, regaining the shape.
    for (float t = 0;; t += Time::deltaTime / duration) {
        if (!who || !box()) co_return;
        const float k = Mathf::Clamp01(t);
        who->transform().SetLocalScale(Vector3::Lerp(toScale, fromScale, k));
        box()->SetPosition(Vector3::Lerp(fromPos, toPos, k));
        if (t >= 1.0f) break;
        co_await Wait::Frame();
    }
    who->transform().SetLocalScale(fromScale);
    box()->SetPosition(q);

    Vector2 d = dir;
    // Only the exit's flag counts, not the entry's. Moving (0, 1) into an inverse exit gives (0,
    // -1) and a yaw of 270; otherwise the box keeps its rotation.
    if (exit->isInversePortal) {
        d = -dir;
        float yaw;
        if (FacingFor(d, yaw)) box()->SetRotation(Quaternion::Euler(0, yaw, 0));
    }
    auto* touch = who->GetComponent<TouchControl>();
    // Both tests measure from the character's present place, so they must come after the box has
    // been set on the exit.
    if (checkTargetFieldBefore(d) && checkTargetField(d)) {
        if (touch) {
            touch->EnableTouch();
            touch->Move(d, false);
        }
        co_return;
    }

    // Nothing to walk onto: off the exit into the void, then back by undo.
    const Vector3 p = box()->position();
    box()->SetPosition({p.x + d.x, p.y, p.z + d.y});
    auto* anim = touch ? touch->anim.get() : who->GetComponent<Animator>();
    if (anim) anim->SetBool("RotateOutOfPortal", true);
    co_await Wait::Seconds(0.3f);
    if (!who) co_return;
    // Fetched anew rather than kept across the wait, during which the component could have gone.
    anim = touch ? touch->anim.get() : who->GetComponent<Animator>();
    if (anim) anim->SetBool("FallingToDeath", true);
    co_await Wait::Seconds(0.3f);
    co_await Wait::Seconds(0.3f);
    if (!who) co_return;
    if (anim) {
        anim->SetBool("FallingToDeath", false);
        // Our animator would show the step-out pose again on its next rest; the fall is over.
        anim->SetBool("RotateOutOfPortal", false);
    }
    // Reached 0.9 s after the step into the void, after three waits of 0.3 s.
    if (ActionManager* am = ActionManager::Get()) am->UndoAction();
    if (touch) touch->touchEnabled = true;
}

// The exit's walkability tests, from where the character stands now.
bool PortalControl::checkTargetFieldBefore(Vector2 d) const {
    if (!player) return false;
    const Vector3 p = player->transform().position();
    // Looks for ground: the ray starts one field ahead at the character's height and goes straight
    // down, and a hit means there is something to stand on.
    return Physics::Raycast({p.x + d.x, p.y, p.z + d.y}, Vector3::down(), 1.0f,
                            TouchControl::kFixedRayMask);
}

bool PortalControl::checkTargetField(Vector2 d) const {
    if (!player) return true;
    // Looks for an obstacle: the ray runs level from the character towards the next field, so here
    // a hit means the way is blocked.
    return !Physics::Raycast(player->transform().position(), {d.x, 0, d.y}, 1.0f,
                             TouchControl::kFixedRayMask);
}

// ------------------------------------------------------------------------- the glow

void PortalControl::PortalOn() {
    EnablePortal(true);
    // Calls EnablePortal and not PortalOn, which would pass the call back to this portal through
    // the partner's own exit.
    if (exit) exit->EnablePortal(false);
}

void PortalControl::PortalOff() {
    DisablePortal();
    if (exit) exit->DisablePortal();
}

void PortalControl::EnablePortal(bool rotate) {
    // This also cancels a dimming that is still in its delay: coming back within 0.5 s finds the
    // column at full height. The new fade starts from the present scale, so a reversal halfway
    // does not jump.
    if (cr.state()) StopCoroutine(cr);
    if (trigger) {
        trigger->SetColorOn();
        trigger->RotateParticleEffect(rotate);
    }
    if (!shine) return;
    shine->SetActive(true);
    cr = StartCoroutine(Scale(shine->transform().localScale(), {1, 1, 1}, kGlowFade, 0, rotate));
}

void PortalControl::DisablePortal() {
    if (cr.state()) StopCoroutine(cr);
    if (!shine) return;
    cr = StartCoroutine(
        Scale(shine->transform().localScale(), {1, 0, 1}, kGlowFade, kDimDelay, false));
}

Coroutine PortalControl::Scale(Vector3 fromScale, Vector3 toScale, float duration, float delay,
                               bool rotate) {
    if (delay > 0) co_await Wait::Seconds(delay);
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!shine) co_return;
        shine->transform().SetLocalScale(Vector3::Lerp(fromScale, toScale, Mathf::Clamp01(t)));
        co_await Wait::Frame();
    }
    if (!shine) co_return;
    shine->transform().SetLocalScale(toScale);
    // The target height tells the two uses apart: growing starts the sparkles once the column is
    // full, while shrinking puts out halo, sparkles and column only after the fade.
    if (toScale.y != 0) {
        if (effect) effect->Play();
    } else {
        if (trigger) trigger->SetColorOff();
        if (effect) effect->Stop();
        shine->SetActive(false);
    }
}

// ------------------------------------------------------------------------- trigger volume

void PortalTriggerControl::SetColorOn() {
    if (_portalEffect) _portalEffect->SetActive(true);
}

void PortalTriggerControl::SetColorOff() {
    if (_portalEffect) _portalEffect->SetActive(false);
}

void PortalTriggerControl::RotateParticleEffect(bool rotate) {
    // Sets the rotation outright instead of adding to it, so repeated calls do not turn the
    // sparkles back over.
    if (_particleRotator)
        _particleRotator->SetLocalRotation(rotate ? Quaternion::Euler(180, 0, 0)
                                                  : Quaternion::identity());
}

void PortalTriggerControl::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Player") && portal) portal->PortalOn();
}

void PortalTriggerControl::OnTriggerExit(Collider* other) {
    if (other && other->CompareTag("Player") && portal) portal->PortalOff();
}

}  // namespace zem
