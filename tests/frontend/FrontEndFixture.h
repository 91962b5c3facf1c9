// The front-end scenes built headless as the game builds them, with a fresh data directory:
// scene loads, taps on interface elements (by the pointer, where the player would tap), keys,
// and a fresh process on the same data directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/CameraControl.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/ScreenNotice.h"
#include "localization/LocalizationStrings.h"
#include "modes/GameModeManager.h"
#include "modes/HardcoreModeStartScene.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameService.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "progress/PersistanceControl.h"
#include "scenes/BuildList.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/HubScene.h"
#include "scenes/LevelBuilder.h"
#include "scenes/StartScene.h"
#include "services/NativeCallsDelegate.h"
#include "support/ScratchDir.h"

namespace zem::testing {

class FrontEndFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_ = std::make_unique<test::ScratchDir>(
            std::string("frontend-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Paths::SetDataDir(scratch_->str());
        NewProcess();
    }
    void TearDown() override {
        Engine::Reset();
        Input::Clear();
        Game::ResetForTests();
        NativeCloudStorage::ResetForTests();
        LocalizationStrings::ResetForTests();
        Paths::SetDataDir("");
        scratch_.reset();
    }

    // What a new start of the program on the same data directory begins with: nothing in
    // memory, the record read again from the save file.
    void NewProcess() {
        Engine::Reset();
        Input::Install();
        Input::Clear();
        Screen::Set(1080, 1920, 440);
        Random::InitState(1);
        PlayerPrefs::Reload();
        NativeCloudStorage::ResetForTests();
        NativeCloudStorage::SetCloudDir((scratch_->path() / "cloud").string());
        NativeCallsDelegate::ResetForTests();
        GameService::ResetForTests();
        Game::ResetForTests();
        GameModeManager::ResetForTests();
        PermaDeathManager::ResetForTests();
        HardcoreModeStartScene::ResetPlayerPos();
        LocalizationStrings::ResetForTests();
        CameraControl::colorOrigin = {0, 0, 0, 0};
        Time::targetFrameRate = -1;
        AudioEngine::Init(AudioEngine::Backend::Null);
        scenes::InstallBuildList();
        scenes::RegisterLevelScenes();
        scenes::RegisterHubScene();
        scenes::RegisterClassicListScene();
        scenes::RegisterStartScene();
        scenes::RegisterFrontEndScenes();
    }

    void Load(const std::string& scene) { Engine::Get().LoadSceneImmediate(scene); }
    void Run(float seconds) { Engine::Get().RunFor(seconds); }
    void Frame() { Engine::Get().Step(1 / 60.f); }
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Key(KeyCode k) {
        Input::FeedKeyDown(k);
        Frame();
        Input::FeedKeyUp(k);
        Frame();
    }
    // A press and release at a screen point (pixels, origin bottom left).
    void Click(Vector2 at) {
        Input::FeedPointerDown(at);
        Frame();
        Input::FeedPointerUp(at);
        Frame();
    }
    // The centre of an element on the screen.
    static Vector2 CentreOf(GameObject* go) {
        const auto corners = RectTransform::Of(go).GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // Taps the named element where it shows; false if there is no such active element.
    bool Tap(const std::string& name) {
        GameObject* go = Shown(name);
        if (!go) return false;
        Click(CentreOf(go));
        return true;
    }

    static std::string Scene() { return Engine::Get().activeScene().name; }
    static GameObject* Named(const std::string& name) {
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == name) return go;
        return nullptr;
    }
    // The named object if it is active in the hierarchy.
    static GameObject* Shown(const std::string& name) {
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == name && go->activeInHierarchy()) return go;
        return nullptr;
    }
    static Text* TextOf(const std::string& name) {
        GameObject* go = Named(name);
        return go ? go->GetComponent<Text>() : nullptr;
    }
    // The record as the save file holds it (what a kill would leave).
    static std::unique_ptr<Game> Saved() { return PersistanceControl::Load(); }

    std::unique_ptr<test::ScratchDir> scratch_;
};

}  // namespace zem::testing
