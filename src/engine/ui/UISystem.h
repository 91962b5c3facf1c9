// The per-frame UI pass shared by pointer routing and drawing: lays out every canvas and
// lists its graphics in drawing order with the canvas groups that apply to them.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace zem {

class Canvas;
class Graphic;
class UIMeshBuilder;

struct UIDrawItem {
    Handle<Graphic> graphic;  // reads missing if destroyed since the pass
    CanvasGroup::State group;
};

// One canvas that draws in its own slot, and what it draws, back to front.
struct UICanvasPass {
    Canvas* canvas = nullptr;
    std::vector<UIDrawItem> items;
};

class UISystem {
  public:
    // Hooks pointer routing into the frame and the drawing into the renderer's overlays
    // (idempotent; canvases call it when they wake).
    static void Install();

    // Lays out all canvases and rebuilds the passes, bottom canvas first.
    static void Refresh();
    static const std::vector<UICanvasPass>& passes();

    // Every pass's triangles, in drawing order. `pixelScale` is output pixels per screen
    // pixel (2 for a double-size capture) so text is rasterised at the size it is shown.
    static void BuildMesh(UIMeshBuilder& mesh, float pixelScale = 1.0f);
    // Output pixels per screen pixel while a mesh is being built (1 otherwise).
    static float pixelScale();
};

}  // namespace zem
