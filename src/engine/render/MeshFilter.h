// Which mesh an object shows. `sharedMesh` may be shared (primitives are); `mesh()` is the
// object's own copy, made on first access.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace zem {

class MeshFilter final : public Component {
    ZEM_COMPONENT(MeshFilter)
  public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : sharedMesh(std::move(m)) {}
    MeshFilter(const MeshFilter& o) : Component(o), sharedMesh(o.sharedMesh) {}
    bool receivesUpdates() const override { return false; }

    std::shared_ptr<Mesh> sharedMesh;
    Mesh* mesh();

  private:
    std::weak_ptr<const Mesh> ownMesh_;  // the copy mesh() made (weak: see RendererComponent)
};

}  // namespace zem
