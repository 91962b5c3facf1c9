// An in-memory checkpoint within a level (build index, start position, progress value). It is
// not part of the saved record and lasts only as long as the process.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zem {

class SavegameManagerControl : public Component {
    ZEM_COMPONENT(SavegameManagerControl)
  public:
    static void save(int pLevelBuildIndex, Vector3 pPlayerStartPos, int pLevelProgress);
    static int savedLevelBuildIndex() { return s_savedLevelBuildIndex; }
    static Vector3 savedPlayerStartPos() { return s_savedPlayerStartPos; }
    static int savedLevelProgress() { return s_savedLevelProgress; }

    static int s_savedLevelBuildIndex;
    static Vector3 s_savedPlayerStartPos;
    static int s_savedLevelProgress;

    static void ResetForTests();
};

}  // namespace zem
