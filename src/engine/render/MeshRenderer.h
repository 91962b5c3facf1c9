// Draws the mesh of the object's MeshFilter with its material, lit and shadowed.
#pragma once

#include "engine/render/RendererComponent.h"

namespace zem {

class MeshRenderer final : public RendererComponent {
    ZEM_COMPONENT(MeshRenderer)
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }
    MeshRenderer(const MeshRenderer&) = default;

    Bounds worldBounds() const override;
    void CollectDraws(DrawListBuilder& out) const override;
};

}  // namespace zem
