/*
 * Keeps one list of enabled renderers and gives a renderer its own material or mesh when one is
 * first asked for. OnEnable and OnDisable maintain the list, and the destructor removes a renderer
 * still in it, so no dangling pointer stays behind. Drawing reads effectiveMaterial() and the
 * shared mesh and makes no copy; material(), SetAnimatedColor() and mesh() may replace the shared
 * object with a private one.
 */
#include "engine/render/RendererComponent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace zem {
namespace {
std::vector<RendererComponent*>& Enabled() {
    static std::vector<RendererComponent*> v;
    return v;
}
}  // namespace

RendererComponent::RendererComponent(const RendererComponent& o)
    : Component(o),
      sharedMaterial(o.sharedMaterial),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      sortingOrder(o.sortingOrder) {}

RendererComponent::~RendererComponent() {
    std::erase(Enabled(), this);
}

void RendererComponent::OnEnable() {
    auto& v = Enabled();
    // A repeated enable keeps the first position and does not list the renderer twice.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void RendererComponent::OnDisable() {
    std::erase(Enabled(), this);
}

const std::vector<RendererComponent*>& RendererComponent::allEnabled() {
    return Enabled();
}

Material* RendererComponent::material() {
    // The null test is needed because an empty sharedMaterial equals an empty or expired
    // ownMaterial_, and null would be returned. Assigning another material to sharedMaterial
    // breaks the match, so the next call clones again.
    if (!sharedMaterial || sharedMaterial != ownMaterial_.lock()) {
        sharedMaterial = (sharedMaterial ? sharedMaterial : defaultMaterial())->Clone();
        if (sharedMaterial->name.find(" (Instance)") == std::string::npos)
            sharedMaterial->name += " (Instance)";
        ownMaterial_ = sharedMaterial;
    }
    return sharedMaterial.get();
}

std::shared_ptr<Material> RendererComponent::effectiveMaterial() const {
    return sharedMaterial ? sharedMaterial : defaultMaterial();
}

// Reads through effectiveMaterial(), so asking for the colour does not clone the material.
Color RendererComponent::GetAnimatedColor() const {
    return effectiveMaterial()->color;
}

void RendererComponent::SetAnimatedColor(Color c) {
    material()->color = c;
}

int RendererComponent::objectLayer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

// ---------------------------------------------------------------- MeshFilter / MeshRenderer

Mesh* MeshFilter::mesh() {
    if (!sharedMesh || sharedMesh != ownMesh_.lock()) {
        // With no mesh set, the caller gets a new empty one to fill, not null.
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownMesh_ = sharedMesh;
    }
    return sharedMesh.get();
}

Bounds MeshRenderer::worldBounds() const {
    auto* f = GetComponent<MeshFilter>();
    if (!f || !f->sharedMesh) return {transform().position(), {}};
    return TransformBounds(f->sharedMesh->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::CollectDraws(DrawListBuilder& out) const {
    auto* f = GetComponent<MeshFilter>();
    if (!f || !f->sharedMesh || f->sharedMesh->triangles().empty()) return;
    const Matrix4x4& m = transform().localToWorldMatrix();
    out.AddMesh(f->sharedMesh, effectiveMaterial(), m, Color::white(), receiveShadows, sortingOrder,
                m.MultiplyPoint3x4(f->sharedMesh->bounds().center));
}

}  // namespace zem
