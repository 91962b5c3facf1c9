// Light set-up of a scene: the ambient colour alone, or the key light with ambient, intensity
// and the placement of its child.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class AmbientLightController : public Component {
    ZEM_COMPONENT(AmbientLightController)
  public:
    Color ambientColor;
    void Start() override;
};

// On the key light: puts it (and its first child) in the standard place and sets the ambient.
class LightInitControl : public Component {
    ZEM_COMPONENT(LightInitControl)
  public:
    Color ambientColor;
    void Start() override;
};

}  // namespace zem
