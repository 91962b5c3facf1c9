// Internal: the GL renderer's state, shared by Renderer.cpp (set-up, targets, read-back) and
// RenderPasses.cpp (drawing a frame).
#pragma once

#include <array>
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

class Material;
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
    uint64_t litFailed = 0;  // variants that did not build (not tried again)
    GLuint emptyVao = 0, billboardVao = 0, cornerVbo = 0, instanceVbo = 0, billboardInstanceVbo = 0;

    DrawList sceneList, shadowList;  // rebuilt every frame in their own storage

    // The shadow map in two layers. Casters that stood still when it was last made are drawn
    // once into stillTex; a frame copies that into shadowTex and adds only the casters that
    // move (when none moves the scene reads stillTex as it is). It is made afresh when the
    // light's matrix changes, a still caster moves or goes, or a moving one comes to rest.
    struct StillCaster {
        uint64_t hash;
        const Mesh* mesh;
        uint64_t version;
        float model[16];
    };
    struct ShadowCache {
        bool valid = false;
        Matrix4x4 lightViewProj;
        std::vector<StillCaster> still;                 // sorted by hash
        std::vector<uint32_t> seen;                     // the frame each still caster was seen
        std::vector<std::shared_ptr<const Mesh>> keep;  // their meshes: no address is reused
        std::vector<uint64_t> lastFrame, thisFrame;     // every caster's hash, sorted
        std::vector<uint64_t> order;                    // this frame's hashes in list order
        std::vector<DrawBatch> moving, stillBatches;    // storage kept between frames
        uint32_t frame = 0;
        int Find(uint64_t hash, const Mesh* mesh, uint64_t version, const float* model) const;
    } shadowCache;
    GLuint stillFbo = 0, stillTex = 0;
    bool shadowMapsFailed = false;
    bool shadowFit = false;  // the sphere the shadow map covers
    Vector3 shadowCenter;
    float shadowRadius = 0;
    GLuint shadowSampled = 0;  // the map the scene reads this frame

    // The still part of the first camera's view, kept between frames where shading a pixel is
    // the frame's main cost (no multisampling: a software rasteriser). Opaque instances that
    // do not read the shadow map and did not change since the last frame are drawn once into
    // the still image (colour and depth); while the view, the light, the fog and every one of
    // them stay as they were, a frame copies that image into the scene target and draws only
    // the rest on top. It is made afresh when one of them changes or goes, or one that moved
    // comes to rest; a view that changes (the camera flying) is drawn as a whole every frame.
    struct StillInstance {
        uint64_t hash;
        const Mesh* mesh;
        uint64_t meshVersion;
        const Material* material;
        InstanceData data;
        bool Same(const StillInstance& o) const;
    };
    static constexpr int kViewKeySize = 48;
    struct StillScene {
        bool valid = false;
        std::array<float, kViewKeySize> view{}, lastView{};  // made for / seen last frame
        std::vector<StillInstance> still;                    // sorted by hash
        std::vector<uint32_t> seen;  // the frame each still instance was seen
        std::vector<std::shared_ptr<const Mesh>> keepMeshes;  // no address is reused
        std::vector<std::shared_ptr<const Material>> keepMaterials;
        std::vector<uint64_t> lastFrame, thisFrame;  // every cacheable instance's hash, sorted
        std::vector<StillInstance> order;  // this frame's, in list order (hash 0: not cacheable)
        std::vector<DrawBatch> batches;    // storage kept between frames
        uint32_t frame = 0;
        int width = 0, height = 0;
        GLuint fbo = 0, color = 0, depth = 0;
        int Find(const StillInstance& s) const;
        void Release();
    } stillScene;
    bool stillSceneEnabled = true;
    RenderStats stats;  // of the last RenderFrame
    RenderStats work;   // being counted
    long long framesDrawn = 0;

    bool Init(std::string* error);
    void Shutdown();
    bool EnsureTargets(render_detail::Targets& t, int w, int h);
    bool EnsureShadowMaps();  // false if they cannot be made (then no shadows)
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
    void DrawShadowCasters(std::vector<DrawBatch>& batches, size_t count);
    bool ShadowPass(Matrix4x4& shadowMatrix, float& softness, float& strength, float& bias);
    void ScenePass(const render_detail::Targets& t, bool haveShadow, const Matrix4x4& shadowMatrix,
                   float softness, float strength, float bias);
    // Draws the first camera's opaque list through the still image (see StillScene); false
    // when this frame draws it as a whole instead.
    template <class DrawBatchFn>
    bool DrawOpaqueOverStillScene(const DrawList& list, const render_detail::Targets& t,
                                  const std::array<float, kViewKeySize>& view, bool haveShadow,
                                  Color clearColor, DrawBatchFn&& draw);
    void DrawMeshBatch(const DrawBatch& b);
    void DrawBillboards(const DrawBatch& b);
    void PostAndComposite(render_detail::Targets& t, GLuint fbo, int w, int h);
    void Overlays(GLuint fbo, int w, int h);
};

}  // namespace zem
