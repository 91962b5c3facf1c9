// A windowed run loads its first scene on another thread while the window and its GL context
// are made: the scene sees the engine as a run that loads before its window does (no window
// size yet), the frames start only once it is loaded, and a start that fails or throws ends
// the run before a frame.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "app/Loops.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/io/PlayerPrefs.h"
#include "support/ScratchDir.h"

using namespace zem;

namespace {

class FrameCounter : public Component {
    ZEM_COMPONENT(FrameCounter)
  public:
    int frames = 0;
    int screenWidthAtFirstFrame = -1;
    void Update() override {
        if (frames++ == 0) screenWidthAtFirstFrame = Screen::width();
    }
};

class WindowedStart : public ::testing::Test {
  protected:
    void SetUp() override {
        Paths::SetDataDir(dir.str());
        PlayerPrefs::Reload();
        Engine::Reset();
        Screen::Set(11, 13, 0);  // what the start must not see replaced while it loads
        o.windowWidth = 160;
        o.windowHeight = 120;
        o.windowSet = true;
        o.vsync = false;
        o.frames = 3;
    }
    void TearDown() override {
        Engine::Reset();
        Paths::SetDataDir("");
        PlayerPrefs::Reload();
    }
    test::ScratchDir dir{"windowed-start"};
    app::Options o;
};

}  // namespace

TEST_F(WindowedStart, TheFirstSceneLoadsOnAnotherThreadBeforeTheFrames) {
    const std::thread::id runner = std::this_thread::get_id();
    std::thread::id loader;
    int widthWhileLoading = -1;
    FrameCounter* counter = nullptr;
    bool finished = false;
    const int rc = app::RunWindowed(
        o, [&] { finished = true; },
        [&] {
            loader = std::this_thread::get_id();
            widthWhileLoading = Screen::width();
            Engine::Get().NewScene("Loaded");
            counter = GameObject::Create("Counter")->AddComponent<FrameCounter>();
            return true;
        });
    if (rc == 1 && !finished) GTEST_SKIP() << "no display for a window";
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(finished);
    EXPECT_NE(loader, std::thread::id());
    EXPECT_NE(loader, runner);
    EXPECT_EQ(widthWhileLoading, 11);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->frames, 3);
    EXPECT_EQ(counter->screenWidthAtFirstFrame, 160);  // the window's, once loaded
    EXPECT_EQ(Engine::Get().activeScene().name, "Loaded");
}

TEST_F(WindowedStart, AStartThatFailsOrThrowsEndsTheRunBeforeAFrame) {
    FrameCounter* counter = nullptr;
    bool finished = false;
    const int rc = app::RunWindowed(
        o, [&] { finished = true; },
        [&] {
            Engine::Get().NewScene("Unplayable");
            counter = GameObject::Create("Counter")->AddComponent<FrameCounter>();
            return false;
        });
    if (rc == 1) GTEST_SKIP() << "no display for a window";
    EXPECT_EQ(rc, 2);
    EXPECT_FALSE(finished);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->frames, 0);

    Engine::Reset();
    EXPECT_THROW(app::RunWindowed(
                     o, [&] { finished = true; },
                     []() -> bool { throw std::runtime_error("broken level"); }),
                 std::runtime_error);
    EXPECT_FALSE(finished);
}
