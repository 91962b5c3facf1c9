// Scales a root canvas to the screen: the layout is made for a reference resolution and
// stretched to the real one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

class CanvasScaler final : public Component {
    ZEM_COMPONENT(CanvasScaler)
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    Vector2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height; in between blends the two on a logarithmic scale
    // so that 0.5 treats halving one side like doubling the other.
    float matchWidthOrHeight = 0.0f;

    bool receivesUpdates() const override { return false; }

    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

}  // namespace zem
