// What one view draws, worked out without GL: culling by layer mask and frustum, grouping
// into instanced batches, back-to-front order of the blended ones. The GL renderer draws a
// DrawList as it stands; tests and benchmarks inspect it headless.
//
// Batches are keyed by mesh and the material's render state (blend mode, lighting, vertex
// colours, texture, sidedness, shadow receiving); colour and emission travel per instance,
// so objects with their own material copies of different colours still share one draw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace zem {

class Camera;
class Mesh;
class Texture2D;

struct InstanceData {
    float model[16];  // column-major object -> world
    Color color;
    Color emission;
};

struct BillboardInstance {
    Vector3 position;  // world
    float size;
    Color color;
    float rotation;  // radians, about the view axis
};

struct BatchKey {
    const Mesh* mesh = nullptr;
    const Texture2D* texture = nullptr;
    RenderMode mode = RenderMode::Opaque;
    bool lit = true, vertexColors = true, doubleSided = false, receiveShadows = true;
    bool billboards = false;
    bool operator==(const BatchKey&) const = default;
};

struct DrawBatch {
    BatchKey key;
    std::shared_ptr<const Mesh> mesh;  // kept alive until drawn (line ribbons are per view)
    std::shared_ptr<const Material> material;
    std::vector<InstanceData> instances;        // mesh batches
    std::vector<float> instanceDepth;           // view depth of each instance (opaque)
    std::vector<BillboardInstance> billboards;  // particle billboards
    float depth = 0;                            // view depth of the nearest/last item added
    int sortingOrder = 0;
    bool transparent() const { return key.mode != RenderMode::Opaque; }
};

struct View {
    Vector3 position;
    Vector3 forward{0, 0, 1};
    Vector3 up{0, 1, 0};
    Matrix4x4 viewProjection;  // GL clip space, for frustum culling
    uint32_t cullingMask = 0xFFFFFFFFu;
    bool frustumCull = true;
    static View FromCamera(const Camera& cam);
};

struct DrawList {
    std::vector<DrawBatch> opaque;       // in enabling order; instances nearest first
    std::vector<DrawBatch> transparent;  // back to front
    int visibleRenderers = 0;
    long long triangles = 0;
    int drawCallCount() const { return static_cast<int>(opaque.size() + transparent.size()); }

    // Empties the list but keeps the storage of its batches for the next build, so a list
    // rebuilt every frame allocates nothing once it has seen the frame's largest scene.
    void Reset();
    DrawBatch TakeBatch();
    std::vector<BillboardInstance> TakeBillboards();

  private:
    friend class DrawListBuilder;
    std::vector<DrawBatch> spare_;
    std::vector<std::vector<BillboardInstance>> spareBillboards_;
    std::vector<std::pair<BatchKey, size_t>> opaqueIndex_;
};

// Everything `view` sees, from the enabled renderers.
DrawList BuildDrawList(const View& view);
// The same into `out` (Reset first), reusing its storage.
void BuildDrawList(const View& view, DrawList& out);
// Shadow casters (opaque meshes with castShadows), batched by mesh; no frustum culling.
DrawList BuildShadowCasterList(uint32_t cullingMask = 0xFFFFFFFFu);
void BuildShadowCasterList(uint32_t cullingMask, DrawList& out);
// World bounds of the shadow casters within `maxDistance` of `around`; false if none.
bool ShadowCasterBounds(Vector3 around, float maxDistance, Bounds& out);

// Adds one instance to a list being built (renderers call these from CollectDraws).
class DrawListBuilder {
  public:
    DrawListBuilder(const View& view, DrawList& out, bool shadowPass)
        : view_(view), out_(out), shadow_(shadowPass) {}
    const View& view() const { return view_; }
    bool shadowPass() const { return shadow_; }
    void AddMesh(const std::shared_ptr<const Mesh>& mesh,
                 const std::shared_ptr<const Material>& mat, const Matrix4x4& model, Color tint,
                 bool receiveShadows, int sortingOrder, Vector3 sortCenter);
    void AddBillboards(const std::shared_ptr<const Material>& mat,
                       std::vector<BillboardInstance>&& items, int sortingOrder,
                       Vector3 sortCenter);
    // An empty list to fill for AddBillboards, with storage of an earlier frame.
    std::vector<BillboardInstance> TakeBillboards() { return out_.TakeBillboards(); }
    void Finish();

  private:
    const View& view_;
    DrawList& out_;
    bool shadow_;
};

// Bounds helpers shared by renderers.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);
bool BoundsInFrustum(const Bounds& b, const Matrix4x4& viewProjection);

}  // namespace zem
