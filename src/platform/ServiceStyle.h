// The look the game service's screens share with the game's own interface: soft white panels
// with round corners, dark grey ink, a warm gold for what has been earned.
#pragma once

#include "engine/core/Math.h"

namespace zem::servicestyle {

inline constexpr Color kInk{0.27f, 0.29f, 0.34f, 1.0f};
inline constexpr Color kInkSoft{0.47f, 0.49f, 0.54f, 1.0f};
inline constexpr Color kPanel{1.0f, 1.0f, 1.0f, 0.94f};
inline constexpr Color kGold{1.0f, 0.80f, 0.30f, 1.0f};
inline constexpr Color kLocked{0.80f, 0.81f, 0.84f, 1.0f};
inline constexpr Color kTrack{0.90f, 0.91f, 0.93f, 1.0f};
inline constexpr Color kFocus{1.0f, 0.95f, 0.82f, 1.0f};

// Root canvases above the game's own (which use the default order 0).
inline constexpr int kScreenOrder = 800;
inline constexpr int kToastOrder = 900;

}  // namespace zem::servicestyle
