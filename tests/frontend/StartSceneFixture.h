// The start scene built headless as the game builds it, with a fresh data directory and a
// record holding as many stars as a test asks for; the character is walked with the keys.
#pragma once

#include <algorithm>
#include <string>

#include "board/CameraControl.h"
#include "board/TouchControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "frontend/HardcoreUI.h"
#include "frontend/MainMenu.h"
#include "modes/HardcoreModeStartScene.h"
#include "scenes/LevelBuilder.h"
#include "scenes/StartScene.h"
#include "support/GameFixture.h"

namespace zem::testing {

class StartSceneFixture : public GameFixture {
  protected:
    StartSceneFixture() : GameFixture("start") {}

    void NewProcess() override {
        GameFixture::NewProcess();
        HardcoreModeStartScene::ResetPlayerPos();
        CameraControl::colorOrigin = {0, 0, 0, 0};
        scenes::RegisterLevelScenes();
        scenes::RegisterStartScene();
    }

    // Stars of the normal game: three a level from level 1 on, the rest on the next level.
    static void SetStars(int total) {
        Game* g = Game::Get();
        for (int i = 1; total > 0; ++i, total -= 3)
            g->SetIntegerForKey(Game::Key(Game::STARS_FOR_LEVEL, i), std::min(3, total));
    }
    // Loads the start scene and waits for the character to take input.
    void Open() {
        Engine::Get().LoadSceneImmediate("StartScene");
        player = GameObject::FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        touch = player->GetComponent<TouchControl>();
        menu = GameObject::FindObjectOfType<MainMenu>();
        stats = GameObject::FindObjectOfType<HardcoreUI>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(stats, nullptr);
        ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 3.0f));
    }
    // One grid step with the arrow keys, waiting for the landing.
    void StepAndSettle(int dx, int dz) {
        Key(KeyFor(dx, dz));
        RunUntil([this] { return touch->touchEnabled; }, 2.0f);
    }
    // From the start field over the way in to the stage's field (the way in must be up).
    void WalkToStage(int stage) {
        for (int i = 0; i < 3; ++i) StepAndSettle(0, 1);
        GoAlongCorridor(stage);
        StepAndSettle(0, 1);
        StepAndSettle(0, 1);
    }
    void GoAlongCorridor(int stage) {
        int dx = scenes::StageFieldX(stage) - static_cast<int>(Holder().x + 0.5f);
        for (; dx > 0; --dx) StepAndSettle(1, 0);
        for (; dx < 0; ++dx) StepAndSettle(-1, 0);
    }
    Vector3 Holder() const { return player->transform().parent()->position(); }
    static bool Challenge() {
        return GameModeManager::Get()->CurrentMode() == GameModeManager::GameMode::PERMADEATH;
    }
    static bool Shown(const std::string& name) {
        GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    bool StatsShown() const {
        auto* c = stats->GetComponent<Canvas>();
        return c && c->enabled() && stats->gameObject()->activeInHierarchy();
    }

    GameObject* player = nullptr;
    TouchControl* touch = nullptr;
    MainMenu* menu = nullptr;
    HardcoreUI* stats = nullptr;
};

}  // namespace zem::testing
