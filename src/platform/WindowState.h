// The game window's place between runs: its size and position on the desktop and whether it
// was fullscreen, kept in the preferences ("win_x", "win_y", "win_w", "win_h", "win_full").
// Sizes are in screen units (points); in fullscreen the windowed place is kept for the way back.
#pragma once

#include <optional>

namespace zem {

struct WindowState {
    int x = 0, y = 0;  // the window's top-left corner on the desktop
    int width = 0, height = 0;
    bool fullscreen = false;

    // What the preferences hold; nothing when no window was stored, or what was stored is
    // no window one could use (a size outside kMinSize..kMaxSize).
    static std::optional<WindowState> Load();
    void Save() const;

    static constexpr int kMinSize = 240;
    static constexpr int kMaxSize = 16384;
};

}  // namespace zem
