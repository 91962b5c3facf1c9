// The ground of the scenario fixtures: the game's scenes built headless as the game builds
// them, on a fresh data directory of the test's own, driven frame by frame with keys and
// pointer presses. A fixture names its scratch folder and adds the scenes and the state of its
// own part of the game in NewProcess().
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/ui/Text.h"
#include "modes/GameModeManager.h"
#include "modes/PermaDeathManager.h"
#include "platform/GameService.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "progress/PersistanceControl.h"
#include "scenes/BuildList.h"
#include "support/ScratchDir.h"

namespace zem::testing {

class GameFixture : public ::testing::Test {
  protected:
    // `tag` starts the name of each test's scratch folder ("level" -> zem-level-<test>-XXXXXX).
    explicit GameFixture(std::string tag) : tag_(std::move(tag)) {}

    void SetUp() override {
        scratch_ = std::make_unique<test::ScratchDir>(
            tag_ + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dataDir_ = scratch_->path();
        Paths::SetDataDir(dataDir_.string());
        NewProcess();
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

    // What a start of the program on the test's data directory begins with: nothing in
    // memory, the record read again from the save file, the cloud folder the data
    // directory's own. A fixture adds its scenes and the state its part of the game keeps.
    virtual void NewProcess() {
        Engine::Reset();
        Input::Install();
        Input::Clear();
        Screen::Set(1080, 1920, 440);
        Random::InitState(1);
        NativeCloudStorage::ResetForTests();
        NativeCloudStorage::SetCloudDir((dataDir_ / "cloud").string());
        GameService::ResetForTests();
        Game::ResetForTests();
        GameModeManager::ResetForTests();
        PermaDeathManager::ResetForTests();
        AudioEngine::Init(AudioEngine::Backend::Null);
        scenes::InstallBuildList();
    }

    void Frame() { Engine::Get().Step(1 / 60.f); }
    void Run(float seconds) { Engine::Get().RunFor(seconds); }
    // Frames of 1/60 s until `done` holds or `seconds` have passed.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // A key pressed for one frame and released.
    void Key(KeyCode k) {
        Input::FeedKeyDown(k);
        Frame();
        Input::FeedKeyUp(k);
        Frame();
    }
    // The arrow key that makes a grid step: +x right, -x left, +z up, -z down.
    static KeyCode KeyFor(int dx, int dz) {
        return dx > 0   ? KeyCode::Right
               : dx < 0 ? KeyCode::Left
               : dz > 0 ? KeyCode::Up
                        : KeyCode::Down;
    }
    // A press and release at a screen point (pixels, origin bottom left).
    void Click(Vector2 at) {
        Input::FeedPointerDown(at);
        Frame();
        Input::FeedPointerUp(at);
        Frame();
    }

    static std::string Scene() { return Engine::Get().activeScene().name; }
    // The first object of that name, shown or not.
    static GameObject* Named(const std::string& name) {
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == name) return go;
        return nullptr;
    }
    static Text* TextOf(const std::string& name) {
        GameObject* go = Named(name);
        return go ? go->GetComponent<Text>() : nullptr;
    }
    // The record as the save file holds it (what a kill would leave).
    static std::unique_ptr<Game> Saved() { return PersistanceControl::Load(); }

    std::unique_ptr<test::ScratchDir> scratch_;
    std::filesystem::path dataDir_;

  private:
    std::string tag_;
};

}  // namespace zem::testing
