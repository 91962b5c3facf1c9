// Where the character stands in the start scene when it comes back from a challenge run; the
// progress reset and the normal start put it back on its first field.
#pragma once

#include "engine/core/Math.h"

namespace zem {

class HardcoreModeStartScene {
  public:
    static constexpr Vector3 kStartPos{3.0f, 0.9f, 2.0f};
    static inline Vector3 PlayerPos = kStartPos;
    static void ResetPlayerPos() { PlayerPos = kStartPos; }
};

}  // namespace zem
