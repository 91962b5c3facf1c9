// Drawing one frame: shadow map, every camera's view into the multisampled scene target,
// resolve, bloom and grading, then the overlays on top.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/Texture.h"

namespace zem {
using namespace render_detail;

namespace {
// One interleaved vertex of 12 floats, 48 bytes: pos at 0, normal at 12, color at 24, uv at 40.
// Upload describes this layout to OpenGL through offsetof, and a new field needs an attribute
// there too.
struct Vertex {
    float pos[3], normal[3], color[4], uv[2];
};

// GL_FALSE means no transposing, so m.m must hold the matrix column by column.
void SetMat(GLint loc, const Matrix4x4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}

// Returns a reference to one shared vector that the next call refills, so a caller must not keep
// it across calls. Sorting happens in this list, not in the camera registry.
const std::vector<Camera*>& CamerasByDepth() {
    static std::vector<Camera*> cams;  // reused: no allocation in a steady frame
    cams = Camera::allCameras();
    // Few cameras: an insertion sort keeps equal depths in enabling order without a buffer.
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j)
            std::swap(cams[j], cams[j - 1]);
    return cams;
}

// A caster's identity in the shadow map: its mesh (and the mesh's version) and world matrix.
uint64_t CasterHash(const Mesh* mesh, uint64_t version, const float* model) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(mesh);
    // Folds in one value at a time. The running hash takes part in each step, so the same numbers
    // in another order give another result.
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    mix(version);
    // Works on the bits of the floats, as Find does with memcmp: a matrix counts as unchanged only
    // if it is identical to the last bit. The 16 floats go in as 8 pairs.
    uint32_t bits[16];
    std::memcpy(bits, model, sizeof bits);
    for (int i = 0; i < 16; i += 2) mix((static_cast<uint64_t>(bits[i]) << 32) | bits[i + 1]);
    return h ^ (h >> 33);
}

// Slot `i` of `batches`, made a batch of `like`'s mesh with no instances (storage kept).
DrawBatch& BatchLike(std::vector<DrawBatch>& batches, size_t i, const DrawBatch& like) {
    // i may be at most batches.size(), so slots are taken in order from 0. Adding a slot can move
    // the vector's storage, so a pointer to an earlier slot must not be used after asking for a
    // new one.
    if (i == batches.size()) batches.emplace_back();
    DrawBatch& b = batches[i];
    b.key = like.key;
    b.mesh = like.mesh;
    b.material = like.material;
    b.instances.clear();
    return b;
}
}  // namespace

// Brings the mesh's GPU copy up to date and returns it. The buffers are made anew when the
// generation differs, and the contents are sent again when the mesh's version differs. An
// unchanged mesh costs two comparisons. It may change the bound vertex array and buffers.
GpuMesh* Renderer::Impl::Upload(const Mesh& mesh) {
    auto& slot = mesh.gpuData();
    auto* g = static_cast<GpuMesh*>(slot.get());
    if (!g || g->generation != generation) {
        auto fresh = std::make_shared<GpuMesh>();
        g = fresh.get();
        g->generation = generation;
        glGenVertexArrays(1, &g->vao);
        glGenBuffers(1, &g->vbo);
        glGenBuffers(1, &g->ibo);
        // The vertex array records the attribute setup and the index buffer binding that follow,
        // so drawing later needs only the vertex array bound.
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, pos)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(kUV);
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        // Enables the per-instance attributes, whose locations must be consecutive from kModel0 to
        // kInstEmission. Divisor 1 advances them once per instance. Their pointers are set in
        // DrawMeshBatch, as they refer to the instance buffer.
        for (GLuint a = kModel0; a <= kInstEmission; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // The mesh now owns the GPU data; g still points to the same object.
        slot = std::move(fresh);
    }
    if (g->version != mesh.version()) {
        const auto& p = mesh.vertices();
        const auto& n = mesh.normals();
        const auto& c = mesh.colors();
        const auto& t = mesh.uv();
        // Kept between uploads (the renderer runs on one thread): a mesh rewritten every frame,
        // as the water is, allocates nothing here.
        static std::vector<Vertex> v;
        v.resize(p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            Vertex& x = v[i];
            // Starts from an upward normal, white and uv 0, so a mesh whose normals, colours or
            // uvs are missing or shorter than its positions still gets complete vertices.
            x = {{p[i].x, p[i].y, p[i].z}, {0, 1, 0}, {1, 1, 1, 1}, {0, 0}};
            if (i < n.size()) x.normal[0] = n[i].x, x.normal[1] = n[i].y, x.normal[2] = n[i].z;
            if (i < c.size())
                x.color[0] = c[i].r, x.color[1] = c[i].g, x.color[2] = c[i].b, x.color[3] = c[i].a;
            if (i < t.size()) x.uv[0] = t[i].x, x.uv[1] = t[i].y;
        }
        // Must come before the index buffer is bound below: that binding belongs to the current
        // vertex array and would otherwise change another mesh's.
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                     GL_STATIC_DRAW);
        const auto& idx = mesh.triangles();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        // An empty mesh ends with 0 here, and DrawMeshBatch then skips it.
        g->indexCount = static_cast<GLsizei>(idx.size());
        g->version = mesh.version();
    }
    return g;
}

