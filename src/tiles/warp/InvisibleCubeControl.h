// A field that stays hidden (it can be walked on, but is not drawn) until it is told to warp in.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class RendererComponent;

class InvisibleCubeControl : public Component {
    ZEM_COMPONENT(InvisibleCubeControl)
  public:
    Handle<GameObject> topParent;  // the field, with its children
    std::vector<Handle<RendererComponent>> allRenderer;

    // Shows the field and sets its animator bool "WarpIn"; animation events may call it.
    void WarpIn();

    void Awake() override;
};

}  // namespace zem
