// The side modes' scenes built headless as the game builds them, with a fresh data directory;
// the character is walked with the keys (which step as the swipes do in every side mode).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/TouchControl.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/core/EventTrace.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "modes/GameModeManager.h"
#include "modes/HardcoreModeStartScene.h"
#include "modes/LevelGeneratorControl.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameService.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "progress/PersistanceControl.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"
#include "scenes/SideModeScenes.h"
#include "scenes/StartScene.h"
#include "support/ScratchDir.h"

namespace zem::testing {

class SideModeFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::Clear();
        Screen::Set(1080, 1920, 440);
        Random::InitState(1);
        scratch_ = std::make_unique<test::ScratchDir>(
            std::string("sidemode-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dataDir_ = scratch_->path();
        Paths::SetDataDir(dataDir_.string());
        Game::ResetForTests();
        GameModeManager::ResetForTests();
        PermaDeathManager::ResetForTests();
        HardcoreModeStartScene::ResetPlayerPos();
        GameService::ResetForTests();
        NativeCloudStorage::ResetForTests();
        NativeCloudStorage::SetCloudDir((scratch_->path() / "cloud").string());
        AudioEngine::Init(AudioEngine::Backend::Null);
        LevelGeneratorControl::levelIndex = 1;
        LevelGeneratorControl::keptBoard.reset();
        scenes::InstallBuildList();
        scenes::RegisterLevelScenes();
        scenes::RegisterStartScene();
        scenes::RegisterSideModeScenes();
    }
    void TearDown() override {
        Engine::Reset();
        Input::Clear();
        Game::ResetForTests();
        PermaDeathManager::ResetForTests();
        NativeCloudStorage::ResetForTests();
        LevelGeneratorControl::levelIndex = 1;
        LevelGeneratorControl::keptBoard.reset();
        Paths::SetDataDir("");
        scratch_.reset();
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

    template <class F>
    bool RunUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            if (done()) return true;
            Engine::Get().Step(1 / 60.f);
        }
        return done();
    }
    void Run(float seconds) { Engine::Get().RunFor(seconds); }
    void Key(KeyCode k) {
        Input::FeedKeyDown(k);
        Engine::Get().Step(1 / 60.f);
        Input::FeedKeyUp(k);
        Engine::Get().Step(1 / 60.f);
    }
    static KeyCode KeyFor(int dx, int dz) {
        return dx > 0   ? KeyCode::Right
               : dx < 0 ? KeyCode::Left
               : dz > 0 ? KeyCode::Up
                        : KeyCode::Down;
    }
    // One grid step, waiting for the landing to give input back.
    bool StepAndSettle(int dx, int dz, float seconds = 3.0f) {
        Key(KeyFor(dx, dz));
        return RunUntil([this] { return touch->touchEnabled; }, seconds);
    }
    // Where the character stands (its container).
    Vector3 Holder() const { return player->transform().parent()->position(); }
    const std::string& SceneName() const { return Engine::Get().activeScene().name; }
    bool SaveFileWritten() const { return std::filesystem::exists(dataDir_ / "savegame.gd"); }
    // The record as the garden leaves it: `before` and the final sequence's one mark, which
    // its scene sets on arrival (the bee path itself keeps nothing), with the time played that
    // every save carries as it stands in `now`.
    static Game WithFinalReached(Game before, Game now) {
        before.SetBoolForKey(Game::FINAL_SCENE_REACHED, true);
        before.SetIntegerForKey(Game::TOTAL_PLAY_TIME, now.GetIntegerForKey(Game::TOTAL_PLAY_TIME));
        return before;
    }
    static std::unique_ptr<Game> Saved() { return PersistanceControl::Load(); }

    GameObject* player = nullptr;
    TouchControl* touch = nullptr;
    std::unique_ptr<test::ScratchDir> scratch_;
    std::filesystem::path dataDir_;
};

}  // namespace zem::testing
