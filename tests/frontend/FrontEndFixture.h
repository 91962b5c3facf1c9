// The front-end scenes built headless as the game builds them, with a fresh data directory:
// scene loads, taps on interface elements (by the pointer, where the player would tap), keys,
// and a fresh process on the same data directory.
#pragma once

#include <string>

#include "board/CameraControl.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ScreenNotice.h"
#include "localization/LocalizationStrings.h"
#include "modes/HardcoreModeStartScene.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/HubScene.h"
#include "scenes/LevelBuilder.h"
#include "scenes/StartScene.h"
#include "services/NativeCallsDelegate.h"
#include "support/GameFixture.h"

namespace zem::testing {

class FrontEndFixture : public GameFixture {
  protected:
    FrontEndFixture() : GameFixture("frontend") {}

    void TearDown() override {
        GameFixture::TearDown();
        LocalizationStrings::ResetForTests();
    }
    void NewProcess() override {
        GameFixture::NewProcess();
        PlayerPrefs::Reload();
        NativeCallsDelegate::ResetForTests();
        HardcoreModeStartScene::ResetPlayerPos();
        LocalizationStrings::ResetForTests();
        CameraControl::colorOrigin = {0, 0, 0, 0};
        Time::targetFrameRate = -1;
        scenes::RegisterLevelScenes();
        scenes::RegisterHubScene();
        scenes::RegisterClassicListScene();
        scenes::RegisterStartScene();
        scenes::RegisterFrontEndScenes();
    }

    void Load(const std::string& scene) { Engine::Get().LoadSceneImmediate(scene); }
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

    // The named object if it is active in the hierarchy.
    static GameObject* Shown(const std::string& name) {
        for (GameObject* go : Engine::Get().AllObjects())
            if (go->name == name && go->activeInHierarchy()) return go;
        return nullptr;
    }
};

}  // namespace zem::testing
