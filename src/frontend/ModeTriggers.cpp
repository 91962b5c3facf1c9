// The two kinds of mode area on the start board.
#include "board/CameraControl.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "frontend/DefaultTrigger.h"
#include "frontend/HardcoreTrigger.h"
#include "frontend/HardcoreUI.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"

namespace zem {

namespace {
// Does nothing when no object has the camera tag or that object lacks a CameraControl.
void FadeBackground(Color to) {
    if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
        if (auto* control = cam->GetComponent<CameraControl>()) control->FadeColor(to, 1.0f);
}
void SetShown(const Handle<Text>& t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}
}  // namespace

// Reacts only to the object tagged as the player. The stage is stored first because a later start
// takes its next level from PermaDeathManager; the panel is filled before its canvas is switched
// on, so it does not appear with another stage's numbers.
void HardcoreTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    PermaDeathManager::SetStage(stage);
    if (hardcoreUI) hardcoreUI->UpdateWithStage(stage);
    // MainMenu::StartGame reads this mode to choose between the challenge run and the normal game.
    GameModeManager::Get()->m_currentMode = GameModeManager::GameMode::PERMADEATH;
    if (ui) ui->SetEnabled(true);
    if (defaultLevel) defaultLevel->SetActive(false);
    // Level selection stays blocked until the character enters a default area.
    if (LevelSelect) LevelSelect->interactable = false;
    PermaDeathManager::ShowGateInstant = true;
    FadeBackground(hardcoreBackground);
    SetShown(title, false);
    SetShown(subTitle, false);
}

// Reverses the panel, label, button, mode and colour changes of HardcoreTrigger. The chosen stage
// stays set in PermaDeathManager, but has no effect on StartGame while the mode is DEFAULT.
void DefaultTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (ui) ui->SetEnabled(false);
    if (defaultLevel) defaultLevel->SetActive(true);
    if (LevelSelect) LevelSelect->interactable = true;
    GameModeManager::Get()->m_currentMode = GameModeManager::GameMode::DEFAULT;
    FadeBackground(defaultBackground);
    SetShown(title, true);
    SetShown(subTitle, true);
}

}  // namespace zem
