// Headless level scenes for scenario tests: a small level from text, built as the game builds
// it, driven with swipes and time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/ActionManager.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/Paths.h"
#include "level/LevelFile.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameService.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"
#include "scenes/ServicesPrefab.h"
#include "support/ScratchDir.h"

namespace zem::testing {

class LevelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::Clear();
        Screen::Set(1080, 1920, 440);
        Random::InitState(1);
        scratch_ = std::make_unique<test::ScratchDir>(
            std::string("level-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dataDir_ = scratch_->path();
        Paths::SetDataDir(dataDir_.string());
        Game::ResetForTests();
        GameModeManager::ResetForTests();
        PermaDeathManager::ResetForTests();
        // The game service and the cloud folder of this test's data directory.
        GameService::ResetForTests();
        NativeCloudStorage::ResetForTests();
        AudioEngine::Init(AudioEngine::Backend::Null);
        scenes::InstallBuildList();
    }
    void TearDown() override {
        Engine::Reset();
        Input::Clear();
        Game::ResetForTests();
        Paths::SetDataDir("");
        scratch_.reset();
    }

    // Builds the level as build index `index` and runs until the character has arrived.
    void Load(const std::string& text, int index = 7) {
        scenes::LevelError err;
        auto level = scenes::ParseLevel(text, "fixture", err);
        ASSERT_TRUE(level) << err.ToString();
        level_ = *level;
        // As every scene of the game, it brings the game service along.
        Engine::Get().ReplaceScene(scenes::LevelSceneName(index), index, [this] {
            scenes::MakeServices();
            scenes::BuildLevel(level_);
        });
        player = GameObject::FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        touch = player->GetComponent<TouchControl>();
        container = GameObject::FindWithTag("PlayerContainer");
        ASSERT_TRUE(RunUntil([this] { return touch->touchEnabled; }, 5.0f)) << "no arrival";
    }

    // Frames of 1/60 s until `done` holds or `seconds` have passed.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            if (done()) return true;
            Engine::Get().Step(1 / 60.f);
        }
        return done();
    }
    void Run(float seconds) { Engine::Get().RunFor(seconds); }

    // A swipe in screen pixels from the centre, held until released.
    void Swipe(Vector2 dir, float length = 300) {
        Vector2 c{540, 960};
        Input::FeedPointerDown(c);
        Engine::Get().Step(1 / 60.f);
        Input::FeedPointerMove(c + dir.normalized() * length);
        Engine::Get().Step(1 / 60.f);
        Input::FeedPointerUp(c + dir.normalized() * length);
        Engine::Get().Step(1 / 60.f);
    }
    // The swipe that makes a grid step: +z up-right, -z down-left, +x down-right, -x up-left.
    void Step(int dx, int dz) {
        Vector2 d = dx > 0   ? Vector2{1, -1}
                    : dx < 0 ? Vector2{-1, 1}
                    : dz > 0 ? Vector2{1, 1}
                             : Vector2{-1, -1};
        Swipe(d);
    }
    // Steps and waits for the landing check to give input back.
    void StepAndSettle(int dx, int dz) {
        Step(dx, dz);
        RunUntil([this] { return touch->touchEnabled; }, 2.0f);
    }
    Vector3 Board() const { return container->transform().position(); }
    size_t UndoDepth() const { return ActionManager::Get() ? ActionManager::Get()->depth() : 0; }

    GameObject* player = nullptr;
    TouchControl* touch = nullptr;
    GameObject* container = nullptr;
    scenes::LevelData level_;
    std::unique_ptr<test::ScratchDir> scratch_;
    std::filesystem::path dataDir_;
};

}  // namespace zem::testing
