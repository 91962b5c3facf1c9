// The game service's scenario tests: a data directory and a cloud folder per test, an empty
// scene, the desktop game service of this installation, frames to let callbacks arrive.
#pragma once

#include "../progress/SaveTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "platform/DesktopGameService.h"
#include "platform/GameService.h"
#include "platform/MainThreadCalls.h"
#include "progress/PersistanceControl.h"
#include "services/GameCenterServices.h"

namespace zem::test {

class ServiceTest : public DataDirTest {
  protected:
    void SetUp() override {
        DataDirTest::SetUp();
        GameService::ResetForTests();
        Input::Install();
        Input::Clear();
        Screen::Set(1080, 1920, 440);
        Application::SetSystemLanguage(SystemLanguage::English);  // the labels tests read
        Engine::Get().SetBuildList({{"A", [] {}}, {"B", [] {}}});
        Engine::Get().LoadSceneImmediate(0);
    }
    void TearDown() override {
        Engine::Reset();
        GameService::ResetForTests();
        Input::Clear();
        DataDirTest::TearDown();
    }
    DesktopGameService& Desktop() { return dynamic_cast<DesktopGameService&>(GameService::Get()); }
    GameCenterServices* Spawn() {
        return GameObject::Create("GameCenterServices")->AddComponent<GameCenterServices>();
    }
    // Spawned and through its first frames: signed in unless the service is offline.
    GameCenterServices* Started() {
        GameCenterServices* s = Spawn();
        Frames(2);
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(1.0f / 60);
    }
    void Seconds(float s) { Engine::Get().RunFor(s); }
    AchievementState State(std::string_view id) {
        return Desktop().achievements().StateOf(std::string(id));
    }
    std::vector<std::string> Unlocked() {
        std::vector<std::string> ids;
        for (const AchievementInfo& a : Desktop().achievements().catalogue())
            if (State(a.id).unlocked) ids.push_back(a.id);
        return ids;
    }

  public:
    std::string CloudDir() const { return root + "/cloud"; }
};

}  // namespace zem::test
