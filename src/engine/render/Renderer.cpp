/*
 * Sets up the GL objects of the one live renderer, runs its frames, reads images back and frees
 * everything at the end. One of the two Create functions makes the object, then Finish gives it a
 * generation number, runs Init and hooks RenderFrame into the engine's render phase. The live
 * pointer, the generation, the render scale and the overlay list are kept outside the object, and
 * the last two outlive it. GL calls act on whichever context is current, so the Renderer methods
 * that draw, read back or free call MakeCurrent first. Shader variants and shadow maps are made
 * when first needed and then kept.
 */
#include "engine/render/Renderer.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/Texture.h"

namespace zem {
using namespace render_detail;

namespace {
// A callback drawn on top of the frame; it is given the width and height of the target in pixels.
struct Overlay {
    int id, order;
    std::function<void(int, int)> draw;
};
// The list is built on the first call, so an overlay can be added before any renderer exists, even
// while other globals are still being constructed.
std::vector<Overlay>& OverlayList() {
    static std::vector<Overlay> o;
    return o;
}
// Ids start at 1, so 0 is free for callers to mean no overlay.
int g_nextOverlay = 1;
float g_renderScale = 1.0f;
// Does not own the renderer; the caller holds the unique_ptr. It is also what stops a second
// renderer from being created.
Renderer* g_live = nullptr;
// Number of the renderer whose GL names are valid now; Finish sets it and Shutdown puts it back to
// 0.
uint64_t g_generation = 0;
// Counts on and is not reset, so GL names left from an earlier renderer can be told from those of
// the present one.
uint64_t g_nextGeneration = 1;

// Allocates the storage without filling it and leaves the texture bound, which Init relies on when
// it uploads the black pixel. There is one level only, so the filter has to be GL_NEAREST or
// GL_LINEAR; a mipmap filter would make the texture incomplete. Clamping keeps blur and smoothing
// taps near a border from picking up the opposite side.
GLuint MakeTexture(int w, int h, GLenum internal, GLenum format, GLenum type, GLint filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Leaves the new framebuffer bound; EnsureTargets checks its completeness straight afterwards.
GLuint FboWithTexture(GLuint tex) {
    GLuint f = 0;
    glGenFramebuffers(1, &f);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    return f;
}

// A depth texture that is sampled with comparison (a shadow map), and its framebuffer.
// The threads a software rasteriser draws with: llvmpipe's own setting, else the cores this
// process may run on.
int RasteriserThreads() {
    // Text that is not a number reads as 0 and is raised to 1.
    if (const char* n = std::getenv("LP_NUM_THREADS"); n && *n) return std::max(1, std::atoi(n));
    cpu_set_t set;
    // Counts the cores the process is allowed to use, not those of the machine: pinned to two of
    // sixteen it gives 2. If the query fails the answer is 1, which counts as few threads in Init.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return 1;
}

// Makes a square depth texture and a framebuffer that draws into nothing else, and leaves that
// framebuffer bound.
bool MakeDepthMap(int size, GLuint& tex, GLuint& fbo) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // 16 bits: the map spans a board's few tens of units, so a step is well under its bias,
    // and half the memory and copying of 24 bits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // With comparison on, linear filtering blends the results of four comparisons instead of four
    // depths. ShadowFactor counts on this for its soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader reads this through a sampler2DShadow, which needs the compare mode. GL_LEQUAL
    // gives 1 where the point is no farther from the light than the stored depth, so 1 means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    // There is no colour attachment, and a framebuffer whose draw or read buffer names a missing
    // one counts as incomplete in GL 3.3.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// A framebuffer with one RGBA8 colour renderbuffer (offscreen output, captures).
bool MakeColorTarget(int w, int h, GLuint& fbo, GLuint& rb) {
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Returns w x h RGBA pixels, four bytes each. It waits for the GPU to finish the image, so it is
// costly inside a frame.
std::vector<uint8_t> ReadBack(GLuint fbo, int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Only the window's own framebuffer has a back buffer; a framebuffer object already reads from
    // its first colour attachment.
    if (fbo == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads bottom-up; we hand out top-down rows, opaque.
    size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in. With h = 5 it swaps 0 with 4 and 1 with 3, and the middle
    // row stays where it is.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &px[static_cast<size_t>(y) * stride];
        uint8_t* b = &px[static_cast<size_t>(h - 1 - y) * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    // The alpha left by blending and by the shaders means nothing in a finished image, and would
    // make a saved picture partly transparent.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}
}  // namespace

namespace render_detail {

// Gives 0 when no renderer is live, which GpuMesh takes to mean that there is nothing to delete
// in.
uint64_t CurrentGeneration() {
    return g_live ? g_generation : 0;
}

// A mesh may outlive the renderer that uploaded it. Its names could then belong to other objects
// of a newer context, so they are deleted only when the generations match. 0 is tested by itself
// because CurrentGeneration also returns 0 when there is no renderer, and the two would compare
// equal.
GpuMesh::~GpuMesh() {
    if (generation == 0 || generation != CurrentGeneration()) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
}

// Returns the uniform's location, asking GL once for each name. A missing uniform gives -1, which
// is remembered as well; GL ignores a glUniform call on -1, so callers may set uniforms that a
// variant has compiled out.
GLint Program::operator[](const char* name) {
    auto it = locations.find(std::string_view(name));
    if (it != locations.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    locations.emplace(name, loc);
    return loc;
}

// Skips names that are 0 and then resets the whole struct, sizes included. A second call deletes
// nothing, and the next EnsureTargets sees a size that does not match and builds anew.
void Targets::Release() {
    GLuint fbos[] = {msFbo, resolveFbo, bloomFbo[0], bloomFbo[1]};
    for (GLuint f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    GLuint rbs[] = {msColor, msDepth};
    for (GLuint r : rbs)
        if (r) glDeleteRenderbuffers(1, &r);
    GLuint texs[] = {resolveTex, bloomTex[0], bloomTex[1]};
    for (GLuint t : texs)
        if (t) glDeleteTextures(1, &t);
    *this = Targets{};
}

}  // namespace render_detail

// ---------------------------------------------------------------- creation

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer* Renderer::Get() {
    return g_live;
}

namespace {
// The shared last step of both Create functions. It takes ownership of r, so a failed start
// destroys the renderer here and the caller gets null.
std::unique_ptr<Renderer> Finish(std::unique_ptr<Renderer> r, Renderer::Impl& m,
                                 std::string* error) {
    // Generation and live pointer are set before Init, so that CurrentGeneration already answers
    // for this renderer while its resources are being made.
    m.generation = g_nextGeneration++;
    g_generation = m.generation;
    g_live = r.get();
    if (!m.Init(error)) {
        // Frees whatever Init had made up to the failure. The destructor of r calls Shutdown
        // again, which then returns at once.
        m.Shutdown();
        g_live = nullptr;
        return nullptr;
    }
    // The callback holds a plain pointer. Moving the unique_ptr does not move the object, and the
    // destructor removes the system before the object goes away.
    Renderer* raw = r.get();
    m.systemId = Engine::Get().AddSystem(FramePhase::Render, [raw] { raw->RenderFrame(); });
    return r;
}
}  // namespace

// Uses the context that is current in the caller and draws to its default framebuffer. The context
// stays the caller's: ownContext is left empty, so MakeCurrent does nothing and the right context
// has to be current at each call.
std::unique_ptr<Renderer> Renderer::CreateForCurrentContext(int width, int height,
                                                            std::string* error) {
    if (g_live) {
        if (error) *error = "a renderer exists already";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    Impl& m = *r->impl_;  // before r is handed on: argument order is unspecified
    m.outW = std::max(1, width);
    m.outH = std::max(1, height);
    return Finish(std::move(r), m, error);
}

// Tries a context without any window first and falls back to a hidden window; ZEM_OFFSCREEN=sdl
// goes straight to the latter. If both fail the error carries both reasons. The renderer owns the
// context it gets.
std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string* error) {
    if (g_live) {
        if (error) *error = "a renderer exists already";
        return nullptr;
    }
    std::string eglError, sdlError;
    std::unique_ptr<GLContext> ctx;
    const char* force = std::getenv("ZEM_OFFSCREEN");
    bool sdlOnly = force && std::strcmp(force, "sdl") == 0;
    if (!sdlOnly) ctx = CreateSurfacelessContext(&eglError);
    if (!ctx) ctx = CreateHiddenWindowContext(&sdlError);
    if (!ctx) {
        if (error)
            *error = "no offscreen OpenGL context (" + (eglError.empty() ? "" : eglError + "; ") +
                     sdlError + ")";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    Impl& m = *r->impl_;
    m.ownContext = std::move(ctx);
    m.offscreen = true;
    m.outW = std::max(1, width);
    m.outH = std::max(1, height);
    // The offscreen image is the screen of this run: cameras take its aspect.
    Screen::Set(m.outW, m.outH, Screen::dpi());
    return Finish(std::move(r), m, error);
}

// The order matters. The frame callback goes first so that no frame can reach a half-destroyed
// renderer, and the context is made current because the deletes in Shutdown act on the current
// one. The owned context itself is a member of the Impl and lives until after this body.
Renderer::~Renderer() {
    if (impl_->systemId) Engine::Get().RemoveSystem(impl_->systemId);
    MakeCurrent();
    impl_->Shutdown();
    // After a failed start Finish has already cleared the pointer, hence the test.
    if (g_live == this) g_live = nullptr;
}

// Builds what must exist before the first frame and returns false at the first failure. Each name
// goes into a member as soon as it is made, so Shutdown can free a set-up that stopped halfway.
bool Renderer::Impl::Init(std::string* error) {
    description = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                  (ownContext ? std::string(", ") + ownContext->kind() : std::string());
    GLint samples = 4;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    // More than four samples are not used: a driver that offers 16 still gives 4.
    maxSamples = std::clamp(samples, 1, 4);

    struct {
        Program* p;
        const char* vs;
        const char* fs;
    } programs[] = {{&shadow, kShadowVS, kShadowFS},
                    {&billboard, kBillboardVS, kBillboardFS},
                    {&bright, kFullscreenVS, kBrightFS},
                    {&blur, kFullscreenVS, kBlurFS}};
    for (auto& pr : programs) {
        pr.p->id = BuildProgram(pr.vs, pr.fs, error);
        if (!pr.p->id) return false;
    }
    // The plain lit variant now, so a context that cannot build it fails here; the others
    // when a draw first needs them.
    if (!LitVariant(kLitLighting, error)) return false;
    // ZEM_AA=msaa|fxaa|off overrides the choice (comparisons, tests).
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Mesa's software drivers are known by the name they report. They pay for each sample on the
    // CPU, so they get the edge filter of the composite pass instead of multisampling.
    const bool software = renderer.find("llvmpipe") != std::string::npos ||
                          renderer.find("softpipe") != std::string::npos ||
                          renderer.find("swrast") != std::string::npos;
    antialiasing = software || maxSamples < 2 ? Antialiasing::Edge : Antialiasing::Msaa;
    if (const char* aa = std::getenv("ZEM_AA")) {
        // Multisampling can be forced only where there are at least two samples. An unknown value
        // leaves the choice made above.
        if (std::strcmp(aa, "msaa") == 0 && maxSamples >= 2) antialiasing = Antialiasing::Msaa;
        if (std::strcmp(aa, "fxaa") == 0) antialiasing = Antialiasing::Fxaa;
        if (std::strcmp(aa, "edge") == 0) antialiasing = Antialiasing::Edge;
        if (std::strcmp(aa, "off") == 0) antialiasing = Antialiasing::Off;
    }
    // Indexed by the value of antialiasing, so the names must stay in the order of the enum.
    const char* const kAaNames[] = {"MSAA 4x", "FXAA", "edge smoothing", "no antialiasing"};
    description += std::string(", ") + kAaNames[static_cast<int>(antialiasing)];
    // The still image of the view, used without multisampling where the rasteriser has few
    // threads: there a pixel shaded is dear and copying the image is cheap beside it. With
    // many threads the shading is spread over them while the copy is one thread's work, and a
    // plain scene (the peer workload: 2.7k triangles of plain lit cubes) draws faster whole
    // (measured: 4.2-4.6 ms a frame with the image, 3.8-4.0 without, 15 threads at 1280x720;
    // dressed levels on two threads 25-30 % faster with it). ZEM_STILL_SCENE=on|off decides.
    stillSceneEnabled = RasteriserThreads() <= 4;
    if (const char* still = std::getenv("ZEM_STILL_SCENE"))
        stillSceneEnabled = std::strcmp(still, "off") != 0;
    if (stillSceneEnabled && antialiasing != Antialiasing::Msaa) description += ", still image";
    // Built now so that a context unable to compile it fails at creation and not in the middle of
    // a frame. The variant with post-processing waits until it is asked for.
    if (!CompositeVariant(antialiasing, false, error)) return false;
    // A sampler's texture unit is stored in the program, so setting it once is enough, but the
    // program must be in use while it is set.
    glUseProgram(billboard.id);
    glUniform1i(billboard["uMainTex"], 0);

    // The core profile refuses to draw without a vertex array, even for kFullscreenVS, which reads
    // no attributes.
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    glGenBuffers(1, &billboardInstanceVbo);
    glGenVertexArrays(1, &billboardVao);
    glBindVertexArray(billboardVao);
    glGenBuffers(1, &cornerVbo);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    // Bottom left, bottom right, top left, top right: the order of a triangle strip.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(kCorner);
    glVertexAttribPointer(kCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the instance
    // buffer has to be bound before the three attributes below. New data can later go into the
    // same buffer without touching this layout.
    glBindBuffer(GL_ARRAY_BUFFER, billboardInstanceVbo);
    const GLsizei stride = sizeof(BillboardInstance);
    glEnableVertexAttribArray(kPosSize);
    // The offset is 0, so BillboardInstance must begin with the four floats of position and size.
    glVertexAttribPointer(kPosSize, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // A divisor of 1 steps the attribute once per billboard, while the corner keeps stepping once
    // per vertex.
    glVertexAttribDivisor(kPosSize, 1);
    glEnableVertexAttribArray(kBillColor);
    glVertexAttribPointer(kBillColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardInstance, color)));
    glVertexAttribDivisor(kBillColor, 1);
    glEnableVertexAttribArray(kBillRot);
    glVertexAttribPointer(kBillRot, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardInstance, rotation)));
    glVertexAttribDivisor(kBillRot, 1);
    // Unbound so that later attribute calls cannot change the billboard layout by accident.
    glBindVertexArray(0);

    const uint8_t black[4] = {0, 0, 0, 255};
    blackTex = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
    // Goes into blackTex, which MakeTexture has left bound.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, black);

    // Only an offscreen renderer needs an image of its own; the other one draws to the window.
    if (offscreen && !MakeColorTarget(outW, outH, outFbo, outColor)) {
        if (error) *error = "offscreen framebuffer incomplete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL keeps an error flag until it is read, so one check here covers the calls above.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) *error = "GL error during set-up: " + std::to_string(e);
        return false;
    }
    return true;
}

// Needs the context to be current. The flag makes it run once, although a failed start reaches it
// both from Finish and from the destructor.
void Renderer::Impl::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    // The textures have their GL names released while the context is still there to release them
    // in.
    Texture2D::ReleaseAllGL();
    frameTargets.Release();
    shadowCache = {};
    stillScene.Release();
    stillScene = {};
    Program* ps[] = {&shadow, &billboard, &bright, &blur};
    for (Program* p : ps)
        if (p->id) glDeleteProgram(p->id);
    for (Program& p : compositeVariants)
        if (p.id) glDeleteProgram(p.id);
    for (Program& p : litVariants)
        if (p.id) glDeleteProgram(p.id);
    GLuint vaos[] = {emptyVao, billboardVao};
    for (GLuint v : vaos)
        if (v) glDeleteVertexArrays(1, &v);
    GLuint bufs[] = {cornerVbo, instanceVbo, billboardInstanceVbo};
    for (GLuint b : bufs)
        if (b) glDeleteBuffers(1, &b);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (stillFbo) glDeleteFramebuffers(1, &stillFbo);
    if (stillTex) glDeleteTextures(1, &stillTex);
    if (blackTex) glDeleteTextures(1, &blackTex);
    if (outFbo) glDeleteFramebuffers(1, &outFbo);
    if (outColor) glDeleteRenderbuffers(1, &outColor);
    // Mesh buffers made by this renderer are left to the context's end; their owners see a
    // new generation and upload afresh.
    g_generation = 0;
}

// Returns the lit program for these features and builds it on first use. The feature bits are the
// index into litVariants, so their value has to stay below kLitVariantCount.
Program* Renderer::Impl::LitVariant(int features, std::string* error) {
    // Shadows without lighting would compile to the same code, so the bit is dropped and both
    // requests share a slot: 10 (shadows and texture) becomes 8.
    if (!(features & kLitLighting)) features &= ~kLitShadows;
    Program& p = litVariants[features];
    if (p.id) return &p;
    // A variant that failed once is not compiled again, which would cost time and a log line at
    // each draw that asks for it.
    if (litFailed & (uint64_t{1} << features)) return nullptr;
    std::string why;
    p.id = BuildProgram(kLitVS, kLitFS, &why, LitDefines(features).c_str());
    if (!p.id) {
        // The one must be 64 bits wide: features goes up to 63, and shifting an int that far is
        // undefined.
        litFailed |= uint64_t{1} << features;
        Log::Write("Renderer: cannot build the lit shader variant " + std::to_string(features) +
                   ": " + why);
        if (error) *error = why;
        return nullptr;
    }
    // Only a newly built program is left in use. One that comes from the cache is returned without
    // being bound, so the caller has to call glUseProgram itself.
    glUseProgram(p.id);
    glUniform1i(p["uMainTex"], 0);
    glUniform1i(p["uShadowMap"], 1);
    return &p;
}

// Slots 0 to 2 hold no smoothing, FXAA and edge smoothing, and 3 to 5 the same with
// post-processing: FXAA with post is slot 4. Msaa and Off share a slot, because with multisampling
// the image needs no further smoothing in this pass.
Program* Renderer::Impl::CompositeVariant(Antialiasing aa, bool post, std::string* error) {
    const int smoothing = aa == Antialiasing::Fxaa ? 1 : aa == Antialiasing::Edge ? 2 : 0;
    const int i = smoothing + (post ? 3 : 0);
    Program& p = compositeVariants[i];
    if (p.id) return &p;
    if (compositeFailed & (1u << i)) return nullptr;
    const char* const kSmoothing[] = {"", "#define FXAA\n", "#define EDGEAA\n"};
    std::string defines = std::string(kSmoothing[smoothing]) + (post ? "#define POST\n" : "");
    std::string why;
    p.id = BuildProgram(kFullscreenVS, kCompositeFS, &why, defines.c_str());
    if (!p.id) {
        compositeFailed |= 1u << i;
        Log::Write("Renderer: cannot build the composite shader: " + why);
        if (error) *error = why;
        return nullptr;
    }
    glUseProgram(p.id);
    glUniform1i(p["uScene"], 0);
    glUniform1i(p["uBloom"], 1);
    return &p;
}

bool Renderer::Impl::EnsureShadowMaps() {
    // Made when a light first casts shadows: 4 MiB a scene without shadows never needs. Only
    // the shadowed lit variants sample them, and only after a shadow pass.
    if (shadowTex) return true;
    if (shadowMapsFailed) return false;
    if (!MakeDepthMap(shadowSize, shadowTex, shadowFbo) ||
        !MakeDepthMap(shadowSize, stillTex, stillFbo)) {
        Log::Write("Renderer: cannot make the shadow maps; drawing without shadows");
        shadowMapsFailed = true;
        return false;
    }
    shadowSampled = shadowTex;
    return true;
}

// Makes t fit w x h and leaves it alone if it already does, so it costs next to nothing while the
// size stays the same. Any change rebuilds the whole set.
bool Renderer::Impl::EnsureTargets(Targets& t, int w, int h) {
    if (t.width == w && t.height == h && t.msFbo) return true;
    t.Release();
    t.width = w;
    t.height = h;
    // 0 means that there is no separate multisampled colour buffer and msFbo draws into resolveTex
    // itself.
    t.samples = antialiasing == Antialiasing::Msaa ? maxSamples : 0;
    t.resolveTex = MakeTexture(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    t.resolveFbo = FboWithTexture(t.resolveTex);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenRenderbuffers(1, &t.msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
    // With 0 samples this is the same as plain renderbuffer storage, so one call serves both
    // cases. The depth must have the same sample count as the colour, or the framebuffer is
    // incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &t.msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
    if (t.samples > 0) {
        glGenRenderbuffers(1, &t.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
    } else {
        // No multisampling: the scene draws straight into the image the last pass reads.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.resolveTex,
                               0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Bloom is blurry anyway, so a quarter of each side is enough: 1280x720 gives 320x180. The
    // lower bound of 1 keeps images under four pixels from asking for an empty texture.
    t.bloomW = std::max(1, w / 4);
    t.bloomH = std::max(1, h / 4);
    for (int i = 0; i < 2; ++i) {
        t.bloomTex[i] =
            MakeTexture(t.bloomW, t.bloomH, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        t.bloomFbo[i] = FboWithTexture(t.bloomTex[i]);
    }
    if (!ok) {
        Log::Write("Renderer: cannot make a " + std::to_string(w) + "x" + std::to_string(h) +
                   " scene target");
        // Release also clears the stored size, so the next call tries again instead of taking the
        // broken set for a match.
        t.Release();
    }
    return ok;
}

// ---------------------------------------------------------------- frames

void Renderer::MakeCurrent() {
    if (impl_->ownContext) impl_->ownContext->MakeCurrent();
}

// The counters are gathered in work and copied to stats only when the frame is done, so stats()
// shows a whole frame and not one still being drawn.
void Renderer::RenderFrame() {
    MakeCurrent();
    Impl& m = *impl_;
    m.work = {};
    m.RenderTo(m.offscreen ? m.outFbo : 0, m.outW, m.outH, m.frameTargets, g_renderScale);
    m.stats = m.work;
    ++m.framesDrawn;
}

// Sizes below 1 are raised to 1, and an unchanged size returns early without touching GL. For a
// window only the numbers change, as the window system owns that framebuffer; an offscreen
// renderer has to replace its image and tell Screen as well.
void Renderer::SetOutputSize(int width, int height) {
    Impl& m = *impl_;
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == m.outW && height == m.outH) return;
    m.outW = width;
    m.outH = height;
    if (m.offscreen) {
        MakeCurrent();
        if (m.outFbo) glDeleteFramebuffers(1, &m.outFbo);
        if (m.outColor) glDeleteRenderbuffers(1, &m.outColor);
        m.outFbo = m.outColor = 0;
        MakeColorTarget(width, height, m.outFbo, m.outColor);
        Screen::Set(width, height, Screen::dpi());
    }
}

int Renderer::outputWidth() const {
    return impl_->outW;
}
int Renderer::outputHeight() const {
    return impl_->outH;
}
bool Renderer::offscreen() const {
    return impl_->offscreen;
}

// For a window this reads the back buffer, so it has to come after the frame is drawn and before
// the buffers are swapped; after a swap the contents are undefined.
std::vector<uint8_t> Renderer::ReadPixels() {
    MakeCurrent();
    return ReadBack(impl_->offscreen ? impl_->outFbo : 0, impl_->outW, impl_->outH);
}

// Draws the scene once more into a temporary image and returns that, with its real size in width
// and height. On failure the result is empty and both sizes are 0.
std::vector<uint8_t> Renderer::Capture(int scale, int& width, int& height) {
    MakeCurrent();
    Impl& m = *impl_;
    scale = std::clamp(scale, 1, 2);
    GLint maxSize = 4096;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // 1280x720 at scale 2 gives 2560x1440; a side is cut off at the largest renderbuffer the
    // driver allows.
    width = std::min(m.outW * scale, static_cast<int>(maxSize));
    height = std::min(m.outH * scale, static_cast<int>(maxSize));
    GLuint fbo = 0, rb = 0;
    std::vector<uint8_t> px;
    if (MakeColorTarget(width, height, fbo, rb)) {
        // Separate targets, so that a capture of another size does not force frameTargets to be
        // rebuilt for the next frame.
        Targets t;
        // RenderTo counts into work, so the counters are put back afterwards and a capture does
        // not show up in the statistics.
        RenderStats keep = m.work;
        // Captures are for keeping: full resolution whatever the render scale.
        m.RenderTo(fbo, width, height, t, 1.0f);
        m.work = keep;
        px = ReadBack(fbo, width, height);
        t.Release();
    } else {
        width = height = 0;
    }
    // Runs on both paths, as the names exist even when the framebuffer turned out incomplete.
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &rb);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return px;
}

bool Renderer::SaveScreenshot(const std::string& path, int scale, std::string* error) {
    int w = 0, h = 0;
    auto px = Capture(scale, w, h);
    if (px.empty()) {
        if (error) *error = path + ": cannot render the screenshot";
        return false;
    }
    return WritePNG(path, w, h, px.data(), error);
}

// Kept outside the renderer, so it can be set before one exists. RenderFrame reads it afresh each
// time, so a change shows from the next frame on.
void Renderer::SetRenderScale(float s) {
    g_renderScale = std::clamp(s, 0.5f, 1.0f);
}
float Renderer::renderScale() {
    return g_renderScale;
}

// The stable sort keeps overlays of equal order in the order they were added: orders 10, 0, 10 run
// as second, first, third. Later ones draw on top. The id returned is what RemoveOverlay needs; an
// unknown id there removes nothing.
int Renderer::AddOverlay(std::function<void(int, int)> draw, int order) {
    int id = g_nextOverlay++;
    auto& o = OverlayList();
    o.push_back({id, order, std::move(draw)});
    std::stable_sort(o.begin(), o.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}
void Renderer::RemoveOverlay(int id) {
    std::erase_if(OverlayList(), [id](const Overlay& o) { return o.id == id; });
}

void Renderer::Impl::Overlays(GLuint fbo, int w, int h) {
    // A copy, as an overlay may remove itself; kept, so it is made without allocating.
    static std::vector<Overlay> list;
    // Overlays added or removed by a callback take effect at the next call. The copy also keeps
    // what a removed callback has captured alive until then.
    list = OverlayList();
    for (auto& o : list) {
        // Target, viewport and tests are set again for each overlay, as the one before may have
        // changed them.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        if (o.draw) o.draw(w, h);
    }
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}
long long Renderer::framesDrawn() const {
    return impl_->framesDrawn;
}
std::string Renderer::glDescription() const {
    return impl_->description;
}

}  // namespace zem
