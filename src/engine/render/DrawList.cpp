/*
 * Turns the enabled renderers into the batches one view or shadow pass draws. A build resets the
 * list, lets each renderer that passes the filters add its items through a DrawListBuilder, and
 * ends with Finish, which sorts and merges. Opaque items are grouped as they arrive, while blended
 * ones stay separate until Finish has put them in order. Reset and Finish hand used batches to the
 * list's spare storage, from which TakeBatch and TakeBillboards draw, so a list that is kept
 * between builds reuses its memory.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"

namespace zem {

View View::FromCamera(const Camera& cam) {
    View v;
    v.position = cam.transform().position();
    v.forward = cam.transform().forward();
    v.up = cam.transform().up();
    v.viewProjection = cam.viewProjectionMatrix();
    v.cullingMask = cam.cullingMask;
    return v;
}

Bounds TransformBounds(const Bounds& b, const Matrix4x4& m) {
    Bounds r;
    r.center = m.MultiplyPoint3x4(b.center);
    // Taking absolute values makes the new box enclose the transformed one whichever way its axes
    // turn. A box with extents (1, 1, 1) turned 45 degrees about z gets x and y extents of 0.71 +
    // 0.71, about 1.41.
    for (int row = 0; row < 3; ++row)
        r.extents[row] = std::fabs(m.at(row, 0)) * b.extents.x +
                         std::fabs(m.at(row, 1)) * b.extents.y +
                         std::fabs(m.at(row, 2)) * b.extents.z;
    return r;
}

bool BoundsInFrustum(const Bounds& b, const Matrix4x4& vp) {
    // Planes of the clip volume (-w <= x, y, z <= w) in world space.
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {1.0f, -1.0f}) {
            // Row 3 yields w and row axis yields x, y or z, so s = 1 gives the plane w + x >= 0
            // and s = -1 gives w - x >= 0.
            float a = vp.at(3, 0) + s * vp.at(axis, 0);
            float bb = vp.at(3, 1) + s * vp.at(axis, 1);
            float c = vp.at(3, 2) + s * vp.at(axis, 2);
            float d = vp.at(3, 3) + s * vp.at(axis, 3);
            float dist = a * b.center.x + bb * b.center.y + c * b.center.z + d;
            // How far the box reaches along the plane's normal. The plane is not normalized, but
            // dist and radius carry the same factor and just the sign of their sum matters.
            float radius = std::fabs(a) * b.extents.x + std::fabs(bb) * b.extents.y +
                           std::fabs(c) * b.extents.z;
            // The box is rejected when it lies wholly outside one plane. A box beyond a corner of
            // the frustum may pass all six tests and be kept, which costs a draw but loses nothing
            // visible.
            if (dist + radius < 0) return false;
        }
    return true;
}

void DrawList::Reset() {
    for (auto* v : {&opaque, &transparent})
        for (DrawBatch& b : *v) {
            b.instances.clear();
            b.instanceDepth.clear();
            // Billboard storage goes to a pool of its own, because renderers fill such a vector
            // through TakeBillboards before a batch for it exists.
            if (b.billboards.capacity() > 0) {
                b.billboards.clear();
                spareBillboards_.push_back(std::move(b.billboards));
                b.billboards = {};
            }
            // Dropping the references keeps a spare batch from holding a mesh or material alive.
            b.mesh.reset();
            b.material.reset();
            spare_.push_back(std::move(b));
        }
    opaque.clear();
    transparent.clear();
    opaqueIndex_.clear();
    visibleRenderers = 0;
    triangles = 0;
}

// Resets just the plain fields. The vectors and pointers must already be empty when a batch enters
// spare_, as Reset and Finish see to.
DrawBatch DrawList::TakeBatch() {
    if (spare_.empty()) return {};
    DrawBatch b = std::move(spare_.back());
    spare_.pop_back();
    b.key = {};
    b.depth = 0;
    b.sortingOrder = 0;
    return b;
}

std::vector<BillboardInstance> DrawList::TakeBillboards() {
    if (spareBillboards_.empty()) return {};
    std::vector<BillboardInstance> v = std::move(spareBillboards_.back());
    spareBillboards_.pop_back();
    v.clear();
    return v;
}

void DrawListBuilder::AddMesh(const std::shared_ptr<const Mesh>& mesh,
                              const std::shared_ptr<const Material>& mat, const Matrix4x4& model,
                              Color tint, bool receiveShadows, int sortingOrder,
                              Vector3 sortCenter) {
    // Blended materials cast no shadow. For the others the key keeps its default texture, mode and
    // lighting fields in a shadow pass, so casters are grouped by mesh and sidedness alone.
    if (shadow_ && mat->transparent()) return;
    BatchKey key;
    key.mesh = mesh.get();
    key.doubleSided = mat->doubleSided;
    if (!shadow_) {
        key.texture = mat->mainTexture.get();
        key.mode = mat->renderMode;
        key.lit = mat->lit;
        key.vertexColors = mat->vertexColors;
        key.receiveShadows = receiveShadows;
    }
    InstanceData inst;
    std::memcpy(inst.model, model.m, sizeof inst.model);
    inst.color = mat->color * tint;
    inst.emission = mat->emission;
    float depth = Vector3::Dot(sortCenter - view_.position, view_.forward);
    out_.triangles += mesh->triangleCount();

    if (key.mode == RenderMode::Opaque) {
        // The index holds positions rather than pointers, since opaque may reallocate as it grows.
        // A match adds just the instance: the batch keeps the material of its first item, and
        // differing colors and emission travel in InstanceData.
        for (auto& [k, idx] : out_.opaqueIndex_)
            if (k == key) {
                out_.opaque[idx].instances.push_back(inst);
                out_.opaque[idx].instanceDepth.push_back(depth);
                return;
            }
        DrawBatch b = out_.TakeBatch();
        b.key = key;
        b.mesh = mesh;
        b.material = mat;
        b.instances.push_back(inst);
        b.instanceDepth.push_back(depth);
        b.depth = depth;
        out_.opaqueIndex_.push_back({key, out_.opaque.size()});
        out_.opaque.push_back(std::move(b));
        return;
    }
    // Blended items each start as a batch of their own, because which of them may share a draw is
    // known only after the depth sort in Finish.
    DrawBatch b = out_.TakeBatch();
    b.key = key;
    b.mesh = mesh;
    b.material = mat;
    b.instances.push_back(inst);
    b.depth = depth;
    b.sortingOrder = sortingOrder;
    out_.transparent.push_back(std::move(b));
}

void DrawListBuilder::AddBillboards(const std::shared_ptr<const Material>& mat,
                                    std::vector<BillboardInstance>&& items, int sortingOrder,
                                    Vector3 sortCenter) {
    if (shadow_ || items.empty()) return;
    DrawBatch b = out_.TakeBatch();
    b.key.billboards = true;
    b.key.texture = mat->mainTexture.get();
    // An opaque material is drawn as Transparent here, so the key agrees with the blended list the
    // batch is put in.
    b.key.mode = mat->renderMode == RenderMode::Opaque ? RenderMode::Transparent : mat->renderMode;
    b.key.lit = false;
    b.material = mat;
    // Far particles first within the system as well.
    Vector3 p = view_.position, f = view_.forward;
    std::sort(items.begin(), items.end(),
              [&](const BillboardInstance& a, const BillboardInstance& c) {
                  return Vector3::Dot(a.position - p, f) > Vector3::Dot(c.position - p, f);
              });
    out_.triangles += static_cast<long long>(items.size()) * 2;
    // The caller's vector is taken over here, so anything that reads items has to come before this
    // line.
    b.billboards = std::move(items);
    b.depth = Vector3::Dot(sortCenter - p, f);
    b.sortingOrder = sortingOrder;
    out_.transparent.push_back(std::move(b));
}

void DrawListBuilder::Finish() {
    // Each opaque batch goes out nearest first, so what the depth test rejects early is never
    // shaded (on a software rasteriser most of a frame is shading). Batches keep their order:
    // surfaces drawn over others at the same depth (decals, glows) still come after them.
    static std::vector<std::pair<float, uint32_t>> order;  // reused: no allocation a frame
    static std::vector<InstanceData> sorted;
    for (DrawBatch& b : out_.opaque) {
        // A single instance needs no sorting. Pairs compare by depth first and then by index, so
        // instances at equal depth stay in the order they were added.
        const size_t n = b.instances.size();
        if (n < 2 || b.instanceDepth.size() != n) continue;
        order.clear();
        for (size_t i = 0; i < n; ++i)
            order.push_back({b.instanceDepth[i], static_cast<uint32_t>(i)});
        std::sort(order.begin(), order.end());
        sorted.clear();
        for (const auto& [d, i] : order) sorted.push_back(b.instances[i]);
        // The swap leaves the old storage in sorted for the next batch. instanceDepth is not
        // reordered, so from here on it no longer matches instances. Both static buffers are
        // shared by all builders, so builds must not run at the same time.
        b.instances.swap(sorted);
    }
    auto& t = out_.transparent;
    // A lower sortingOrder is drawn first whatever the depth, and within one order the farthest
    // comes first. The stable sort keeps full ties in the order they were added.
    std::stable_sort(t.begin(), t.end(), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    });
    // Neighbours in the sorted order that share a key become one instanced draw (in place;
    // the batches merged away keep their storage for the next frame).
    size_t w = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        DrawBatch& b = t[i];
        // Only direct neighbours may merge, or the back-to-front order would break: A at 10, B at
        // 7, A at 4 stays three draws, while A, A, B becomes two. Billboards are left out because
        // their items are not in instances.
        if (w > 0 && !b.key.billboards && t[w - 1].key == b.key &&
            t[w - 1].sortingOrder == b.sortingOrder) {
            auto& into = t[w - 1].instances;
            into.insert(into.end(), b.instances.begin(), b.instances.end());
            b.instances.clear();
            b.mesh.reset();
            b.material.reset();
            out_.spare_.push_back(std::move(b));
            continue;
        }
        // w is the end of the kept batches and falls behind i after a merge. The check avoids
        // moving a batch onto itself.
        if (w != i) t[w] = std::move(b);
        ++w;
    }
    t.resize(w);
}

DrawList BuildDrawList(const View& view) {
    DrawList out;
    BuildDrawList(view, out);
    return out;
}

void BuildDrawList(const View& view, DrawList& out) {
    out.Reset();
    DrawListBuilder builder(view, out, false);
    for (RendererComponent* r : RendererComponent::allEnabled()) {
        int layer = r->gameObject() ? r->gameObject()->layer() : 0;
        // The range check comes before the shift, as shifting a 32-bit value by a negative amount
        // or by 32 or more is undefined. A renderer without an object counts as layer 0.
        if (layer < 0 || layer > 31 || !(view.cullingMask & (1u << layer))) continue;
        if (view.frustumCull && !BoundsInFrustum(r->worldBounds(), view.viewProjection)) continue;
        ++out.visibleRenderers;
        r->CollectDraws(builder);
    }
    builder.Finish();
}

DrawList BuildShadowCasterList(uint32_t mask) {
    DrawList out;
    BuildShadowCasterList(mask, out);
    return out;
}

void BuildShadowCasterList(uint32_t mask, DrawList& out) {
    out.Reset();
    View view;
    // Something outside the camera's view can still throw a shadow into it, so casters are not
    // culled by a frustum.
    view.frustumCull = false;
    // The builder keeps references to view and out, so both have to outlive it.
    DrawListBuilder builder(view, out, true);
    for (RendererComponent* r : RendererComponent::allEnabled()) {
        if (!r->castShadows) continue;
        int layer = r->gameObject() ? r->gameObject()->layer() : 0;
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
        ++out.visibleRenderers;
        r->CollectDraws(builder);
    }
    builder.Finish();
}

bool ShadowCasterBounds(Vector3 around, float maxDistance, Bounds& out) {
    bool any = false;
    Vector3 lo, hi;
    for (RendererComponent* r : RendererComponent::allEnabled()) {
        if (!r->castShadows) continue;
        Bounds b = r->worldBounds();
        // Treats the bounds as a sphere: a center 30 away with extents (3, 4, 0) has radius 5 and
        // counts from maxDistance 25 up. Layers play no part here.
        if ((b.center - around).magnitude() - b.extents.magnitude() > maxDistance) continue;
        if (!any) {
            // The first caster sets the corners, so that no made-up starting value such as the
            // origin stretches the box.
            lo = b.min();
            hi = b.max();
            any = true;
        } else {
            lo = Vector3::Min(lo, b.min());
            hi = Vector3::Max(hi, b.max());
        }
    }
    // out is left untouched when no caster was in range, so callers must look at the result first.
    if (any) out = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    return any;
}

}  // namespace zem
