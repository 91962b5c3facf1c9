// The hub scene built headless as the game builds it, with a fresh data directory, driven by
// pointer drags in world units and by the keyboard.
#pragma once

#include "engine/io/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "progress/Zem2LevelSelectEntry.h"
#include "progress/Zem2LevelSelectInputController.h"
#include "progress/Zem2_LevelSelectUI.h"
#include "progress/Zem2_StageLineController.h"
#include "scenes/HubScene.h"
#include "scenes/LevelBuilder.h"
#include "services/NativeCallsDelegate.h"
#include "support/GameFixture.h"

namespace zem::testing {

class HubFixture : public GameFixture {
  protected:
    HubFixture() : GameFixture("hub") {}

    void NewProcess() override {
        GameFixture::NewProcess();
        PlayerPrefs::Reload();
        NativeCallsDelegate::ResetForTests();
        Zem2_LevelSelectUI::_settingsPanelActive = false;
        Zem2LevelSelectInputController::buttonTouchEnabled = true;
        scenes::RegisterLevelScenes();
        scenes::RegisterHubScene();
        scenes::RegisterClassicListScene();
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
    void TapEntry(int level) { Click(ScreenOf(level)); }

    Zem2LevelSelectInputController* input = nullptr;
    Zem2_LevelSelectUI* ui = nullptr;
};

}  // namespace zem::testing
