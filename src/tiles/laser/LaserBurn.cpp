#include "tiles/laser/LaserBurn.h"

#include "board/ActionManager.h"
#include "board/LevelFlow.h"
#include "board/PlayerAnimationController.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "modes/GameModeManager.h"

namespace zem::laserburn {

GameObject* BurnTarget(Collider* other) {
    if (!other) return nullptr;
    GameObject* go = other->gameObject();
    if (!go->CompareTag("Player")) return nullptr;
    auto* touch = go->GetComponent<TouchControl>();
    if (touch && (touch->_godMode || touch->blocked)) return nullptr;  // blocked: burning already
    Transform* container = go->transform().parent();
    return container ? container->gameObject() : go;
}

Coroutine BurnAndRevive(Handle<GameObject> player, Handle<AudioSource> burnSource,
                        std::shared_ptr<AudioClip> burnClip, std::function<void()> done) {
    Handle<TouchControl> touch =
        player ? player->GetComponentInChildren<TouchControl>(true) : nullptr;
    Handle<PlayerAnimationController> pac =
        player ? player->GetComponentInChildren<PlayerAnimationController>(true) : nullptr;
    // One burn at a time: a second beam or wall touching the character in the same moment
    // would otherwise take back a second step as well.
    if (touch && touch->blocked) {
        if (done) done();
        co_return;
    }
    if (touch) touch->blocked = true;
    if (pac) pac->PlayDeathEmitter();
    if (burnSource && burnClip) burnSource->PlayOneShot(burnClip);
    if (pac) pac->Hide();
    // In a challenge run a burn is the run's end: no revive, the level menu's fail sequence
    // takes over (and the lasers stay quiet until the scene is left).
    if (GameModeManager::Get()->CurrentMode() == GameModeManager::GameMode::PERMADEATH &&
        LevelFlow::current) {
        LevelFlow::current->FailedBackToStart();
        co_return;
    }
    co_await Wait::Seconds(kHiddenFor);
    if (ActionManager* actions = ActionManager::Get()) actions->UndoAction();
    if (pac) pac->Revive();
    co_await Wait::Seconds(kReviveFor);
    if (touch) {
        touch->blocked = false;
        touch->touchEnabled = true;
    }
    if (done) done();
}

}  // namespace zem::laserburn
