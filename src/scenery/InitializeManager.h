// At start-up, asks the cloud key-value store to deliver what changed elsewhere.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class InitializeManager : public Component {
    ZEM_COMPONENT(InitializeManager)
  public:
    void Start() override;
};

}  // namespace zem
