// The invaders gallery's spawner: pools of enemies and destruction effects, the spawning of one
// enemy per interval in one of four lanes, the kill counter and the five stages (3 kills, then
// 10 each). A stage change sweeps the field clear; stage 2 opens with the mothership changing
// its shape; after stage 5 no more enemies come.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Text;
class InvadersEnemy;

class EnemySpawner : public Component {
    ZEM_COMPONENT(EnemySpawner)
  public:
    static EnemySpawner* Get() { return instance; }

    // ---- scene settings
    Handle<GameObject> enemyTemplate, effectTemplate;
    std::vector<Handle<Transform>> oldShipParts, newShipParts;
    float enemyInterval = 0;
    int enemyCountPerInterval = 0;  // not read: one enemy per interval
    int maxEffectCount = 0;
    int maxEnemyCount = 0;
    Handle<Text> KillCounter;

    // ---- state
    float timer = 0;
    std::deque<Handle<GameObject>> pooledEffects;
    std::deque<Handle<GameObject>> pooledEnemies;
    int destroyedEnemies = 0;
    int stageCounter = 10;
    int stage = 1;
    bool cutscene = true;

    static constexpr float kLaneZ = 30.0f;   // where enemies appear
    static constexpr float kFlyInZ = 10.0f;  // where the fly-in ends
    static constexpr float kFlyInSeconds = 0.3f;
    static constexpr float kShrinkSeconds = 0.4f;
    static constexpr int kLastStage = 5;

    void NewStage(int s);
    void IncreaseDestroyedEnemies();
    void DestroyAllEnemies();
    // Spawns one enemy, whatever `count` says.
    void SpawnEnemies(int count);
    GameObject* GetPooledEnemy();
    GameObject* GetPooledEffect();
    // "- 007 -"
    static std::string KillText(int kills);

    // The shrink of a hit or swept enemy: the effect at once (a kill only if `kill`), the scale
    // down to `to` over `duration`, and 0.4 s later back into the pool at scale 1. Whoever
    // starts it owns it (the spawner, or the laser tile that shot).
    static Coroutine Shrink(Handle<InvadersEnemy> enemy, Vector3 to, float duration, bool kill);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static inline EnemySpawner* instance = nullptr;
    Coroutine FlyIn(Handle<GameObject> enemy, Vector3 from, Vector3 to);
    Coroutine ShipAnimation(Handle<Transform> part, bool isNew);
};

}  // namespace zem
