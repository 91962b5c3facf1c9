/*
 * Moves an enemy until it is hit, swept or past the camera, and reports hits to the spawner. The
 * shot flag separates a counted kill from a sweep.
 */
#include "sidemodes/InvadersEnemy.h"

#include "sidemodes/EnemySpawner.h"

namespace zem {

void InvadersEnemy::Update() {
    if (!moving) return;
    transform().SetPosition(transform().position() +
                            transform().forward() * (speed * Time::deltaTime));
    if (transform().position().z < kGoneZ) {
        // Leaving this way counts no kill; clearing moving also ends a running FlyIn.
        moving = false;
        gameObject()->SetActive(false);
    }
}

void InvadersEnemy::Burst() {
    moving = false;
    EnemySpawner* spawner = EnemySpawner::Get();
    if (GameObject* fx = spawner ? spawner->GetPooledEffect() : nullptr)
        fx->transform().SetPosition(transform().position());
}

void InvadersEnemy::StartEffect() {
    Burst();
    // One kill per enemy, however many beams or sweeps reach it while it goes.
    if (shot) return;
    // Set before the kill is reported, because that call can change the stage and its sweep skips
    // enemies already shot.
    shot = true;
    if (EnemySpawner* spawner = EnemySpawner::Get()) spawner->IncreaseDestroyedEnemies();
}

void InvadersEnemy::ClearEffect() {
    if (!shot) Burst();
}

}  // namespace zem
