// Every way out of the program runs the same quit: the frame that asked ends, then every awake
// component gets OnApplicationQuit once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Loops.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "platform/GameService.h"
#include "platform/NativeCloudStorage.h"
#include "progress/Game.h"
#include "progress/PersistanceControl.h"
#include "services/GameCenterServices.h"
#include "support/ScratchDir.h"

using namespace zem;

namespace {

std::vector<std::string> g_calls;

class QuitProbe : public Component {
    ZEM_COMPONENT(QuitProbe)
  public:
    std::string id;
    int quitAtFrame = -1;       // asks to quit in this frame's Update
    float quitAtRealtime = -1;  // or once this much real time has passed
    bool closeWindowAtFrame = false;
    Handle<GameObject> destroyOnQuit;
    int frame = 0;
    void Update() override {
        ++frame;
        if (quitAtRealtime >= 0 && Time::realtimeSinceStartup >= quitAtRealtime) {
            quitAtFrame = frame;
            quitAtRealtime = -1;
        }
        if (frame != quitAtFrame) return;
        if (closeWindowAtFrame) {
            // What the window manager's close button delivers.
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&e);
        } else {
            Application::Quit();
        }
    }
    void LateUpdate() override {
        if (frame == quitAtFrame) g_calls.push_back(id + ".LateUpdate");
    }
    void OnApplicationQuit() override {
        g_calls.push_back(id + ".OnApplicationQuit");
        if (destroyOnQuit) DestroyImmediate(destroyOnQuit.get());
    }
};

QuitProbe* Probe(const std::string& id) {
    auto* p = GameObject::Create(id)->AddComponent<QuitProbe>();
    p->id = id;
    return p;
}

class Quit : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Engine::Get().NewScene("Quit");
        g_calls.clear();
        // A window leaves its place in the preferences: never in the player's own.
        Paths::SetDataDir(dataDir.str());
    }
    void TearDown() override {
        Application::ResetQuitRequest();
        Engine::Reset();
        Paths::SetDataDir("");
    }
    test::ScratchDir dataDir{"quit-data"};
};

}  // namespace

TEST_F(Quit, AQuitCallEndsTheFrameThenReachesEveryAwakeComponentOnce) {
    QuitProbe* a = Probe("A");
    a->quitAtFrame = 3;
    QuitProbe* hidden = Probe("Hidden");
    Engine::Get().Step(1 / 60.f);
    hidden->gameObject()->SetActive(false);  // awake, then deactivated: still told
    QuitProbe* b = Probe("B");
    QuitProbe* gone = Probe("Gone");
    a->destroyOnQuit = Handle<GameObject>(gone->gameObject());
    app::Options o;  // no --frames: runs until the quit
    bool finished = false;
    EXPECT_EQ(app::RunHeadless(o, [&] { finished = true; }), 0);
    EXPECT_TRUE(finished);
    // "Gone" was destroyed by A's handler before its turn, so it is not told.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"A.LateUpdate", "A.OnApplicationQuit",
                                        "Hidden.OnApplicationQuit", "B.OnApplicationQuit"}));
    (void)b;
}

TEST_F(Quit, ClosingTheWindowTakesTheSameWay) {
    app::Options o;
    o.windowWidth = 160;
    o.windowHeight = 120;
    o.vsync = false;
    o.frames = 600;  // a bound, should the close be lost
    QuitProbe* a = Probe("A");
    a->quitAtFrame = 2;
    a->closeWindowAtFrame = true;
    bool finished = false;
    const int rc = app::RunWindowed(o, [&] { finished = true; });
    if (rc != 0 && !finished) GTEST_SKIP() << "no display for a window";
    EXPECT_TRUE(finished);
    EXPECT_LT(a->frame, 10);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.LateUpdate", "A.OnApplicationQuit"}));
}

// What the quit dialog (Application::Quit) and the window's close button lead to: the play
// time of the run is in the save file.
TEST_F(Quit, ThePlayTimeIsStoredWhicheverWayTheGameEnds) {
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window closed" : "quit called");
        char tmpl[] = "/tmp/zem-quit-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        Paths::SetDataDir(dir);
        NativeCloudStorage::ResetForTests();
        GameService::ResetForTests();
        Game::ResetForTests();
        Game::Get()->SetIntegerForKey(Game::TOTAL_PLAY_TIME, 50);
        Game::Get()->flush();
        Engine::Reset();
        Engine::Get().NewScene("Quit");
        GameObject::Create("GameCenterServices")->AddComponent<GameCenterServices>();
        QuitProbe* p = Probe("P");
        p->quitAtRealtime = 2.05f;
        p->closeWindowAtFrame = window;
        app::Options o;
        o.windowWidth = 160;
        o.windowHeight = 120;
        o.vsync = false;
        o.frames = window ? 100000 : -1;
        bool finished = false;
        const int rc = window ? app::RunWindowed(o, [&] { finished = true; })
                              : app::RunHeadless(o, [&] { finished = true; });
        if (window && rc != 0 && !finished) {
            std::filesystem::remove_all(dir);
            GTEST_SKIP() << "no display for a window";
        }
        std::string error;
        auto saved = PersistanceControl::ReadFile(dir + "/savegame.gd", error);
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(saved->GetIntegerForKey(Game::TOTAL_PLAY_TIME), 52);
        Engine::Reset();
        Game::ResetForTests();
        GameService::ResetForTests();
        NativeCloudStorage::ResetForTests();
        Paths::SetDataDir("");
        std::filesystem::remove_all(dir);
    }
}