// Puts the state the passes rely on back to a known start. It has to run before a glClear as well,
// because clearing obeys the scissor test and the colour and depth masks.
void Renderer::Impl::ResetState() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes are wound clockwise seen from the front; the z flip keeps that on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

// Draws all instances of a batch in one call. The program, uniforms and material state must
// already be set by the caller, since only geometry is bound here.
void Renderer::Impl::DrawMeshBatch(const DrawBatch& b) {
    if (!b.mesh || b.instances.empty()) return;
    // Upload comes first because it may bind another vertex array and buffer; the bindings below
    // must be the last ones before the attribute pointers.
    GpuMesh* g = Upload(*b.mesh);
    if (g->indexCount == 0) return;
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Giving the buffer new storage for each batch lets the driver keep the old contents for draws
    // still in flight, instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(b.instances.size() * sizeof(InstanceData)),
                 b.instances.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(InstanceData);
    // A matrix attribute takes four vec4 slots, here at bytes 0, 16, 32 and 48, so model must stay
    // the first member of InstanceData. Each pointer call also records the buffer bound at that
    // moment, which must be instanceVbo.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(i * 16)));
    glVertexAttribPointer(kInstColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(InstanceData, color)));
    glVertexAttribPointer(kInstEmission, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(InstanceData, emission)));
    GLsizei n = static_cast<GLsizei>(b.instances.size());
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, n);
    ++work.drawCalls;
    // A mesh with 36 indices drawn 10 times counts 12 * 10 = 120 triangles.
    work.triangles += static_cast<long long>(g->indexCount / 3) * n;
}

void Renderer::Impl::DrawBillboards(const DrawBatch& b) {
    if (b.billboards.empty()) return;
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardInstanceVbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(b.billboards.size() * sizeof(BillboardInstance)),
                 b.billboards.data(), GL_STREAM_DRAW);
    GLsizei n = static_cast<GLsizei>(b.billboards.size());
    // Four vertices as a strip make one quad of two triangles per particle, hence 2 * n in the
    // count.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, n);
    ++work.drawCalls;
    work.triangles += 2LL * n;
}

