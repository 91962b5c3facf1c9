// A screen-space canvas: the root of a UI tree, drawn over the 3D scene.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace zem {

class Canvas final : public Component {
    ZEM_COMPONENT(Canvas)
  public:
    // Only overlays exist: the canvas covers the screen and is drawn after the 3D scene.
    enum class RenderMode { ScreenSpaceOverlay };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Canvases draw in ascending order (higher on top); equal orders keep creation order.
    int sortingOrder = 0;
    // A nested canvas normally draws inside its parent canvas; with this set it takes its own
    // place among the root canvases by sortingOrder.
    bool overrideSorting = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool receivesUpdates() const override { return false; }

    // True if no ancestor carries a canvas.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit: the root canvas's scaler decides, 1 without one.
    float scaleFactor() const;
    // The root canvas rectangle: the whole screen in canvas units, pivot at its centre.
    RectLayout RootLayout() const;
    // Draws in its own slot: a root canvas, or a nested one that overrides sorting.
    bool isSortingRoot() const { return isRootCanvas() || overrideSorting; }

    // Enabled canvases that are active in the hierarchy, in creation order.
    static std::vector<Canvas*> AllCanvases();
    static void AllCanvases(std::vector<Canvas*>& out);  // into kept storage
    // Lays out every canvas now (the UI does it each frame before routing and drawing).
    static void ForceUpdateCanvases();
};

}  // namespace zem
