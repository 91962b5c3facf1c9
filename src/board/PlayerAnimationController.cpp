/*
 * Shows the character by swapping models: baseRenderer is the normal look, and a sequence hides
 * it, shows its own model, fires a trigger there and swaps back. Timed sequences run as
 * coroutines, while hover, switcher and idle last until their stop method or an animation event
 * ends them. Hide sets _hidden, which keeps the trampoline and hover endings from bringing the
 * base model back before Show clears it. The audio component plays step and whoosh sounds from
 * animation events.
 */
#include "board/PlayerAnimationController.h"

#include "audio/MusicManagerControl.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EventTrace.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace zem {

namespace {
// Runs during static initialisation, binding the event names used in clips to these methods.
const bool kEventsRegistered = [] {
    AnimationEvents::Register<PlayerAnimationController>("FinishIdle",
                                                         &PlayerAnimationController::FinishIdle);
    AnimationEvents::Register<PlayerAudioControl>("PlayStepFromAnimation",
                                                  &PlayerAudioControl::PlayStepFromAnimation);
    AnimationEvents::Register<PlayerAudioControl>("PlayWhooshFromAnimation",
                                                  &PlayerAudioControl::PlayWhooshFromAnimation);
    return true;
}();

void PlayParticles(const Handle<ParticleSystem>& p) {
    if (p) p->Play();
}
void StopParticles(const Handle<ParticleSystem>& p) {
    if (p) p->Stop();
}
}  // namespace

// An empty handle or a model without an animator is passed over, so a character may lack some of
// the models.
void PlayerAnimationController::Fire(const Handle<GameObject>& model, const std::string& trigger) {
    if (!model) return;
    if (auto* a = model->GetComponent<Animator>()) a->SetTrigger(trigger);
}

