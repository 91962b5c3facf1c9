// The side modes' scenes built headless as the game builds them, with a fresh data directory;
// the character is walked with the keys (which step as the swipes do in every side mode).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "board/TouchControl.h"
#include "engine/core/EventTrace.h"
#include "modes/HardcoreModeStartScene.h"
#include "modes/LevelGeneratorControl.h"
#include "scenes/LevelBuilder.h"
#include "scenes/SideModeScenes.h"
#include "scenes/StartScene.h"
#include "support/GameFixture.h"

namespace zem::testing {

class SideModeFixture : public GameFixture {
  protected:
    SideModeFixture() : GameFixture("sidemode") {}

    void NewProcess() override {
        GameFixture::NewProcess();
        HardcoreModeStartScene::ResetPlayerPos();
        LevelGeneratorControl::levelIndex = 1;
        LevelGeneratorControl::keptBoard.reset();
        scenes::RegisterLevelScenes();
        scenes::RegisterStartScene();
        scenes::RegisterSideModeScenes();
    }
    void TearDown() override {
        GameFixture::TearDown();
        LevelGeneratorControl::levelIndex = 1;
        LevelGeneratorControl::keptBoard.reset();
    }

    // Loads the scene and waits for the character to take input.
    void Open(const std::string& scene) {
        Engine::Get().LoadSceneImmediate(scene);
        FindPlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 5.0f)) << "no arrival";
    }
    void FindPlayer() {
        player = GameObject::FindWithTag("Player");
        touch = player ? player->GetComponent<TouchControl>() : nullptr;
    }

    // One grid step, waiting for the landing to give input back.
    bool StepAndSettle(int dx, int dz, float seconds = 3.0f) {
        Key(KeyFor(dx, dz));
        return RunUntil([this] { return touch->touchEnabled; }, seconds);
    }
    // Where the character stands (its container).
    Vector3 Holder() const { return player->transform().parent()->position(); }
    bool SaveFileWritten() const { return std::filesystem::exists(dataDir_ / "savegame.gd"); }
    // The record as the garden leaves it: `before` and the final sequence's one mark, which
    // its scene sets on arrival (the bee path itself keeps nothing), with the time played that
    // every save carries as it stands in `now`.
    static Game WithFinalReached(Game before, Game now) {
        before.SetBoolForKey(Game::FINAL_SCENE_REACHED, true);
        before.SetIntegerForKey(Game::TOTAL_PLAY_TIME, now.GetIntegerForKey(Game::TOTAL_PLAY_TIME));
        return before;
    }

    GameObject* player = nullptr;
    TouchControl* touch = nullptr;
};

}  // namespace zem::testing
