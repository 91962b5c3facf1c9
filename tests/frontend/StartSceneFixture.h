// The start scene built headless as the game builds it, with a fresh data directory and a
// record holding as many stars as a test asks for; the character is walked with the keys.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/CameraControl.h"
#include "board/TouchControl.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "frontend/HardcoreUI.h"
#include "frontend/MainMenu.h"
#include "modes/GameModeManager.h"
#include "modes/HardcoreModeStartScene.h"
#include "modes/PermaDeathManager.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "scenes/BuildList.h"
#include "scenes/LevelBuilder.h"
#include "scenes/StartScene.h"
#include "support/ScratchDir.h"

namespace zem::testing {

class StartSceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::Clear();
        Screen::Set(1080, 1920, 440);
        Random::InitState(1);
        scratch_ = std::make_unique<test::ScratchDir>(
            std::string("start-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Paths::SetDataDir(scratch_->str());
        NativeCloudStorage::ResetForTests();
        NativeCloudStorage::SetCloudDir((scratch_->path() / "cloud").string());
        Game::ResetForTests();
        GameModeManager::ResetForTests();
        PermaDeathManager::ResetForTests();
        HardcoreModeStartScene::ResetPlayerPos();
        CameraControl::colorOrigin = {0, 0, 0, 0};
        AudioEngine::Init(AudioEngine::Backend::Null);
        scenes::InstallBuildList();
        scenes::RegisterLevelScenes();
        scenes::RegisterStartScene();
    }
    void TearDown() override {
        Engine::Reset();
        Input::Clear();
        Game::ResetForTests();
        PermaDeathManager::ResetForTests();
        NativeCloudStorage::ResetForTests();
        Paths::SetDataDir("");
        scratch_.reset();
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
    // One grid step with the arrow keys, waiting for the landing.
    void StepAndSettle(int dx, int dz) {
        Key(dx > 0   ? KeyCode::Right
            : dx < 0 ? KeyCode::Left
            : dz > 0 ? KeyCode::Up
                     : KeyCode::Down);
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
    static std::string Scene() { return Engine::Get().activeScene().name; }
    // Shown or not.
    static GameObject* Named(const std::string& name) {
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == name) return go;
        return nullptr;
    }
    static Text* TextOf(const std::string& name) {
        GameObject* go = Named(name);
        return go ? go->GetComponent<Text>() : nullptr;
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
    std::unique_ptr<test::ScratchDir> scratch_;
};

}  // namespace zem::testing
