/*
 * Runs a bird's flight animation on random timers and answers animation events with delayed,
 * randomly picked sounds. Start launches the flight loop, while both event handlers end in
 * PlaySoundFromAnimation. Each event starts its own coroutine, so several pending chirps can
 * overlap.
 */
#include "scenery/Zem2_BirdController.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"

namespace zem {

namespace {
const bool kEventsRegistered = [] {
    AnimationEvents::Register<Zem2_BirdController>("PlaySoundFromAnimation",
                                                   &Zem2_BirdController::PlaySoundFromAnimation);
    AnimationEvents::Register<Zem2_BirdAudioController>("PlayAudio",
                                                        &Zem2_BirdAudioController::PlayAudio);
    return true;
}();
}  // namespace

void Zem2_BirdController::Start() {
    (void)kEventsRegistered;
    StartCoroutine(Fly());
}

Coroutine Zem2_BirdController::Fly() {
    co_await Wait::Seconds(0.1f);
    if (anim) anim->SetEnabled(false);
    // The random part keeps several birds from taking off together: the animator comes back on 5.1
    // to 7.9 seconds after Start.
    co_await Wait::Seconds(5.0f + Random::Range(0.0f, 2.8f));
    if (anim) anim->SetEnabled(true);
    while (gameObject()->activeInHierarchy()) {
        if (anim) anim->speed = Random::Range(0.85f, 1.15f);
        co_await Wait::Seconds(Random::Range(animationResetTime.x, animationResetTime.y));
        if (anim) anim->SetTrigger("RestartMove");
    }
}

void Zem2_BirdController::PlaySoundFromAnimation() {
    StartCoroutine(PlaySound());
}

Coroutine Zem2_BirdController::PlaySound() {
    // The integer range leaves out its upper bound, and the clip index below relies on that to
    // stay inside the vector.
    co_await Wait::Seconds(static_cast<float>(Random::Range(0, 4)));
    if (!_as || _soundClips.empty()) co_return;
    const auto& clip =
        _soundClips[static_cast<size_t>(Random::Range(0, static_cast<int>(_soundClips.size())))];
    if (clip) _as->PlayOneShot(clip);
}

void Zem2_BirdAudioController::PlayAudio() {
    if (_birdController) _birdController->PlaySoundFromAnimation();
}

}  // namespace zem
