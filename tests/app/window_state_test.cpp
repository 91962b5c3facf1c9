// The window comes back as it was left: its size, its place on the desktop and fullscreen are
// stored when the game ends and used on the next start (unless the command line sets the
// window); what cannot be a window is not used.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "app/Loops.h"
#include "engine/core/Core.h"
#include "engine/io/Paths.h"
#include "engine/io/PlayerPrefs.h"
#include "platform/WindowState.h"
#include "support/ScratchDir.h"

using namespace zem;

namespace {

// Runs `act` on the game's window in the run's third frame and `look` in its last.
class WindowProbe : public Component {
    ZEM_COMPONENT(WindowProbe)
  public:
    std::function<void(SDL_Window*)> act, look;
    int frame = 0, last = 0;
    void Update() override {
        ++frame;
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        if (!w) return;
        if (frame == 3 && act) act(w);
        if (frame == last && look) look(w);
    }
};

class WindowStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Paths::SetDataDir(dir.str());
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        Engine::Reset();
        Paths::SetDataDir("");
        PlayerPrefs::Reload();
    }
    // One windowed run of `frames` frames; false without a display.
    bool Run(app::Options o, std::function<void(SDL_Window*)> act,
             std::function<void(SDL_Window*)> look, int frames = 20) {
        Engine::Reset();
        Engine::Get().NewScene("Window");
        auto* p = GameObject::Create("Probe")->AddComponent<WindowProbe>();
        p->act = std::move(act);
        p->look = std::move(look);
        p->last = frames;
        o.frames = frames;
        o.vsync = false;
        return app::RunWindowed(o, {}) == 0 && p->frame == frames;
    }
    test::ScratchDir dir{"window-state"};
};

}  // namespace

TEST_F(WindowStateTest, SizePlaceAndFullscreenComeBackOnTheNextStart) {
    app::Options first;
    first.windowWidth = 320;
    first.windowHeight = 480;
    first.windowSet = true;
    if (!Run(first,
             [](SDL_Window* w) {
                 SDL_SetWindowSize(w, 400, 300);
                 SDL_SetWindowPosition(w, 37, 41);
             },
             {}))
        GTEST_SKIP() << "no display for a window";
    std::optional<WindowState> s = WindowState::Load();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 400);
    EXPECT_EQ(s->height, 300);
    EXPECT_EQ(s->x, 37);
    EXPECT_EQ(s->y, 41);
    EXPECT_FALSE(s->fullscreen);

    // The next start without --window opens there, and F11 goes fullscreen.
    int w = 0, h = 0, x = 0, y = 0;
    ASSERT_TRUE(Run(app::Options{},
                    [&](SDL_Window* win) {
                        SDL_GetWindowSize(win, &w, &h);
                        SDL_GetWindowPosition(win, &x, &y);
                        SDL_Event e{};
                        e.type = SDL_KEYDOWN;
                        e.key.keysym.sym = SDLK_F11;
                        SDL_PushEvent(&e);
                    },
                    {}));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 41);
    s = WindowState::Load();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->fullscreen);
    // The windowed place is kept for the way back.
    EXPECT_EQ(s->width, 400);
    EXPECT_EQ(s->height, 300);

    // And the start after opens fullscreen.
    Uint32 flags = 0;
    ASSERT_TRUE(Run(app::Options{}, {}, [&](SDL_Window* win) { flags = SDL_GetWindowFlags(win); }));
    EXPECT_TRUE(flags & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(WindowStateTest, APlaceOffEveryDisplayOrAnUnusableSizeIsNotUsed) {
    // Stored on a second display that is gone now.
    WindowState{-20000, 50, 400, 300, false}.Save();
    int x = 0, y = 0, w = 0, h = 0;
    if (!Run(
            app::Options{},
            [&](SDL_Window* win) {
                SDL_GetWindowPosition(win, &x, &y);
                SDL_GetWindowSize(win, &w, &h);
            },
            {}, 6))
        GTEST_SKIP() << "no display for a window";
    EXPECT_EQ(w, 400);
    EXPECT_GT(x, -400);  // centred on a display instead

    // A size no window has is not stored, and not read.
    PlayerPrefs::SetInt("win_w", 5);
    PlayerPrefs::SetInt("win_h", 100000);
    EXPECT_FALSE(WindowState::Load());
    WindowState{0, 0, 0, 0, false}.Save();
    EXPECT_EQ(PlayerPrefs::GetInt("win_w"), 5);
}
