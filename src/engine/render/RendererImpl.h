// Internal: the GL renderer's state, shared by Renderer.cpp (set-up, targets, read-back) and
// RenderPasses.cpp (drawing a frame).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/GL.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/Renderer.h"

namespace zem {

class Mesh;

namespace render_detail {

// The GL buffers of one mesh, hung on the mesh. Buffers of a renderer that is gone are not
// deleted (its context went with it).
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    uint64_t generation = 0;
    GLsizei indexCount = 0;
    ~GpuMesh();
};

struct Program {
    // Looked up by name without building a std::string: the passes ask every frame.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    GLuint id = 0;
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations;
    GLint operator[](const char* name);
};

// How the scene's edges are smoothed. Multisampling is the best picture and cheap on a GPU. On
// a software rasteriser 4x multisampling more than doubles the frame (every sample is tested,
// written, cleared and resolved on the CPU), and so does FXAA's nine filtered reads a pixel;
// there the last pass blends each edge pixel with its neighbours across the edge instead
// (five unfiltered reads, about a third of the frame).
enum class Antialiasing { Msaa, Fxaa, Edge, Off };

// The frame's offscreen images at one size: the scene (multisampled, then resolved into
// resolveTex; or drawn into resolveTex directly when samples is 0), bloom.
struct Targets {
    int width = 0, height = 0, samples = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint resolveFbo = 0, resolveTex = 0;
    int bloomW = 0, bloomH = 0;
    GLuint bloomFbo[2] = {0, 0}, bloomTex[2] = {0, 0};
    void Release();
};

uint64_t CurrentGeneration();  // 0 when no renderer is live

}  // namespace render_detail

struct Renderer::Impl {
    std::unique_ptr<render_detail::GLContext> ownContext;
    bool offscreen = false;
    int outW = 0, outH = 0;
    GLuint outFbo = 0, outColor = 0;  // offscreen output
    int systemId = 0;
    int maxSamples = 4;
    uint64_t generation = 0;
    std::string description;
    bool shutDown = false;

    render_detail::Targets frameTargets;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 1024;
    GLuint blackTex = 0;

    render_detail::Program shadow, billboard, bright, blur;
    render_detail::Program compositeVariants[6];  // smoothing (none, FXAA, edge) x post
    unsigned compositeFailed = 0;
    render_detail::Antialiasing antialiasing = render_detail::Antialiasing::Msaa;
    render_detail::Program litVariants[render_detail::kLitVariantCount];
    unsigned litFailed = 0;  // variants that did not build (not tried again)
    GLuint emptyVao = 0, billboardVao = 0, cornerVbo = 0, instanceVbo = 0, billboardInstanceVbo = 0;

    DrawList sceneList, shadowList;  // rebuilt every frame in their own storage

    // What the shadow map holds: the light's matrix and every caster drawn into it (mesh,
    // its version, world matrix). A frame whose casters match draws no shadow pass.
    struct ShadowContent {
        bool valid = false;
        Matrix4x4 lightViewProj;
        std::vector<std::shared_ptr<const Mesh>> meshes;  // kept: no address is reused
        std::vector<uint64_t> versions;
        std::vector<uint32_t> counts;
        std::vector<float> models;
        bool Matches(const Matrix4x4& vp, const DrawList& list) const;
        void Keep(const Matrix4x4& vp, const DrawList& list);
    } shadowContent;
    RenderStats stats;  // of the last RenderFrame
    RenderStats work;   // being counted
    long long framesDrawn = 0;

    bool Init(std::string* error);
    void Shutdown();
    bool EnsureTargets(render_detail::Targets& t, int w, int h);
    // Draws the whole frame into `fbo` (outW x outH or a capture size).
    void RenderTo(GLuint fbo, int w, int h, render_detail::Targets& t, float scale);

    // The lit program with `features` (render_detail::LitFeature), built on first use;
    // nullptr if it cannot be built.
    render_detail::Program* LitVariant(int features, std::string* error = nullptr);
    render_detail::Program* CompositeVariant(render_detail::Antialiasing aa, bool post,
                                             std::string* error = nullptr);

    // RenderPasses.cpp
    render_detail::GpuMesh* Upload(const Mesh& m);
    void ResetState();
    bool ShadowPass(Matrix4x4& shadowMatrix, float& softness, float& strength, float& bias);
    void ScenePass(int w, int h, bool haveShadow, const Matrix4x4& shadowMatrix, float softness,
                   float strength, float bias);
    void DrawMeshBatch(const DrawBatch& b);
    void DrawBillboards(const DrawBatch& b);
    void PostAndComposite(render_detail::Targets& t, GLuint fbo, int w, int h);
    void Overlays(GLuint fbo, int w, int h);
};

}  // namespace zem
