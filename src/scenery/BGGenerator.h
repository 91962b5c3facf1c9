// A background plane coloured at random: when created, copies its mesh into a new object
// "Gradient Plane" (beside it, under the same parent) with one colour per vertex drawn from
// `vertColors`, and hides itself.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class MeshFilter;

class BGGenerator : public Component {
    ZEM_COMPONENT(BGGenerator)
  public:
    std::vector<Color> vertColors;
    Handle<MeshFilter> meshFilter;

    void Awake() override;

    // The plane made (missing until Awake ran with a mesh).
    GameObject* gradientPlane() const { return plane_.get(); }

  private:
    Handle<GameObject> plane_;
};

}  // namespace zem
