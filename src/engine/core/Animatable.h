// Colours that animation clips can drive (a mesh renderer's material, a UI graphic) without
// the animation module knowing the renderer.
#pragma once

#include "engine/core/Math.h"

namespace zem {

class ColorAnimatable {
  public:
    virtual ~ColorAnimatable() = default;
    virtual Color GetAnimatedColor() const = 0;
    virtual void SetAnimatedColor(Color c) = 0;
};

}  // namespace zem
