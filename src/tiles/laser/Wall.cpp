/*
 * Ties laser barriers to a wall so that they switch on and off with it, burns a character that
 * touches it, and records the destruction of a persistent wall. Barriers are handed in through
 * SetConterpart, and enabling or disabling the wall then switches their objects. WasDestroyed
 * stores the key that Start reads on a later visit.
 */
#include "tiles/laser/Wall.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "progress/Game.h"
#include "tiles/laser/LaserBurn.h"
#include "tiles/laser/Zem2_LaserController.h"

namespace zem {

std::string Wall::PersistenceKey() const {
    return std::string(Game::PERSISTANT_WALL) + std::to_string(wall_ID);
}

void Wall::SetConterpart(Zem2_LaserController* laser) {
    if (!laser) return;
    Handle<Zem2_LaserController> h(laser);
    if (std::find(conterparts.begin(), conterparts.end(), h) == conterparts.end())
        conterparts.push_back(h);
}

void Wall::Start() {
    if (isPersistant && Game::Get()->GetBoolForKey(PersistenceKey(), false)) {
        isOpen = true;
        gameObject()->SetActive(false);
    }
}

void Wall::SwitchConterparts(bool on) {
    for (auto& laser : conterparts)
        if (laser) laser->gameObject()->SetActive(on);
}

void Wall::OnEnable() {
    SwitchConterparts(true);
}

void Wall::OnDisable() {
    SwitchConterparts(false);
}

void Wall::OnTriggerEnter(Collider* other) {
    if (GameObject* player = laserburn::BurnTarget(other))
        StartCoroutine(laserburn::BurnAndRevive(player, _as, _shatter));
}

void Wall::WasDestroyed() {
    // A wall found destroyed at start is already on record.
    if (isOpen || !isPersistant) return;
    Game* game = Game::Get();
    const std::string key = PersistenceKey();
    game->SetBoolForKey(key, true);
    Game::PushToCloud(key, true);
    game->flush();
}

}  // namespace zem
