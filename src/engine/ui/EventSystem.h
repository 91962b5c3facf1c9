// Routes the primary pointer each frame: UI first (top canvas and last sibling first,
// honouring canvas groups), and what no UI element takes goes into the 3D scene as a ray from
// the main camera against colliders. Runs at the start of every frame, after input.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/PointerHandlers.h"

namespace zem {

class Graphic;

class EventSystem {
  public:
    // Routing on/off (a scene that handles the pointer itself may switch it off).
    static bool enabled();
    static void SetEnabled(bool on);
    // Physics layers the 3D ray may hit (also limited by the camera's culling mask).
    static uint32_t eventMask();
    static void SetEventMask(uint32_t mask);

    // True while the pointer is over a UI element that takes hits, as seen by this frame's
    // routing (before any handler ran), so game input can ignore presses on UI.
    static bool IsPointerOverUI();
    // True from a press that began on UI until its release.
    static bool pressStartedOnUI();

    // The topmost UI graphic under a screen point (layout as of the last UI pass), or nullptr.
    static Graphic* RaycastUI(Vector2 screenPoint);

    // One routing step; the engine calls it at the start of every frame.
    static void Process();
    // Forgets presses and hovers (tests, scene changes).
    static void Reset();
};

}  // namespace zem
