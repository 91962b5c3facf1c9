// Draws every canvas as batched triangles in the renderer's overlay pass.
#pragma once

namespace zem {

class UIRenderer {
  public:
    // The overlay callback: the GL context is current and the output framebuffer bound.
    static void Draw(int framebufferWidth, int framebufferHeight);
    // Draw calls issued by the last Draw (for benchmarks and tests).
    static int lastDrawCalls();
};

}  // namespace zem
