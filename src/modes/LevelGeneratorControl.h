// The level generator's controller as the level exit uses it: it counts the generated levels
// cleared. The generator work adds the board building.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class LevelGeneratorControl : public Component {
    ZEM_COMPONENT(LevelGeneratorControl)
  public:
    static inline int levelIndex = 0;
    bool finished = false;
    void levelFinished() { finished = true; }
    static void increaseLevelIndex() { ++levelIndex; }
};

}  // namespace zem
