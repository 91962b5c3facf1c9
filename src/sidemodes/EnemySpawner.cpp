/*
 * Keeps the invaders field supplied from two fixed pools and drives the stages from the kill
 * count. Update spawns on a timer unless cutscene is set; each spawn raises the enemy's life
 * number, and the FlyIn and Shrink coroutines compare it to notice that their enemy has been
 * reused. Kills arrive through IncreaseDestroyedEnemies, which may call NewStage and so sweep the
 * field. Start must fill the pools before anything can be spawned.
 */
#include "sidemodes/EnemySpawner.h"

#include <cstdio>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "sidemodes/InvadersEnemy.h"

namespace zem {

void EnemySpawner::Awake() {
    instance = this;
}

void EnemySpawner::OnDestroy() {
    // Clears the pointer only if it is still this spawner's, so a late destroy can't wipe out one
    // that woke after it.
    if (instance == this) instance = nullptr;
}

void EnemySpawner::Start() {
    // A null template leaves its pool empty, and the GetPooled methods then return nullptr.
    auto fill = [this](const Handle<GameObject>& t, int n, std::deque<Handle<GameObject>>& pool) {
        for (int i = 0; t && i < n; ++i) {
            GameObject* copy = Instantiate(t.get(), &transform());
            copy->SetActive(false);
            pool.push_back(copy);
        }
    };
    fill(effectTemplate, maxEffectCount, pooledEffects);
    fill(enemyTemplate, maxEnemyCount, pooledEnemies);
    destroyedEnemies = 0;
    NewStage(stage);
}

void EnemySpawner::Update() {
    if (cutscene) return;
    timer += Time::deltaTime;
    if (timer > enemyInterval) {
        // The overshoot is dropped rather than carried over, so a long frame still gives one
        // spawn.
        timer = 0;
        SpawnEnemies(enemyCountPerInterval);
    }
}

std::string EnemySpawner::KillText(int kills) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "- %03d -", kills);
    return buf;
}

void EnemySpawner::NewStage(int s) {
    // Holds spawning for the sweep; stages 1 to 5 release it again below. Past the last stage it
    // stays set, which is what keeps the field empty.
    cutscene = true;
    DestroyAllEnemies();
    if (s == 1) {
        stageCounter = 3;
        cutscene = false;
    } else if (s == 2) {
        stageCounter = 10;
        if (!oldShipParts.empty()) StartCoroutine(ShipAnimation(oldShipParts[0], false));
        if (!newShipParts.empty()) StartCoroutine(ShipAnimation(newShipParts[0], true));
        cutscene = false;
    } else if (s >= 3 && s <= kLastStage) {
        stageCounter = 10;
        cutscene = false;
    } else if (s > kLastStage && s <= 10) {
        stageCounter = 10;  // the end: nothing more comes
    }
}

void EnemySpawner::IncreaseDestroyedEnemies() {
    destroyedEnemies += 1;
    if (KillCounter) KillCounter->text = KillText(destroyedEnemies);
    // The stage changes on the kill that takes the counter from 1 to 0. In stage 1 the counter
    // runs 3, 2, 1, so the third kill sees 1 here, and NewStage then sets the counter for the next
    // stage.
    const int before = stageCounter;
    stageCounter -= 1;
    if (before == 1) {
        stage += 1;
        NewStage(stage);
    }
}

void EnemySpawner::DestroyAllEnemies() {
    // The sweep takes effects from the other pool, so this deque isn't changed while it is walked.
    for (const Handle<GameObject>& e : pooledEnemies) {
        if (!e || !e->activeSelf()) continue;
        auto* enemy = e->GetComponent<InvadersEnemy>();
        // An enemy already shot is on its way out and was counted when it was hit.
        if (!enemy || enemy->shot) continue;
        StartCoroutine(Shrink(enemy, Vector3::zero(), kShrinkSeconds, false));
    }
}

// The pool is a ring: the front goes to the back and is handed out, so the enemy used longest ago
// comes next, even if it is still active. A destroyed one keeps its place and yields nullptr on
// its turn.
GameObject* EnemySpawner::GetPooledEnemy() {
    if (pooledEnemies.empty()) return nullptr;
    Handle<GameObject> e = pooledEnemies.front();
    pooledEnemies.pop_front();
    pooledEnemies.push_back(e);
    if (!e) return nullptr;
    e->SetActive(true);
    return e.get();
}

GameObject* EnemySpawner::GetPooledEffect() {
    if (pooledEffects.empty()) return nullptr;
    Handle<GameObject> fx = pooledEffects.front();
    pooledEffects.pop_front();
    pooledEffects.push_back(fx);
    if (!fx) return nullptr;
    fx->SetActive(true);
    if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
    return fx.get();
}

