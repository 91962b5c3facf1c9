/*
 * Start sums the saved stars, compares them with two thresholds to decide what is shown, triggers
 * the entry animation and finally places the player. ShowGateInstant selects between a delayed and
 * an immediate, faster animation.
 */
#include "modes/HardcoreModeStartScene.h"

#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "modes/PermaDeathManager.h"
#include "progress/Game.h"

namespace zem {

// Levels count from 1 up to and including levelCount; one without a saved value adds 0.
int HardcoreModeStartScene::StarSum(int levelCount) {
    Game* g = Game::Get();
    int sum = 0;
    for (int i = 1; i <= levelCount; ++i)
        sum += g->GetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, i), 0);
    return sum;
}

// The sum is padded to three digits: 7 of 60 reads "007 / 60".
std::string HardcoreModeStartScene::StarsLeftText(int sum, int condition) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%03d / %d", sum, condition);
    return buf;
}

void HardcoreModeStartScene::Start() {
    const int sum = StarSum(LevelCount);
    if (starsLeft) starsLeft->text = StarsLeftText(sum, ConditionVal);
    const bool visible = sum >= ConditionForVisibility;
    gameObject()->SetActive(visible);
    if (canvas) canvas->SetActive(visible);
    if (sum < ConditionVal) {
        if (whiteCube) whiteCube->SetActive(false);
    } else {
        // Enough stars replace the canvas with the white cube, overriding the visibility set
        // above.
        if (canvas) canvas->SetActive(false);
        if (whiteCube) whiteCube->SetActive(true);
        if (!PermaDeathManager::ShowGateInstant && EntryAnimator) {
            // The callback holds its own copy of the handle and tests it again when it runs after
            // the delay.
            Handle<Animator> entry = EntryAnimator;
            Invoke(
                "ShowEntry",
                [entry] {
                    if (entry) entry->SetTrigger("Show");
                },
                1.0f);
        }
    }
    // This branch does not depend on the star sum.
    if (PermaDeathManager::ShowGateInstant && EntryAnimator) {
        EntryAnimator->speed = 20.0f;
        EntryAnimator->SetTrigger("Show");
    }
    PlacePlayer();
}

void HardcoreModeStartScene::PlacePlayer() {
    if (!player) return;
    // Moves the parent if there is one, so the player keeps its offset within it.
    Transform* holder = player->transform().parent();
    if (!holder) holder = &player->transform();
    // A place without ground under it (the area it lies in is no longer shown) would leave the
    // character stuck in the air: it starts on its first field instead.
    Vector3 at = PlayerPos;
    // The ray reaches 2 units down and counts only what groundMask includes.
    if (!Physics::Raycast(at, Vector3::down(), 2.0f, groundMask)) at = kStartPos;
    holder->SetPosition(at);
}

}  // namespace zem
