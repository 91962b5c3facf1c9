// The desktop window (SDL2) with its OpenGL context. It turns SDL's events into zem::Input:
// the mouse is the primary pointer (y flipped to the bottom-left origin, in drawable pixels),
// fingers are touches (the first finger down also drives the primary pointer; SDL's own
// mouse events synthesized from touches are ignored so a tap is one press), keys are KeyCodes
// (Android's back key reads as Escape).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace zem {

struct WindowOptions {
    std::string title = "Zem";
    int width = 540, height = 960;  // window size in screen units (points)
    bool fullscreen = false;
    bool vsync = true;
    // Where the window's top-left corner goes on the desktop; without it (or when that would
    // put the window off every display) the window is centred.
    bool placed = false;
    int x = 0, y = 0;
};

// The window's place as it would be left: its windowed position and size (kept while it is
// fullscreen, for the way back) and whether it is fullscreen.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
};

class Window {
  public:
    // Opens the window, makes its GL 3.3 core context current and sets Screen to its drawable
    // size. nullptr with `error` on failure (no display, no GL).
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    // Open in two halves, for a start that loads its first scene meanwhile on another thread:
    // OpenDetached touches nothing but SDL (the window, its GL context current on this
    // thread); Attach then sets Screen to the drawable size and opens the game controllers.
    static std::unique_ptr<Window> OpenDetached(const WindowOptions& options, std::string* error);
    void Attach();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    struct Events {
        bool quit = false;        // the window was closed
        bool resized = false;     // the drawable size changed (Screen is updated)
        bool screenshot = false;  // F12 was pressed
        int focus = -1;           // the keyboard focus came (1) or went (0) last; -1 no change
    };
    // Handles pending events: feeds Input, toggles fullscreen on F11, keeps Screen current.
    Events Pump();
    void Swap();

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    // The display's refresh rate in Hz, 0 if unknown.
    int refreshRate() const;
    bool vsync() const { return vsync_; }
    WindowPlace place() const;

  private:
    Window() = default;
    void UpdateSize();
    // Keeps the windowed place up to date (not while fullscreen).
    void NoteWindowedPlace();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = true;
    int drawW_ = 0, drawH_ = 0, winW_ = 0, winH_ = 0;
    long long primaryFinger_ = -1;
    WindowPlace windowed_;
};

}  // namespace zem