void EnemySpawner::SpawnEnemies(int) {
    GameObject* e = GetPooledEnemy();
    if (!e) return;
    // k from 0 to 3 gives lanes at x = -1, 1, 3 and 5.
    const int k = Random::Range(0, 4);
    const Vector3 from{static_cast<float>(2 * k - 1), 1, kLaneZ};
    e->transform().SetPosition(from);
    // A Shrink cut short by reuse leaves its scale where it was, so full size is set here.
    e->transform().SetLocalScale(Vector3::one());
    if (auto* enemy = e->GetComponent<InvadersEnemy>()) {
        // Must come before FlyIn starts, which records this number; a Shrink left from the
        // previous life sees the change and stops.
        enemy->life += 1;
        enemy->shot = false;
        enemy->Move(true);
        // Added to what this pooled enemy already had: the field gets faster with the kills.
        enemy->IncreaseSpeed(static_cast<float>(destroyedEnemies) * 0.2f / 10.0f);
    }
    StartCoroutine(FlyIn(e, from, {from.x, from.y, kFlyInZ}));
}

Coroutine EnemySpawner::FlyIn(Handle<GameObject> enemy, Vector3 from, Vector3 to) {
    auto* e = enemy ? enemy->GetComponent<InvadersEnemy>() : nullptr;
    const int life = e ? e->life : 0;
    // t runs from 0 to 1 in 0.3 s, so z goes from 30 through 20 at the halfway point to 10. The
    // test for the end follows the move, so the last step lands exactly on the target.
    for (float t = 0;; t += Time::deltaTime / kFlyInSeconds) {
        // Shot, swept or taken for a new spawn meanwhile: the fly-in is over.
        if (!enemy || !enemy->activeInHierarchy() || !e || e->life != life || !e->moving) co_return;
        // Set outright from the two end points, so the enemy's own movement doesn't add up during
        // the fly-in.
        enemy->transform().SetPosition(Vector3::Lerp(from, to, Mathf::Clamp01(t)));
        if (t >= 1.0f) co_return;
        co_await Wait::Frame();
    }
}

Coroutine EnemySpawner::Shrink(Handle<InvadersEnemy> enemy, Vector3 to, float duration, bool kill) {
    if (!enemy) co_return;
    const int life = enemy->life;
    if (kill)
        enemy->StartEffect();
    else
        enemy->ClearEffect();
    Handle<GameObject> go = enemy->gameObject();
    const Vector3 from = go->transform().localScale();
    // Taken from the pool for a new spawn meanwhile: the new enemy is left alone.
    auto mine = [&] { return enemy && go && enemy->life == life; };
    // The loop ends without a step at t = 1, hence the exact scale set after it.
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (!mine()) co_return;
        go->transform().SetLocalScale(Vector3::Lerp(from, to, Mathf::Clamp01(t)));
        co_await Wait::Frame();
    }
    if (!mine()) co_return;
    go->transform().SetLocalScale(to);
    co_await Wait::Seconds(0.4f);
    // Checked again because the enemy can be taken from the pool during the wait.
    if (!mine()) co_return;
    go->SetActive(false);
    // Restored only once the object is hidden, so it isn't seen jumping back to full size.
    go->transform().SetLocalScale(Vector3::one());
}

Coroutine EnemySpawner::ShipAnimation(Handle<Transform> part, bool isNew) {
    auto glide = [&part](Vector3 by, float seconds) -> Coroutine {
        // Read afresh for each glide, so the three moves add up: a new part ends 3 up and 1
        // forward of its start, an old one 3 down and 1 back.
        const Vector3 from = part ? part->position() : Vector3::zero();
        for (float t = 0; t < 1.0f; t += Time::deltaTime / seconds) {
            if (!part) co_return;
            part->SetPosition(Vector3::Lerp(from, from + by, t));
            co_await Wait::Frame();
        }
        if (part) part->SetPosition(from + by);
    };
    co_await Wait::Seconds(2.0f);
    // The new part waits out of sight below the old one: it shows itself as it moves off, and
    // the old part is put away once it is down there.
    if (isNew && part) part->gameObject()->SetActive(true);
    co_await glide(Vector3::forward() * (isNew ? 3.0f : 1.0f), 0.25f);
    co_await Wait::Seconds(0.1f);
    co_await glide(Vector3::up() * (isNew ? 3.0f : -3.0f), 0.75f);
    co_await Wait::Seconds(0.1f);
    co_await glide(Vector3::back() * 2.0f, 0.75f);
    if (!isNew && part) part->gameObject()->SetActive(false);
    // The field keeps coming while the ship changes; after the last stage it stays empty.
    if (stage <= kLastStage) cutscene = false;
}

}  // namespace zem
