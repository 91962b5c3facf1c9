/*
 * Reads and writes the window's place as five integer preferences, with the same size check both
 * ways. Position is taken as it is.
 */
#include "platform/WindowState.h"

#include "engine/io/PlayerPrefs.h"

namespace zem {
namespace {
constexpr const char* kX = "win_x";
constexpr const char* kY = "win_y";
constexpr const char* kW = "win_w";
constexpr const char* kH = "win_h";
constexpr const char* kFull = "win_full";

bool UsableSize(int v) {
    return v >= WindowState::kMinSize && v <= WindowState::kMaxSize;
}
}  // namespace

std::optional<WindowState> WindowState::Load() {
    // Width and height mark a stored window; the other keys may be missing and fall back to 0.
    if (!PlayerPrefs::HasKey(kW) || !PlayerPrefs::HasKey(kH)) return std::nullopt;
    WindowState s;
    s.width = PlayerPrefs::GetInt(kW, 0);
    s.height = PlayerPrefs::GetInt(kH, 0);
    if (!UsableSize(s.width) || !UsableSize(s.height)) return std::nullopt;
    s.x = PlayerPrefs::GetInt(kX, 0);
    s.y = PlayerPrefs::GetInt(kY, 0);
    s.fullscreen = PlayerPrefs::GetInt(kFull, 0) == 1;
    return s;
}

void WindowState::Save() const {
    // Checked before the first write, so an unusable size leaves the previously stored place
    // whole.
    if (!UsableSize(width) || !UsableSize(height)) return;
    PlayerPrefs::SetInt(kX, x);
    PlayerPrefs::SetInt(kY, y);
    PlayerPrefs::SetInt(kW, width);
    PlayerPrefs::SetInt(kH, height);
    PlayerPrefs::SetInt(kFull, fullscreen ? 1 : 0);
    PlayerPrefs::Save();
}

}  // namespace zem
