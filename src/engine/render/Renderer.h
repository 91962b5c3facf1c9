// The OpenGL renderer: draws every enabled camera's view of the scene, post-processing, then
// the screen-space overlays (UI), into the window or an offscreen target.
//
// There is at most one renderer at a time; Get() is nullptr when headless (no GL). Components
// (cameras, meshes, lights, particles, lines) are plain data and work without it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zem {

struct RenderStats {
    // Every glDraw* of the renderer's own passes in the last frame, shadow and post-processing
    // included; overlays (the UI) draw on their own and keep their own count.
    int drawCalls = 0;
    long long triangles = 0;  // triangles submitted by those draws
    int batches = 0;          // instanced batches of the scene passes (camera views)
    int shadowDrawCalls = 0;
    int shadowCastersDrawn = 0;  // caster instances drawn into the shadow map (those that moved)
    int visibleRenderers = 0;    // renderers that passed layer and frustum culling
    int stillInstances = 0;      // opaque instances shown from the view's still image
};

class Renderer {
  public:
    // The live renderer, or nullptr (headless, or no GL context could be made).
    static Renderer* Get();

    // A renderer for the GL context that is current now (the window's); it draws into the
    // default framebuffer of `width` x `height` pixels. nullptr with `error` on failure.
    static std::unique_ptr<Renderer> CreateForCurrentContext(int width, int height,
                                                             std::string* error = nullptr);
    // A renderer with its own context and no window: EGL on Mesa's surfaceless platform
    // (software rendering needs no display), else a hidden SDL window. It draws into an
    // offscreen framebuffer of `width` x `height`; read it back with ReadPixels().
    // nullptr with `error` when no context can be made.
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height,
                                                     std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into the output. The engine calls it on FramePhase::Render of every
    // Step; call it yourself to draw without stepping. It never changes game state.
    void RenderFrame();
    // The window's drawable size changed (window renderers), or a new offscreen size.
    void SetOutputSize(int width, int height);
    int outputWidth() const;
    int outputHeight() const;
    bool offscreen() const;
    // Makes the renderer's GL context current on this thread (offscreen renderers own theirs).
    void MakeCurrent();

    // The last frame drawn, RGBA8, rows TOP-DOWN, outputWidth() x outputHeight().
    std::vector<uint8_t> ReadPixels();
    // Draws one extra frame at `scale` (1 or 2) times the output size into a private target
    // and returns its pixels (rows top-down); the window's own image is untouched.
    std::vector<uint8_t> Capture(int scale, int& width, int& height);
    // Capture + PNG. False with `error` on failure.
    bool SaveScreenshot(const std::string& path, int scale = 1, std::string* error = nullptr);

    // The 3D scene is drawn at this fraction of the output size (0.5..1) and scaled up;
    // overlays always draw at full size. Kept across renderers.
    static void SetRenderScale(float scale);
    static float renderScale();

    // Screen-space drawing after the scene and post-processing, before the frame is shown or
    // captured, in increasing `order`. In the callback the GL context is current, the output
    // framebuffer (window, offscreen or capture target) is bound, the viewport covers it,
    // depth test and culling are off; blending state is undefined (set what you need). During
    // a 2x capture the framebuffer is twice Screen::width() x Screen::height(): scale screen
    // pixels by framebufferWidth / Screen::width(). Registrations outlive renderers, so they
    // can be made headless and draw once a renderer exists.
    static int AddOverlay(std::function<void(int framebufferWidth, int framebufferHeight)> draw,
                          int order = 0);
    static void RemoveOverlay(int id);

    // What the last RenderFrame (not captures) did.
    const RenderStats& stats() const;
    // RenderFrame calls since this renderer was made.
    long long framesDrawn() const;
    // GL_RENDERER / GL_VERSION of the context, for logs.
    std::string glDescription() const;

    struct Impl;

  private:
    Renderer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace zem
