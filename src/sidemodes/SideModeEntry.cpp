/*
 * Sends the player from a trigger volume into another scene. The first valid entry blocks input,
 * switches the game mode, stores the camera's background colour and schedules the load.
 */
#include "sidemodes/SideModeEntry.h"

#include "audio/MusicManagerControl.h"
#include "board/CameraControl.h"
#include "board/TouchControl.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "modes/GameModeManager.h"

namespace zem {

void SideModeEntry::OnTriggerEnter(Collider* other) {
    // An empty scene name makes the volume inert, and entered keeps a second contact from
    // scheduling another load.
    if (entered || !other || !other->CompareTag("Player") || sceneName.empty()) return;
    entered = true;
    if (auto* touch = other->GetComponent<TouchControl>()) touch->SetBlocked(true);
    // Side modes are played in the normal game, never as part of a challenge run.
    GameModeManager::Get()->SetCurrentMode(GameModeManager::GameMode::DEFAULT);
    if (Camera* cam = Camera::main()) CameraControl::colorOrigin = cam->backgroundColor;
    if (MusicManagerControl* music = MusicManagerControl::Get()) music->PlayWoosh();
    // Copied so that the delayed call holds its own name and needs nothing from this component.
    const std::string scene = sceneName;
    Invoke(
        "LoadSideMode", [scene] { Engine::Get().LoadSceneAsync(scene); }, delay);
}

}  // namespace zem
