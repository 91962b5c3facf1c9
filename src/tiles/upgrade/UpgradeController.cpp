/*
 * Turns the first landing on an upgrade tile into a timed ceremony and a permanent skill. Awake
 * reads the record and, outside the hub, puts an owned skill's tile straight into its active form;
 * otherwise activate starts UpgradeSequence once. That coroutine swaps the objects through
 * ShowActiveForm and then writes the record that SkillOwned reads, also for InactiveController.
 * Scene objects are checked before use, since several are optional.
 */
#include "tiles/upgrade/UpgradeController.h"

#include "audio/MusicManagerControl.h"
#include "board/CameraControl.h"
#include "board/PlayerAnimationController.h"
#include "board/TouchControl.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "flow/MenuControl.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "services/GameCenterServices.h"

namespace zem {

std::string UpgradeController::SkillKey(int skillID) {
    return Game::Key00(Game::SKILL, skillID);
}

bool UpgradeController::SkillOwned(int skillID) {
    return Game::Get()->GetIntegerForKey(SkillKey(skillID)) == 1;
}

std::string_view UpgradeController::AchievementFor(int skillID) {
    switch (skillID) {
        case 1:
            return GPGSIds::achievement_jump_upgrade;
        case 2:
            return GPGSIds::achievement_laser_upgrade;
        case 3:
            return GPGSIds::achievement_slide_upgrade;
        case 4:
            return GPGSIds::achievement_switch_upgrade;
        case 5:
            return GPGSIds::achievement_force_upgrade;
        default:
            return {};
    }
}

void UpgradeController::Awake() {
    // The hub shows every upgrade as it was first met.
    if (Engine::Get().activeScene().name == "Zem2_LevelSelect") return;
    if (SkillOwned(skillID)) {
        wasActivated = true;
        ShowActiveForm();
    }
}

void UpgradeController::Start() {
    if (playerMimic) playerMimic->SetActive(false);
    // Levels built from files leave these to the scene: the camera pivot above the main
    // camera, and the character.
    if (!camAnimator)
        if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
            if (Transform* pivot = cam->transform().parent())
                camAnimator = pivot->gameObject()->GetComponent<Animator>();
    if (!touchControl)
        if (GameObject* p = GameObject::FindWithTag("Player"))
            touchControl = p->GetComponent<TouchControl>();
}

void UpgradeController::ShowActiveForm() {
    // The lists are paired by index. An inactive object without a partner is still hidden, while
    // active entries beyond the inactive list are not shown.
    for (size_t i = 0; i < inactiveCubes.size(); ++i) {
        if (inactiveCubes[i]) inactiveCubes[i]->SetActive(false);
        if (i < activeCubes.size() && activeCubes[i]) activeCubes[i]->SetActive(true);
    }
}

bool UpgradeController::activate(GameObject* player, Vector3) {
    if (wasActivated) return true;
    // Set before the coroutine starts, so landing again during the ceremony cannot start a second
    // one.
    wasActivated = true;
    if (MusicManagerControl::instance) MusicManagerControl::instance->GetCubeActivated();
    if (_as && _upgradeSound) _as->PlayOneShot(_upgradeSound);
    StartCoroutine(UpgradeSequence(player));
    return false;
}

Coroutine UpgradeController::UpgradeSequence(GameObject* player) {
    // The coroutine outlives this call by many seconds, so the player is held by a handle and
    // tested again after the waits.
    Handle<GameObject> who = player;
    auto baseLook = [&who]() -> GameObject* {
        if (!who) return nullptr;
        auto* pac = who->GetComponent<PlayerAnimationController>();
        return pac ? pac->baseRenderer.get() : nullptr;
    };
    auto shake = [](float seconds, float boost) {
        if (LPScreenshake* s = LPScreenshake::Get()) s->ActivateShakeFor(seconds, boost);
    };

    if (MenuControl::instance) MenuControl::instance->HideUI();
    if (camAnimator) camAnimator->SetTrigger("ZoomIn");
    if (effect) effect->Play();
    if (GameObject* look = baseLook()) look->SetActive(false);
    if (who)
        if (auto* touch = who->GetComponent<TouchControl>()) touch->nextIdleIn = 12.0f;
    // Enabling the mimic runs ScatteredPlayerController::OnEnable, which arms its burst and the
    // gathering that follows.
    if (playerMimic) playerMimic->SetActive(true);
    if (anim) anim->SetTrigger("Start");
    // The fixed waits from here on add up to 11.95 seconds; the glow's collapse adds about 0.1.
    co_await Wait::Seconds(5.0f);

    // The ground trembles harder and harder.
    shake(1.0f, 0.2f);
    co_await Wait::Seconds(1.0f);
    shake(1.0f, 0.3f);
    co_await Wait::Seconds(1.0f);
    shake(1.0f, 0.4f);
    co_await Wait::Seconds(1.0f);
    // This shake lasts 0.2 seconds longer than the wait after it, so the ground still trembles
    // while the glow collapses.
    shake(2.0f, 0.5f);
    co_await Wait::Seconds(1.8f);

    // The glow collapses, accelerating, and bursts.
    if (effect) {
        effect->Stop();
        const Vector3 from = effect->transform().localScale();
        // t runs from 0 to 1 in about 0.1 seconds. Squaring it makes the shrinking speed up: at t
        // = 0.5 the glow still has 75% of its starting size. The exit test comes after the scale
        // is set, so the last pass draws k = 1.
        for (float t = 0;;) {
            const float k = Mathf::Clamp01(t);
            if (effect)
                effect->transform().SetLocalScale(Vector3::Lerp(from, Vector3::zero(), k * k));
            if (t >= 1.0f) break;
            co_await Wait::Frame();
            t += Time::deltaTime / 0.1f;
        }
        if (effect) effect->transform().SetLocalScale(Vector3::zero());
    }
    if (shockwave) shockwave->Play();
    if (camAnimator) camAnimator->SetTrigger("ZoomOut");
    co_await Wait::Seconds(1.15f);

    // Hiding the shrine built by BuildUpgrade triggers UpgradePortalController::OnDisable, which
    // plays the impact and its sounds.
    ShowActiveForm();
    if (GameObject* look = baseLook()) look->SetActive(true);
    if (playerMimic) playerMimic->SetActive(false);
    co_await Wait::Seconds(1.0f);

    if (who)
        if (auto* touch = who->GetComponent<TouchControl>()) touch->touchEnabled = true;
    const std::string key = SkillKey(skillID);
    // A new skill counts as owned only from here, after the last wait. The value must be 1, the
    // one SkillOwned compares with.
    Game::Get()->SetIntegerForKey(key, 1);
    NativeCloudStorage::SaveKeyValuePairToCloud(key, "1");
    Game::Get()->flush();
    const std::string_view achievement = AchievementFor(skillID);
    if (!achievement.empty() && GameCenterServices::instance)
        GameCenterServices::instance->PostAchievement(achievement, 100);
    if (MenuControl::instance) MenuControl::instance->ShowUI();
}

}  // namespace zem
