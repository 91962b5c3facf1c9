// A field tagged "GateCube" that is not a tile of the Cube contract: on landing the character
// only asks it whether input may come back at once. The gate family implements it.
#pragma once

namespace zem {

class GateField {
  public:
    virtual ~GateField() = default;
    virtual bool activate() = 0;
};

}  // namespace zem
