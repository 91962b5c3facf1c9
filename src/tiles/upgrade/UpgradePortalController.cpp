/*
 * Shifts the main object far along z for one second, then brings it back and enables the impact
 * animator. Being disabled is the cue for the finale: the effects stop, the impact plays and the
 * controller sounds.
 */
#include "tiles/upgrade/UpgradePortalController.h"

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "tiles/upgrade/Zem2_UpgradePortalController.h"

namespace zem {

void UpgradePortalController::Start() {
    StartCoroutine(WarmUp());
}

Coroutine UpgradePortalController::WarmUp() {
    // One second far away lets everything the shrine draws get ready before it is seen.
    if (_mainObject)
        _mainObject->transform().SetPosition(_mainObject->transform().position() +
                                             Vector3(0, 0, kWarmUpOffset));
    co_await Wait::Seconds(1.0f);
    if (_upgradePortalAnim) _upgradePortalAnim->SetEnabled(true);
    // Subtracting the offset, rather than restoring a saved position, keeps any movement made
    // during the wait.
    if (_mainObject)
        _mainObject->transform().SetPosition(_mainObject->transform().position() -
                                             Vector3(0, 0, kWarmUpOffset));
}

void UpgradePortalController::OnDisable() {
    for (auto& ps : _effects)
        if (ps) ps->Stop();
    // In BuildUpgrade the animator and the sound controller sit outside the shrine, so they stay
    // active when it is switched off.
    if (_upgradePortalAnim) _upgradePortalAnim->SetTrigger("Impact");
    if (_controller) _controller->PlaySounds();
}

}  // namespace zem
