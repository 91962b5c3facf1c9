// Layout of the "EngineShowcase" scene, shared by the scene, its UI panel and its tests.
#pragma once

#include "engine/core/Math.h"

namespace zem::scenes::showcase {

inline constexpr int kGridSize = 5;                           // 5x5 fields around the origin
inline constexpr Color kFieldColor{0.60f, 0.80f, 0.72f};      // pastel green fields
inline constexpr Color kCharacterColor{0.98f, 0.62f, 0.36f};  // warm orange cube
inline constexpr Vector3 kCharacterPosition{0.0f, 1.0f, 0.0f};
inline constexpr Color kPanelColor{0.16f, 0.20f, 0.28f, 0.85f};
inline constexpr Color kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr const char* kPanelText = "Zem engine";
inline constexpr const char* kButtonName = "ShowcaseButton";
inline constexpr const char* kButtonLabel = "Press";

// The panel sits at the top of the portrait reference canvas (1080x1920), full width minus a
// margin; the text fills its upper part and the button its lower part. Values are reference
// canvas units with the origin at the bottom left.
inline constexpr Rect kPanelRect{60, 1520, 960, 340};
inline constexpr Rect kTextRect{100, 1700, 880, 140};
inline constexpr Rect kButtonRect{340, 1550, 400, 120};

}  // namespace zem::scenes::showcase
