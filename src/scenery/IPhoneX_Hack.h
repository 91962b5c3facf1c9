// Very tall screens (height more than twice the width): the interface scales more with the
// height, so its sides do not crowd.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class IPhoneX_Hack : public Component {
    ZEM_COMPONENT(IPhoneX_Hack)
  public:
    bool isIPhoneX = false;

    static bool IsTall(int width, int height);
    void Start() override;
};

}  // namespace zem