// Renders the shadow map and fills in the values ScenePass needs to sample it; false means no
// shadows this frame. Casters that stand still are kept in a map of their own across frames.
// Moving ones are drawn over a copy of it, and shadowSampled names the texture to read.
bool Renderer::Impl::ShadowPass(Matrix4x4& shadowMatrix, float& softness, float& strength,
                                float& bias) {
    Light* light = Light::main();
    if (!light || light->shadows == LightShadows::None || light->shadowStrength <= 0) return false;
    if (!EnsureShadowMaps()) return false;
    Camera* cam = Camera::main();
    Vector3 around = cam ? cam->transform().position() : Vector3::zero();
    Bounds casters;
    if (!ShadowCasterBounds(around, RenderSettings::shadowDistance, casters)) return false;
    // The map covers a sphere round the casters, a little larger than they need: while they
    // stay inside it (a block that bobs or breathes) the light's matrix, and with it the map
    // of the casters that stand still, stays the same.
    float radius = std::max(0.5f, casters.extents.magnitude());
    // Casters of radius 10 get a sphere of 10.3. It is fitted again once they drift more than 0.3
    // from its centre, or once they shrink below about 9.36, when 10.3 exceeds 1.1 times their
    // radius and map resolution would be wasted.
    if (!shadowFit || (casters.center - shadowCenter).magnitude() + radius > shadowRadius ||
        shadowRadius > radius * 1.1f) {
        shadowFit = true;
        shadowCenter = casters.center;
        shadowRadius = radius * 1.03f;
    }
    radius = shadowRadius;
    Quaternion rot = light->transform().rotation();
    Vector3 dir = (rot * Vector3::forward()).normalized();
    // The eye stands one unit outside the sphere, which therefore spans depths 1 to 2 * radius +
    // 1, inside the near and far planes of 0.05 and 2 * radius + 2.
    Vector3 eye = shadowCenter - dir * (radius + 1.0f);
    // Scaling z by -1 turns the engine's forward +z into the -z that OpenGL looks along.
    Matrix4x4 view =
        Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(eye, rot, Vector3::one()).inverse();
    Matrix4x4 proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.05f, 2 * radius + 2);
    Matrix4x4 lightVP = proj * view;
    // Maps clip coordinates from -1..1 to the 0..1 range of texture coordinates and depth: -1
    // gives -0.5 + 0.5 = 0, and 1 gives 1.
    Matrix4x4 toTexture =
        Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    shadowMatrix = toTexture * lightVP;
    // The blur is given for a 2048 map; in texels of this one it keeps its width on the ground.
    softness = (light->shadows == LightShadows::Soft ? 2.2f : 0.7f) * 2048.0f /
               static_cast<float>(shadowSize);
    strength = Mathf::Clamp01(light->shadowStrength);
    // Offset along the normal of about one shadow texel, plus the light's own bias.
    bias = light->shadowBias + 2.0f * radius / static_cast<float>(shadowSize);

    DrawList& list = shadowList;
    BuildShadowCasterList(0xFFFFFFFFu, list);
    ShadowCache& c = shadowCache;
    // The frame number serves as a stamp in c.seen, so the marks need no clearing between frames.
    ++c.frame;
    // Compared bit by bit: depths in the still map are only usable with exactly the matrix they
    // were drawn with.
    const bool sameLight =
        c.valid && std::memcmp(lightVP.m, c.lightViewProj.m, sizeof lightVP.m) == 0;
    // Each caster is still (in the still map), or moves this frame.
    c.order.clear();
    // A caster that moved, changed or left makes seen fall short of the number of still casters.
    // One outside the still map whose hash was also there last frame has come to rest. Either
    // case, like a new light matrix, leads to a rebuild below.
    size_t moving = 0, seen = 0;
    bool cameToRest = false;
    for (const DrawBatch& b : list.opaque) {
        const Mesh* mesh = b.mesh.get();
        const uint64_t version = mesh ? mesh->version() : 0;
        DrawBatch* into = nullptr;
        for (const InstanceData& d : b.instances) {
            const uint64_t h = CasterHash(mesh, version, d.model);
            c.order.push_back(h);
            const int i = sameLight ? c.Find(h, mesh, version, d.model) : -1;
            if (i >= 0) {
                // The stamp makes a still entry count once even if two instances find it.
                if (c.seen[static_cast<size_t>(i)] != c.frame) ++seen;
                c.seen[static_cast<size_t>(i)] = c.frame;
                continue;
            }
            if (std::binary_search(c.lastFrame.begin(), c.lastFrame.end(), h)) cameToRest = true;
            if (!into) into = &BatchLike(c.moving, moving++, b);
            into->instances.push_back(d);
        }
    }
    // c.order keeps list order for the second walk below, while this sorted copy is what the next
    // frame searches with binary_search.
    c.thisFrame.assign(c.order.begin(), c.order.end());
    std::sort(c.thisFrame.begin(), c.thisFrame.end());

    glViewport(0, 0, shadowSize, shadowSize);
    ResetState();
    glDisable(GL_CULL_FACE);  // open meshes (quads, planes) cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, so that surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadow.id);
    SetMat(shadow["uLightViewProj"], lightVP);
    // A caster appearing in frame 1 is drawn as moving. In frame 2 its hash is in lastFrame, so it
    // joins the still map. From frame 3 on, nothing is redrawn as long as it stays put.
    if (!sameLight || seen != c.still.size() || cameToRest) {
        // Afresh: what did not move since the last frame is still, the rest moves.
        c.still.clear();
        c.keep.clear();
        // Drops the split made by the first walk; BatchLike empties the slots as they are reused.
        moving = 0;
        size_t stillCount = 0, k = 0;
        for (const DrawBatch& b : list.opaque) {
            const Mesh* mesh = b.mesh.get();
            const uint64_t version = mesh ? mesh->version() : 0;
            DrawBatch *intoStill = nullptr, *intoMoving = nullptr;
            for (const InstanceData& d : b.instances) {
                // k steps through c.order in the same batch and instance order in which the first
                // walk filled it, so both walks must loop alike.
                const uint64_t h = c.order[k++];
                if (std::binary_search(c.lastFrame.begin(), c.lastFrame.end(), h)) {
                    if (!intoStill) {
                        intoStill = &BatchLike(c.stillBatches, stillCount++, b);
                        // The still list compares meshes by address. Holding a reference stops a
                        // mesh from being freed and its address from being reused by another one
                        // while the entry exists.
                        c.keep.push_back(b.mesh);
                    }
                    intoStill->instances.push_back(d);
                    StillCaster s{h, mesh, version, {}};
                    std::memcpy(s.model, d.model, sizeof s.model);
                    c.still.push_back(s);
                } else {
                    if (!intoMoving) intoMoving = &BatchLike(c.moving, moving++, b);
                    intoMoving->instances.push_back(d);
                }
            }
        }
        // Find searches by hash with lower_bound and depends on this order.
        std::sort(c.still.begin(), c.still.end(),
                  [](const StillCaster& a, const StillCaster& b) { return a.hash < b.hash; });
        c.seen.assign(c.still.size(), c.frame);
        c.valid = true;
        c.lightViewProj = lightVP;
        glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawShadowCasters(c.stillBatches, stillCount);
    }
    // Runs after both walks, which still need the old list, and reuses the storage of both
    // vectors.
    std::swap(c.lastFrame, c.thisFrame);
    if (moving == 0) {
        // With nothing moving the still map is sampled directly, which saves the copy and all
        // caster draws.
        shadowSampled = stillTex;
    } else {
        // Moving casters go onto a copy, so the still map stays free of them for later frames.
        // Depth can be blitted only with GL_NEAREST.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
        glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        DrawShadowCasters(c.moving, moving);
        shadowSampled = shadowTex;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

// Draws the first count slots; slots beyond that are left over from earlier frames. Program,
// matrix and target framebuffer must be set already.
void Renderer::Impl::DrawShadowCasters(std::vector<DrawBatch>& batches, size_t count) {
    const int before = work.drawCalls;
    for (size_t i = 0; i < count; ++i) {
        DrawMeshBatch(batches[i]);
        work.shadowCastersDrawn += static_cast<int>(batches[i].instances.size());
        batches[i].mesh.reset();  // the slot keeps its storage, not the mesh
        batches[i].material.reset();
    }
    work.shadowDrawCalls += work.drawCalls - before;
}

// Returns the index of the matching still caster, or -1. Different casters can share a hash, so
// entries with an equal hash are compared in full before one counts as found.
int Renderer::Impl::ShadowCache::Find(uint64_t hash, const Mesh* mesh, uint64_t version,
                                      const float* model) const {
    auto it = std::lower_bound(still.begin(), still.end(), hash,
                               [](const StillCaster& s, uint64_t h) { return s.hash < h; });
    for (; it != still.end() && it->hash == hash; ++it)
        if (it->mesh == mesh && it->version == version &&
            std::memcmp(it->model, model, sizeof it->model) == 0)
            return static_cast<int>(it - still.begin());
    return -1;
}

namespace {
// Like CasterHash, but covering all that decides an opaque instance's look: the whole instance
// data, the material and its flags. The flags are included because they can change while the
// material's address stays the same; lit with vertexColors alone gives 1 + 4 = 5.
uint64_t InstanceHash(const Mesh* mesh, uint64_t version, const Material* material,
                      const InstanceData& d) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(mesh);
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    mix(version);
    mix(reinterpret_cast<uintptr_t>(material));
    if (material)
        mix(uint64_t{material->lit} | uint64_t{material->fog} << 1 |
            uint64_t{material->vertexColors} << 2 | uint64_t{material->doubleSided} << 3);
    // The copy below goes word by word, so the size must leave no remainder.
    static_assert(sizeof(InstanceData) % 8 == 0);
    uint64_t words[sizeof(InstanceData) / 8];
    std::memcpy(words, &d, sizeof words);
    for (uint64_t w : words) mix(w);
    h ^= h >> 33;
    return h ? h : 1;  // 0 marks what is not cached
}

// Whether an opaque batch's pixels depend only on what the still image's key and the
// instance hash hold: not on the shadow map (it changes whenever a caster moves) and not on a
// texture (its pixels may be rewritten in place).
bool Cacheable(const DrawBatch& b, bool haveShadow) {
    // Lit batches that receive shadows become cacheable when there is no shadow map. haveShadow is
    // part of the view key, so switching it discards an image made under the other rule.
    const Material* m = b.material.get();
    return m && !b.key.billboards && !m->mainTexture &&
           !(m->lit && haveShadow && b.key.receiveShadows);
}
}  // namespace

