/*
 * Plays two one-shot sounds from a coroutine; the waits add up, so delays of 1 and 2 put the
 * second sound 3 seconds in.
 */
#include "tiles/upgrade/Zem2_UpgradePortalController.h"

#include "engine/audio/AudioSource.h"

namespace zem {

void Zem2_UpgradePortalController::PlaySounds() {
    StartCoroutine(SoundSequence());
}

Coroutine Zem2_UpgradePortalController::SoundSequence() {
    co_await Wait::Seconds(_delayA);
    if (_as && _soundA) _as->PlayOneShot(_soundA);
    co_await Wait::Seconds(_delayB);
    if (_as && _soundB) _as->PlayOneShot(_soundB);
}

}  // namespace zem
