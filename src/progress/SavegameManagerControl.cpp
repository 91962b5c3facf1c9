/*
 * Holds one checkpoint in static fields that start at zero; save replaces all three together,
 * since SavepointControl compares the level index before it makes use of the progress value.
 */
#include "progress/SavegameManagerControl.h"

namespace zem {

int SavegameManagerControl::s_savedLevelBuildIndex = 0;
Vector3 SavegameManagerControl::s_savedPlayerStartPos = Vector3::zero();
int SavegameManagerControl::s_savedLevelProgress = 0;

void SavegameManagerControl::save(int pLevelBuildIndex, Vector3 pPlayerStartPos,
                                  int pLevelProgress) {
    s_savedLevelBuildIndex = pLevelBuildIndex;
    s_savedPlayerStartPos = pPlayerStartPos;
    s_savedLevelProgress = pLevelProgress;
}

void SavegameManagerControl::ResetForTests() {
    save(0, Vector3::zero(), 0);
}

}  // namespace zem