// The full comparison behind the hash. The material flags are not compared themselves; they enter
// through the hash.
bool Renderer::Impl::StillInstance::Same(const StillInstance& o) const {
    return hash == o.hash && mesh == o.mesh && meshVersion == o.meshVersion &&
           material == o.material && std::memcmp(&data, &o.data, sizeof data) == 0;
}

// The same search as ShadowCache::Find: entries must be sorted by hash, and equal hashes are
// settled by Same.
int Renderer::Impl::StillScene::Find(const StillInstance& s) const {
    auto it = std::lower_bound(still.begin(), still.end(), s.hash,
                               [](const StillInstance& a, uint64_t h) { return a.hash < h; });
    for (; it != still.end() && it->hash == s.hash; ++it)
        if (it->Same(s)) return static_cast<int>(it - still.begin());
    return -1;
}

// May be called repeatedly, as ids of 0 are skipped. Clearing valid makes sure a deleted image is
// not drawn from.
void Renderer::Impl::StillScene::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
    valid = false;
}

// Draws the opaque list by copying a stored image of the instances that stand still and drawing
// the rest over it. On true everything opaque is in t.msFbo. On false nothing was drawn there and
// t.msFbo is bound, so the caller must draw the whole list itself.
template <class DrawBatchFn>
bool Renderer::Impl::DrawOpaqueOverStillScene(const DrawList& list, const Targets& t,
                                              const std::array<float, kViewKeySize>& view,
                                              bool haveShadow, Color clearColor,
                                              DrawBatchFn&& draw) {
    StillScene& c = stillScene;
    ++c.frame;
    // lastView is the view of the previous frame, c.view the one the image was made for. A camera
    // that stops in frame 5 still differs from frame 4 and is drawn whole; frame 6 builds the
    // image and frame 7 can reuse it.
    const bool sameView = view == c.lastView;
    c.lastView = view;
    // This frame's instances, in list order; those that could be cached get a hash.
    c.order.clear();
    c.thisFrame.clear();
    for (const DrawBatch& b : list.opaque) {
        const bool cacheable = Cacheable(b, haveShadow);
        const Mesh* mesh = b.mesh.get();
        const uint64_t version = mesh ? mesh->version() : 0;
        for (const InstanceData& d : b.instances) {
            // A hash of 0 marks an instance that is drawn afresh whenever this path is used. It
            // still goes into c.order so that later walks stay in step with the list.
            StillInstance s{0, mesh, version, b.material.get(), d};
            if (cacheable) {
                s.hash = InstanceHash(mesh, version, s.material, d);
                c.thisFrame.push_back(s.hash);
            }
            c.order.push_back(s);
        }
    }
    std::sort(c.thisFrame.begin(), c.thisFrame.end());
    auto stillSinceLastFrame = [&](const StillInstance& s) {
        return s.hash && std::binary_search(c.lastFrame.begin(), c.lastFrame.end(), s.hash);
    };
    // Each way out goes through here, so that the next frame compares with this one and not with
    // an older list.
    auto finish = [&](bool drawn) {
        std::swap(c.lastFrame, c.thisFrame);
        return drawn;
    };
    if (!sameView) {  // the camera moves (or the light, the fog): nothing stands still
        c.valid = false;
        return finish(false);
    }

    // Still valid: the same view, every still instance seen unchanged, none come to rest.
    bool fresh = c.valid && view == c.view;
    // Counts still entries found again, each once through the frame stamp. If one moved, changed
    // or left, the count falls short and the image must be rebuilt, as it would show the instance
    // at its old place.
    size_t seen = 0;
    if (fresh) {
        for (const StillInstance& s : c.order) {
            if (!s.hash) continue;
            const int i = c.Find(s);
            if (i >= 0) {
                if (c.seen[static_cast<size_t>(i)] != c.frame) ++seen;
                c.seen[static_cast<size_t>(i)] = c.frame;
            } else if (stillSinceLastFrame(s)) {
                fresh = false;  // came to rest: it joins the still image
                break;
            }
        }
        fresh = fresh && seen == c.still.size();
    }

    if (!fresh) {
        // Afresh, from what did not change since the last frame.
        c.still.clear();
        // StillInstance holds plain pointers. These references keep the meshes and materials
        // alive, so that an address in the image's list cannot come to mean a different object.
        c.keepMeshes.clear();
        c.keepMaterials.clear();
        size_t count = 0, k = 0;
        for (const DrawBatch& b : list.opaque) {
            DrawBatch* into = nullptr;
            for (size_t j = 0; j < b.instances.size(); ++j) {
                // Advances for instances that are skipped too, otherwise c.order and the list
                // would drift apart.
                const StillInstance& s = c.order[k++];
                if (!stillSinceLastFrame(s)) continue;
                if (!into) {
                    into = &BatchLike(c.batches, count++, b);
                    c.keepMeshes.push_back(b.mesh);
                    c.keepMaterials.push_back(b.material);
                }
                into->instances.push_back(b.instances[j]);
                c.still.push_back(s);
            }
        }
        // An image without instances would save nothing, so the caller draws the list directly.
        if (c.still.empty()) {
            c.valid = false;
            return finish(false);
        }
        // Find needs this order, and it brings equal hashes together for the removal of duplicates
        // below.
        std::sort(c.still.begin(), c.still.end(),
                  [](const StillInstance& a, const StillInstance& b) { return a.hash < b.hash; });
        // Two identical instances are one in the image: counted once.
        c.still.erase(
            std::unique(c.still.begin(), c.still.end(),
                        [](const StillInstance& a, const StillInstance& b) { return a.Same(b); }),
            c.still.end());
        c.seen.assign(c.still.size(), c.frame);
        // The image must have the size of the scene target, because it is copied pixel for pixel.
        // It is remade only when that size changes or none exists.
        if (c.width != t.width || c.height != t.height || !c.fbo) {
            c.Release();
            glGenRenderbuffers(1, &c.color);
            glBindRenderbuffer(GL_RENDERBUFFER, c.color);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, t.width, t.height);
            glGenRenderbuffers(1, &c.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, c.depth);
            // OpenGL refuses a depth blit between different formats, so this format has to stay
            // the same as the depth format of t.msFbo.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
            glGenFramebuffers(1, &c.fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      c.color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      c.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Write("Renderer: cannot make the still scene image; views are drawn whole");
                c.Release();
                // Turned off for good here, so the failed creation is not tried again each frame.
                // The scene target is bound again because the caller goes on drawing into it.
                stillSceneEnabled = false;
                glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
                return finish(false);
            }
            c.width = t.width;
            c.height = t.height;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
        // The copy replaces the whole target, including what the camera cleared, so the image must
        // start from the same colour.
        glClearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (size_t i = 0; i < count; ++i) {
            draw(c.batches[i]);
            c.batches[i].mesh.reset();  // the slot keeps its storage, not the mesh
            c.batches[i].material.reset();
        }
        c.valid = true;
        c.view = view;
    }

    // The still image, then what is not in it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, c.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.msFbo);
    // Depth is copied along with colour, so that instances drawn afterwards are hidden correctly
    // behind the still ones.
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
    // The slots used for the still image have been drawn by now and can be filled again from 0.
    size_t count = 0, k = 0;
    for (const DrawBatch& b : list.opaque) {
        DrawBatch* into = nullptr;
        for (size_t j = 0; j < b.instances.size(); ++j) {
            const StillInstance& s = c.order[k++];
            // Uses the same lookup that decided what is in the image, so an instance is either
            // there or drawn here, not both.
            if (s.hash && c.Find(s) >= 0) {
                ++work.stillInstances;
                continue;
            }
            if (!into) into = &BatchLike(c.batches, count++, b);
            into->instances.push_back(b.instances[j]);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        draw(c.batches[i]);
        c.batches[i].mesh.reset();
        c.batches[i].material.reset();
    }
    return finish(true);
}

// Draws the cameras in depth order into the bound target, opaque batches first and then
// transparent ones. Lighting and fog values are read once and shared by all views; camera values
// are set per view.
void Renderer::Impl::ScenePass(const Targets& t, bool haveShadow, const Matrix4x4& shadowMatrix,
                               float softness, float strength, float bias) {
    const int w = t.width, h = t.height;
    ResetState();
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Light* light = Light::main();
    // Without a light the direction points up and the colour is black, so shading is left with the
    // ambient part.
    Vector3 toLight = light ? (-light->direction()).normalized() : Vector3{0, 1, 0};
    Color lc = light ? light->color * light->intensity : Color::black();
    Color amb = RenderSettings::ambientLight;
    // 0 means no fog; otherwise it is the mode's enum value plus one, for the billboard shader.
    int fogMode = !RenderSettings::fog ? 0 : 1 + static_cast<int>(RenderSettings::fogMode);
    Color fc = RenderSettings::fogColor;
    // The fog's kind is built into the lit variant; linear fog as one multiply-add a pixel:
    // (end - d) / (end - start) = d * scale + offset.
    const int fogFeatures =
        kLitFog | (RenderSettings::fogMode == FogMode::Exponential          ? kLitFogExp
                   : RenderSettings::fogMode == FogMode::ExponentialSquared ? kLitFogExp2
                                                                            : 0);
    const float fogRange =
        std::max(1e-4f, RenderSettings::fogEndDistance - RenderSettings::fogStartDistance);
    // With fog from 20 to 120 the scale is -0.01 and the offset 1.2: the result is 1 at distance
    // 20, 0.5 at 70 and 0 at 120. The lower limit on the range avoids dividing by 0 when start and
    // end coincide.
    const float fogLinearScale = -1.0f / fogRange;
    const float fogLinearOffset = RenderSettings::fogEndDistance / fogRange;

    // The shadow map stays on unit 1 for the whole pass. Unit 0 is made active again for the
    // materials' textures.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowSampled);
    glActiveTexture(GL_TEXTURE0);

    bool firstCamera = true;
    for (Camera* cam : CamerasByDepth()) {
        Color cleared = Color::black();  // what the camera's image starts from
        if (cam->clearFlags == CameraClearFlags::SolidColor) {
            cleared = cam->backgroundColor;
            Color bg = cam->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == CameraClearFlags::Depth) {
            // Clearing depth alone keeps the picture of earlier cameras and lets this one draw on
            // top of it. Other flags clear nothing.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        View view = View::FromCamera(*cam);
        DrawList& list = sceneList;
        BuildDrawList(view, list);
        work.batches += list.drawCallCount();
        work.visibleRenderers += list.visibleRenderers;
        Matrix4x4 vp = view.viewProjection;
        Vector3 eye = view.position;

        // Uniforms belong to the program and survive switching to others, so setting them once per
        // view serves all billboard batches.
        glUseProgram(billboard.id);
        SetMat(billboard["uViewProj"], vp);
        Vector3 right = cam->transform().right(), up = cam->transform().up();
        glUniform3f(billboard["uCamRight"], right.x, right.y, right.z);
        glUniform3f(billboard["uCamUp"], up.x, up.y, up.z);
        glUniform3f(billboard["uCameraPos"], eye.x, eye.y, eye.z);
        glUniform1i(billboard["uFogMode"], fogMode);
        glUniform3f(billboard["uFogColor"], fc.r, fc.g, fc.b);
        glUniform3f(billboard["uFogParams"], RenderSettings::fogDensity,
                    RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);

        // The lit variant a batch needs, with this view's uniforms set the first time it is
        // used in the view.
        uint64_t viewSet = 0;
        // Builds the feature bits from the material, the batch and the scene, then makes the
        // matching program current. Null means there is no such program, and the batch is skipped.
        // viewSet has one bit per combination, so feature values must stay below 64.
        auto useLit = [&](const DrawBatch& b) -> Program* {
            const Material& m = *b.material;
            int f = 0;
            if (m.lit) f |= kLitLighting;
            if (m.lit && haveShadow && b.key.receiveShadows) f |= kLitShadows;
            if (fogMode != 0 && m.fog) f |= fogFeatures;
            if (m.mainTexture && m.mainTexture->glId()) f |= kLitTexture;
            Program* p = LitVariant(f);
            if (!p) return nullptr;
            glUseProgram(p->id);
            if (viewSet & (uint64_t{1} << f)) return p;
            viewSet |= uint64_t{1} << f;
            Program& lit = *p;
            SetMat(lit["uViewProj"], vp);
            glUniform3f(lit["uLightDir"], toLight.x, toLight.y, toLight.z);
            glUniform3f(lit["uLightColor"], lc.r, lc.g, lc.b);
            glUniform3f(lit["uAmbient"], amb.r, amb.g, amb.b);
            glUniform1f(lit["uHemisphere"], RenderSettings::ambientHemisphere);
            glUniform3f(lit["uCameraPos"], eye.x, eye.y, eye.z);
            // Feature uniforms are set only on variants built with that feature.
            if (f & kLitShadows) {
                SetMat(lit["uShadowMatrix"], shadowMatrix);
                glUniform1f(lit["uShadowNormalOffset"], bias);
                glUniform1f(lit["uShadowStrength"], strength);
                glUniform1f(lit["uShadowSoftness"], softness);
                glUniform2f(lit["uShadowTexel"], 1.0f / shadowSize, 1.0f / shadowSize);
            }
            if (f & kLitFog) {
                glUniform3f(lit["uFogColor"], fc.r, fc.g, fc.b);
                glUniform3f(lit["uFogParams"], RenderSettings::fogDensity, fogLinearScale,
                            fogLinearOffset);
            }
            return p;
        };
        // Call it after the program is in use, since glUniform writes to the current one. A null
        // lit stands for the billboard program.
        auto setMaterial = [&](const DrawBatch& b, Program* lit) {
            const Material& m = *b.material;
            bool tex = m.mainTexture && m.mainTexture->glId();
            glActiveTexture(GL_TEXTURE0);
            // The black texture replaces whatever the previous batch left bound.
            glBindTexture(GL_TEXTURE_2D, tex ? m.mainTexture->glId() : blackTex);
            if (lit) {
                glUniform1f((*lit)["uVertexColors"], m.vertexColors ? 1.0f : 0.0f);
                glUniform1f((*lit)["uDoubleSided"], m.doubleSided ? 1.0f : 0.0f);
            } else {
                glUniform1f(billboard["uHasTexture"], tex ? 1.0f : 0.0f);
            }
            if (m.doubleSided || b.key.billboards)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
        };

        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        auto drawOpaque = [&](const DrawBatch& b) {
            if (Program* p = useLit(b)) {
                setMaterial(b, p);
                DrawMeshBatch(b);
            }
        };
        // Everything the opaque pixels of this view depend on besides the instances themselves.
        bool overStill = false;
        // Limited to the first camera, because the copied image would cover what earlier cameras
        // drew, and to targets without multisampling, as the image has one sample per pixel.
        if (firstCamera && t.samples == 0 && stillSceneEnabled) {
            // Anything new that affects opaque pixels must be added to this key, or the old image
            // would stay on screen after it changes. kViewKeySize must be large enough for the
            // values put here: 43, counting 16 for the matrix.
            std::array<float, kViewKeySize> key{};
            size_t k = 0;
            auto put = [&](float v) { key[k++] = v; };
            auto put3 = [&](float x, float y, float z) { put(x), put(y), put(z); };
            put(static_cast<float>(w)), put(static_cast<float>(h));
            for (float v : vp.m) put(v);
            put3(eye.x, eye.y, eye.z);
            put3(toLight.x, toLight.y, toLight.z);
            put3(lc.r, lc.g, lc.b);
            put3(amb.r, amb.g, amb.b);
            put(RenderSettings::ambientHemisphere);
            put(static_cast<float>(fogMode));
            put3(fc.r, fc.g, fc.b);
            put3(RenderSettings::fogDensity, fogLinearScale, fogLinearOffset);
            put(haveShadow ? 1.0f : 0.0f);
            put(static_cast<float>(cam->clearFlags));
            put3(cleared.r, cleared.g, cleared.b);
            overStill = DrawOpaqueOverStillScene(list, t, key, haveShadow, cleared, drawOpaque);
        }
        if (!overStill)
            for (const DrawBatch& b : list.opaque) drawOpaque(b);
        firstCamera = false;
        // Transparent batches are tested against depth but do not write it, so they are hidden by
        // opaque surfaces without cutting holes into each other. They are drawn in the order of
        // the list.
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const DrawBatch& b : list.transparent) {
            // Source 0.4 with alpha 0.5 over 0.5 gives 0.2 + 0.5 = 0.7 when additive, and 0.2 +
            // 0.25 = 0.45 when blended.
            if (b.key.mode == RenderMode::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            if (b.key.billboards) {
                glUseProgram(billboard.id);
                setMaterial(b, nullptr);
                DrawBillboards(b);
            } else if (Program* p = useLit(b)) {
                setMaterial(b, p);
                DrawMeshBatch(b);
            }
        }
        // The next camera needs depth writes for its clear and its opaque batches.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

// Reads the finished scene from t.resolveTex, builds the bloom at its smaller size if wanted, and
// writes the graded image to fbo at output size. This is also where a scaled scene is stretched to
// w by h.
void Renderer::Impl::PostAndComposite(Targets& t, GLuint fbo, int w, int h) {
    ResetState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // These draws read no vertex attributes, but a vertex array must still be bound in a core
    // profile.
    glBindVertexArray(emptyVao);
    PostProcessVolume* vol = PostProcessVolume::active();
    float weight = vol ? Mathf::Clamp01(vol->weight) : 0.0f;
    bool bloom = vol && weight > 0 && vol->bloomIntensity > 0;
    if (bloom) {
        glViewport(0, 0, t.bloomW, t.bloomH);
        glBindFramebuffer(GL_FRAMEBUFFER, t.bloomFbo[0]);
        glUseProgram(bright.id);
        glUniform1i(bright["uSource"], 0);
        // The step is one texel of the scene being read, not of the smaller bloom target being
        // written.
        glUniform2f(bright["uTexel"], 1.0f / t.width, 1.0f / t.height);
        glUniform1f(bright["uThreshold"], vol->bloomThreshold);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.resolveTex);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++work.drawCalls;
        glUseProgram(blur.id);
        glUniform1i(blur["uSource"], 0);
        // Each pass blurs horizontally from image 0 into 1, then vertically back into 0, so a
        // texture is not read while it is written. The result ends in image 0, which the composite
        // reads. The second pass takes steps twice as wide.
        for (int pass = 0; pass < 2; ++pass) {
            float spread = 1.0f + pass;
            glBindFramebuffer(GL_FRAMEBUFFER, t.bloomFbo[1]);
            glBindTexture(GL_TEXTURE_2D, t.bloomTex[0]);
            glUniform2f(blur["uStep"], spread / t.bloomW, 0);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindFramebuffer(GL_FRAMEBUFFER, t.bloomFbo[0]);
            glBindTexture(GL_TEXTURE_2D, t.bloomTex[1]);
            glUniform2f(blur["uStep"], 0, spread / t.bloomH);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            work.drawCalls += 2;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    Program* cp = CompositeVariant(antialiasing, weight > 0);
    // Falls back to the plain variant so that a failed special one loses its effects but not the
    // picture.
    if (!cp) cp = CompositeVariant(Antialiasing::Off, false);
    if (!cp) return;
    Program& composite = *cp;
    glUseProgram(composite.id);
    glUniform2f(composite["uSceneTexel"], 1.0f / t.width, 1.0f / t.height);
    glActiveTexture(GL_TEXTURE1);
    // Black adds nothing, so the shader can sample this unit whether or not bloom ran.
    glBindTexture(GL_TEXTURE_2D, bloom ? t.bloomTex[0] : blackTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.resolveTex);
    glUniform1f(composite["uPost"], weight);
    // Without a volume there is nothing to read these from; weight is 0 then, and the variant
    // without post-processing was chosen.
    if (vol) {
        glUniform1f(composite["uBloomIntensity"], bloom ? vol->bloomIntensity : 0.0f);
        glUniform1f(composite["uVignette"], Mathf::Clamp01(vol->vignetteIntensity));
        glUniform3f(composite["uVignetteColor"], vol->vignetteColor.r, vol->vignetteColor.g,
                    vol->vignetteColor.b);
        glUniform3f(composite["uColorFilter"], vol->colorFilter.r, vol->colorFilter.g,
                    vol->colorFilter.b);
        glUniform1f(composite["uSaturation"], vol->saturation);
    }
    glUniform2f(composite["uOutputSize"], static_cast<float>(w), static_cast<float>(h));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++work.drawCalls;
    work.triangles += 1;
    glBindVertexArray(0);
}

// Renders a whole frame into fbo: shadows, scene at the scaled size, resolve or post-processing,
// then overlays.
void Renderer::Impl::RenderTo(GLuint fbo, int w, int h, Targets& t, float scale) {
    // The scene size is the output size times scale, rounded: 1920 at 0.75 gives 1440. It is at
    // least 1, so a tiny output still has a valid target.
    int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
    int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    // If the targets cannot be made, fbo is left untouched.
    if (!EnsureTargets(t, sw, sh)) return;

    Matrix4x4 shadowMatrix;
    float softness = 1, strength = 0, bias = 0;
    // Has to precede the scene, which samples the map. It binds framebuffers and a viewport of its
    // own, so the scene target is bound after it and ScenePass sets the viewport again.
    bool haveShadow = ShadowPass(shadowMatrix, softness, strength, bias);

    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
    ScenePass(t, haveShadow, shadowMatrix, softness, strength, bias);

    // Without post-processing at full scale the multisampled image resolves straight into the
    // output: no resolve texture and no full-screen pass that would only copy it.
    PostProcessVolume* vol = PostProcessVolume::active();
    const bool post = vol && Mathf::Clamp01(vol->weight) > 0;
    const bool smooth = antialiasing == Antialiasing::Fxaa || antialiasing == Antialiasing::Edge;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
    // A multisampled blit cannot change the size, so the direct way requires equal sizes. Edge
    // smoothing and grading need the composite shader and take the other branch.
    if (!post && !smooth && sw == w && sh == h) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        ++work.drawCalls;
    } else {
        // With 0 samples nothing is copied, which relies on the scene having been drawn straight
        // into the texture that PostAndComposite reads.
        if (t.samples > 0) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        PostAndComposite(t, fbo, w, h);
    }
    // Drawn after grading and at output size, so overlays are neither tinted nor affected by the
    // render scale.
    Overlays(fbo, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

}  // namespace zem
