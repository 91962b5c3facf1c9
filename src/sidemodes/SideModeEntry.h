// A secret way into a side mode: a volume over a field; the character walking in stops there
// and the side mode's scene loads a moment later.
#pragma once

#include <string>

#include "engine/core/Core.h"

namespace zem {

class SideModeEntry : public Component {
    ZEM_COMPONENT(SideModeEntry)
  public:
    std::string sceneName;
    float delay = 0.6f;
    bool entered = false;

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace zem
