/*
 * Computes screen pixels per canvas unit from the screen size and a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace zem {

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // Keeps zero out of the divisions and logarithms below.
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0)
        return 1.0f;
    float sx = screenWidth / referenceResolution.x;
    float sy = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        // For 1080x960 against 1080x1920, sx = 1 and sy = 0.5: Expand gives 0.5, Shrink 1, and a
        // match of 0.5 about 0.71.
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            float m = Mathf::Clamp01(matchWidthOrHeight);
            float logScale = Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), m);
            return std::exp2(logScale);
        }
    }
}

}  // namespace zem