void PlayerAnimationController::SetShown(const Handle<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

void PlayerAnimationController::Start() {
    for (auto* m : {&LaserCube, &HoverCube, &SwitcherCube, &TrampolinCube, &SlideCube, &Idle})
        SetShown(*m, false);
    SetShown(baseRenderer, true);
}

void PlayerAnimationController::StartLaserSequence(float d, Vector3 target, Vector3 normal) {
    StartCoroutine(LaserSequence(d, target, normal));
}

Coroutine PlayerAnimationController::LaserSequence(float duration, Vector3 targetPos,
                                                   Vector3 hitNormal) {
    SetShown(LaserCube, true);
    if (Laser) {
        // Point 0 is the line object's own position and point 1 the place that is hit, both set
        // anew for each shot.
        Laser->SetPosition(0, Laser->transform().position());
        Laser->SetPosition(1, targetPos);
    }
    PlayParticles(LaserEmitter);
    co_await Wait::Seconds(0.1f);
    if (LaserHitEmitter) {
        // Lifted 0.05 units off the surface along the normal, so the sparks do not start inside
        // it; this takes a normal of length 1.
        LaserHitEmitter->transform().SetPosition(targetPos + hitNormal * 0.05f);
        LaserHitEmitter->transform().SetRotation(Quaternion::LookRotation(hitNormal));
        LaserHitEmitter->Play();
    }
    // The base model stays visible for the first 0.1 s, together with the laser model.
    SetShown(baseRenderer, false);
    // The 0.1 s already waited is taken off, so duration covers the whole sequence: 1.0 waits 0.1
    // and then 0.9.
    co_await Wait::Seconds(duration - 0.1f);
    SetShown(LaserCube, false);
    SetShown(baseRenderer, true);
    StopParticles(LaserHitEmitter);
    StopParticles(LaserEmitter);
}

void PlayerAnimationController::StartMagnetSequence(float d, Vector3 target, Vector3) {
    StartCoroutine(MagnetSequence(d, target));
}

Coroutine PlayerAnimationController::MagnetSequence(float duration, Vector3 targetPos) {
    SetShown(MagnetCube, true);
    SetShown(baseRenderer, false);
    Fire(MagnetCube, "Activate");
    const float d = Vector3::Distance(transform().position(), targetPos);
    // Chosen once from the distance at the start and kept, so that the emitter stopped later is
    // the one that was started.
    Handle<ParticleSystem> emitter = MagnetIsNear(d) ? MagnetEmitterShort : MagnetEmitterLong;
    PlayParticles(emitter);
    co_await Wait::Seconds(0.6f * duration);
    StopParticles(emitter);
    // Both waits add up to 1.3 times duration: for 1 s the particles run 0.6 s and the base model
    // returns after 1.3 s.
    co_await Wait::Seconds(0.7f * duration);
    Fire(MagnetCube, "Deactivate");
    SetShown(MagnetCube, false);
    SetShown(baseRenderer, true);
}

void PlayerAnimationController::StartTrampolinSequence(float d, const std::string& trigger) {
    StartCoroutine(TrampolinSequence(d, trigger));
}

// The trigger is taken by value, so the coroutine owns its copy and does not depend on the
// caller's string after a wait.
Coroutine PlayerAnimationController::TrampolinSequence(float duration, std::string trigger) {
    SetShown(TrampolinCube, true);
    Fire(TrampolinCube, trigger);
    SetShown(baseRenderer, false);
    co_await Wait::Seconds(duration);
    SetShown(TrampolinCube, false);
    // Hide may have been called during the jump; the character must then stay invisible.
    if (!_hidden) SetShown(baseRenderer, true);
}

void PlayerAnimationController::StartHover() {
    SetShown(HoverCube, true);
    SetShown(SlideCube, true);
    Fire(SlideCube, "Activate");
    SetShown(baseRenderer, false);
}

// Unlike StartHover, this leaves HoverCube as it is and shows just the sliding model.
void PlayerAnimationController::StartHoverToDeath() {
    SetShown(SlideCube, true);
    Fire(SlideCube, "ActivateToDeath");
    SetShown(baseRenderer, false);
}

void PlayerAnimationController::StopHoverAnimation() {
    // Fires the closing trigger only; the models stay visible until StopHover swaps them.
    Fire(SlideCube, "Deactivate");
}

void PlayerAnimationController::StopHover() {
    SetShown(HoverCube, false);
    SetShown(SlideCube, false);
    if (!_hidden) SetShown(baseRenderer, true);
}

void PlayerAnimationController::StartSwitcher(bool single, Vector3 dir) {
    SetShown(baseRenderer, false);
    SetShown(SwitcherCube, true);
    if (single) {
        Fire(SwitcherCube, "Single");
        return;
    }
    // Whole-number parts: a move along +x or -z is "Double2".
    const bool double2 = static_cast<int>(dir.x) > 0 || static_cast<int>(dir.z) < 0;
    // The casts cut towards zero, so x = 0.9 or z = -0.9 counts as 0 and gives "Double", while x =
    // 1 gives "Double2".
    Fire(SwitcherCube, double2 ? "Double2" : "Double");
}

void PlayerAnimationController::StopSwitcher() {
    SetShown(baseRenderer, true);
    SetShown(SwitcherCube, false);
}

void PlayerAnimationController::StartIdle() {
    SetShown(baseRenderer, false);
    SetShown(Idle, true);
    // Range leaves out its upper bound, so the index stays inside the list. With an empty list the
    // idle model is shown without a trigger.
    if (!IdleAnimations.empty())
        Fire(Idle, IdleAnimations[static_cast<size_t>(
                       Random::Range(0, static_cast<int>(IdleAnimations.size())))]);
}

void PlayerAnimationController::FinishIdle() {
    SetShown(baseRenderer, true);
    SetShown(Idle, false);
}

void PlayerAnimationController::InterruptIdle() {
    // Without this test, a call while no idle runs would show the base model over another sequence
    // or a hidden character.
    if (!Idle || !Idle->activeSelf()) return;
    Fire(Idle, "Stop");
    SetShown(Idle, false);
    SetShown(baseRenderer, true);
}

void PlayerAnimationController::Hide() {
    // Set before the models go off and kept until Show, since a running coroutine can still reach
    // its end.
    _hidden = true;
    for (auto* m :
         {&baseRenderer, &LaserCube, &HoverCube, &SwitcherCube, &TrampolinCube, &SlideCube, &Idle})
        SetShown(*m, false);
    PlayParticles(_reviveEmitter);
}

void PlayerAnimationController::PlayDeathEmitter() {
    // Recorded even when no death emitter is set.
    EventTrace::Record("death", "burnt");
    PlayParticles(_deathEmitter);
}

void PlayerAnimationController::Revive() {
    StartCoroutine(ReviveSequence());
}

Coroutine PlayerAnimationController::ReviveSequence() {
    StopParticles(_reviveEmitter);
    // The revive particles, started by Hide, stop 0.1 s before the model appears.
    co_await Wait::Seconds(0.1f);
    Show();
}

void PlayerAnimationController::Show() {
    _hidden = false;
    SetShown(baseRenderer, true);
}

void PlayerAudioControl::PlayStepFromAnimation() {
    const int id = NextSoundIndex();
    // An index outside the list or an empty entry plays nothing, but the pointer still moves on.
    if (_as && id >= 0 && id < static_cast<int>(_stepSounds.size()) &&
        _stepSounds[static_cast<size_t>(id)])
        _as->PlayOneShot(_stepSounds[static_cast<size_t>(id)]);
    // Wraps round at the end of soundIDs: with 4 entries, 3 is followed by 0.
    pointer = (pointer + 1) % static_cast<int>(soundIDs.size());
}

void PlayerAudioControl::PlayWhooshFromAnimation() {
    if (MusicManagerControl::instance) MusicManagerControl::instance->PlayWooshMenu();
}

}  // namespace zem
