// Objects that want to know when the destroyer tile's laser is about to take them away.
#pragma once

namespace zem {

class IDestroyedByZem {
  public:
    virtual ~IDestroyedByZem() = default;
    virtual void WasDestroyed() = 0;
};

}  // namespace zem
