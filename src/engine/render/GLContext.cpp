/*
 * Creates OpenGL 3.3 core contexts that show no window, either through EGL with no surface at all
 * or through SDL with a hidden window. Each of the two functions fills a context object step by
 * step and returns it, or returns null with the reason in `error` if the caller passed one. The
 * object's destructor releases whatever exists by then, so an early return needs no cleanup of its
 * own. On success the new context is current on the calling thread.
 */
#include "engine/render/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstring>

namespace zem::render_detail {
namespace {

// Matches whole names in a space-separated list. A bare strstr would also find "EGL_MESA_platform"
// inside "EGL_MESA_platform_surfaceless", where the next character is '_' and not a space or the
// end. A null list counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

class EglContext final : public GLContext {
  public:
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    ~EglContext() override {
        if (display == EGL_NO_DISPLAY) return;
        // Unbinds first, because EGL puts off destroying a context for as long as it is current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
    }
    bool MakeCurrent() override {
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }
    const char* kind() const override { return "EGL surfaceless"; }
};

class SdlContext final : public GLContext {
  public:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlContext() override {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // Balances the SDL_InitSubSystem in CreateHiddenWindowContext, which builds this object
        // only after that call succeeds. SDL counts these calls, so video started elsewhere stays
        // up.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(window, context) == 0; }
    const char* kind() const override { return "hidden SDL window"; }
};

}  // namespace

std::unique_ptr<GLContext> CreateSurfacelessContext(std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<GLContext> {
        if (error) *error = std::string("EGL: ") + what;
        return nullptr;
    };
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExt, "EGL_MESA_platform_surfaceless"))
        return fail("no surfaceless platform (EGL_MESA_platform_surfaceless)");
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT missing");
    auto ctx = std::make_unique<EglContext>();
    ctx->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (ctx->display == EGL_NO_DISPLAY) return fail("no surfaceless display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(ctx->display, &major, &minor)) {
        // Makes the destructor return at once instead of terminating a display that never came up.
        ctx->display = EGL_NO_DISPLAY;
        return fail("eglInitialize failed");
    }
    // EGL starts out bound to OpenGL ES, so desktop OpenGL has to be bound before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("desktop OpenGL not offered");
    // EGL asks for window support when the surface type is left out, hence the explicit pbuffer
    // bit.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(ctx->display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    // If no config matched, the context is requested without one; it never gets a surface to be
    // compatible with.
    ctx->context = eglCreateContext(ctx->display, count > 0 ? config : EGL_NO_CONFIG_KHR,
                                    EGL_NO_CONTEXT, contextAttribs);
    if (ctx->context == EGL_NO_CONTEXT) return fail("cannot create an OpenGL 3.3 core context");
    if (!ctx->MakeCurrent()) return fail("cannot make the context current without a surface");
    return ctx;
}

std::unique_ptr<GLContext> CreateHiddenWindowContext(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL: ") + SDL_GetError();
        return nullptr;
    }
    auto ctx = std::make_unique<SdlContext>();
    // SDL applies these when it creates the window and the context, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    ctx->window =
        SDL_CreateWindow("zem offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (ctx->window) ctx->context = SDL_GL_CreateContext(ctx->window);
    if (!ctx->window || !ctx->context) {
        // Copies the message before `ctx` is destroyed, since the SDL calls in its destructor
        // could replace it.
        if (error) *error = std::string("SDL: ") + SDL_GetError();
        return nullptr;
    }
    return ctx;
}

}  // namespace zem::render_detail
