/*
 * Turns a step onto the tile into a jump target and hands it to the player's TouchControl, which
 * makes the jump. The direction comes from where the step began, so activate needs that position
 * and not the present one. Sound and burst are optional: a missing one is skipped without stopping
 * the jump.
 */
#include "tiles/trampoline/TrampolinControl.h"

#include "audio/MusicManagerControl.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "scenery/ObjectPool.h"

namespace zem {

bool TrampolinControl::activate(GameObject* player, Vector3 comingFrom) {
    _player = player;
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->GetCubeActivated();
    if (_as && _jumpSound) _as->PlayOneShot(_jumpSound);

    const Vector3 here = transform().position();
    Vector3 dir{here.x - comingFrom.x, 0, here.z - comingFrom.z};
    _dir = dir.normalized();  // zero when there was no step

    if (player) {
        Transform* box = player->transform().parent();
        // With strength 2, a step from x = 2 to x = 3 gives direction (1,0,0), so a parent at x =
        // 3 gets the target x = 5. A zero direction leaves the target at the present place.
        const Vector3 target = (box ? box->position() : player->transform().position()) +
                               _dir * static_cast<float>(strength);
        if (auto* touch = player->GetComponent<TouchControl>()) touch->triggerTrampolinJump(target);
    }

    if (ObjectPool* pool = ObjectPool::SharedInstance)
        if (GameObject* burst = pool->GetPooledObject("JumpEffectEmitter")) {
            burst->transform().SetPosition(here + Vector3(0, 1, 0));
            burst->SetActive(true);
            if (auto* ps = burst->GetComponent<ParticleSystem>()) ps->Play();
            StartCoroutine(HideEmitter(kBurstSeconds, burst));
        }
    return false;
}

void TrampolinControl::deactivate() {
    if (MusicManagerControl* mm = MusicManagerControl::Get()) mm->PlayCubeDeactivated();
}

Coroutine TrampolinControl::HideEmitter(float waitTime, Handle<GameObject> emitter) {
    co_await Wait::Seconds(waitTime);
    if (emitter) emitter->SetActive(false);
}

}  // namespace zem
