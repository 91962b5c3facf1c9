// The hub scene built headless as the game builds it, with a fresh data directory, driven by
// pointer drags in world units and by the keyboard.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameService.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "progress/Zem2LevelSelectEntry.h"
#include "progress/Zem2LevelSelectInputController.h"
#include "progress/Zem2_LevelSelectUI.h"
#include "progress/Zem2_StageLineController.h"
#include "scenes/BuildList.h"
#include "scenes/HubScene.h"
#include "scenes/LevelBuilder.h"
#include "services/NativeCallsDelegate.h"

namespace zem::testing {

class HubFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::Clear();
        Screen::Set(1080, 1920, 440);
        Random::InitState(1);
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("zem-hub-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Paths::SetDataDir(dataDir_.string());
        PlayerPrefs::Reload();
        NativeCloudStorage::ResetForTests();
        NativeCloudStorage::SetCloudDir((dataDir_ / "cloud").string());
        NativeCallsDelegate::ResetForTests();
        GameService::ResetForTests();
        Game::ResetForTests();
        GameModeManager::ResetForTests();
        PermaDeathManager::ResetForTests();
        AudioEngine::Init(AudioEngine::Backend::Null);
        Zem2_LevelSelectUI::_settingsPanelActive = false;
        Zem2LevelSelectInputController::buttonTouchEnabled = true;
        scenes::InstallBuildList();
        scenes::RegisterLevelScenes();
        scenes::RegisterHubScene();
        scenes::RegisterClassicListScene();
    }
    void TearDown() override {
        Engine::Reset();
        Input::Clear();
        Game::ResetForTests();
        NativeCloudStorage::ResetForTests();
        std::filesystem::remove_all(dataDir_);
    }

    // Loads the hub and lets its first page animation end.
    void OpenHub() {
        Engine::Get().LoadSceneImmediate("Zem2_LevelSelect");
        input = Zem2LevelSelectInputController::instance;
        ui = Zem2_LevelSelectUI::instance;
        ASSERT_NE(input, nullptr);
        ASSERT_NE(ui, nullptr);
        Run(1.0f);
    }
    void Run(float seconds) { Engine::Get().RunFor(seconds); }
    void Frame() { Engine::Get().Step(1 / 60.f); }

    float HolderX() const { return input->camHolder->position().x; }
    // Pointer pixels for a camera move of `world` units (positive: towards later pages).
    float PixelsFor(float world) const {
        return world / input->dragSensitivity * static_cast<float>(Screen::width());
    }
    // Press, drag in a few frames so the map moves `world` units, and (if asked) release.
    void Drag(float world, bool release = true, Vector2 at = {540, 700}) {
        Input::FeedPointerDown(at);
        Frame();
        const float px = PixelsFor(world);
        for (int i = 1; i <= 4; ++i) {
            Input::FeedPointerMove({at.x - px * static_cast<float>(i) / 4.0f, at.y});
            Frame();
        }
        if (release) {
            Input::FeedPointerUp({at.x - px, at.y});
            Frame();
        }
    }
    void Key(KeyCode k) {
        Input::FeedKeyDown(k);
        Frame();
        Input::FeedKeyUp(k);
        Frame();
    }

    Zem2LevelSelectEntry* Entry(int level) const {
        GameObject* go = GameObject::Find(scenes::HubEntryName(level));
        return go ? go->GetComponent<Zem2LevelSelectEntry>() : nullptr;
    }
    // Where an entry shows on screen.
    Vector2 ScreenOf(int level) const {
        Vector3 s = Camera::main()->WorldToScreenPoint(Entry(level)->transform().position() +
                                                       Vector3{0, -0.8f, 0});
        return {s.x, s.y};
    }
    // A press and release on the entry, routed as a player's tap.
    void TapEntry(int level) {
        const Vector2 p = ScreenOf(level);
        Input::FeedPointerDown(p);
        Frame();
        Input::FeedPointerUp(p);
        Frame();
    }

    Zem2LevelSelectInputController* input = nullptr;
    Zem2_LevelSelectUI* ui = nullptr;
    std::filesystem::path dataDir_;
};

}  // namespace zem::testing
