// The level's step limits: within star3 steps three stars, within star2 two, else one.
#pragma once

#include "board/LevelFlow.h"
#include "engine/core/Core.h"

namespace zem {

class StarConditionControl : public Component, public StarLimits {
    ZEM_COMPONENT(StarConditionControl)
  public:
    int star3 = 0;
    int star2 = 0;
    int getStar3() const override { return star3; }
    int getStar2() const override { return star2; }
};

// Adds up the stars of the whole game to open the stages of the classic level list. One
// instance survives scene changes; a later copy becomes the current one.
class LevelConditionManager : public Component {
    ZEM_COMPONENT(LevelConditionManager)
  public:
    static LevelConditionManager* instance;
    static LevelConditionManager* Get() { return instance; }

    int LevelOverall = 80;
    int ConditionStage1 = 0, ConditionStage2 = 20, ConditionStage3 = 40, ConditionStage4 = 60,
        ConditionStage5 = 80, ConditionStage6 = 100, ConditionStage7 = 120, ConditionStage8 = 140;

    int GetConditionForStage(int stage) const;
    bool IsStageUnlocked(int stage) const;
    static int GetStageForLevel(int level) { return level / 10 + (level % 10 != 0 ? 1 : 0); }
    bool CanContinue(int levelNumber) const {
        return IsStageUnlocked(GetStageForLevel(levelNumber));
    }
    int GetLevelOverall() const { return LevelOverall; }
    // The sum of the stored stars of levels 1..LevelOverall.
    int TotalStars() const;

    void Awake() override;
    void OnDestroy() override;
};

// Shows the level's build index with at least two digits.
class InitLevelTextControl : public Component {
    ZEM_COMPONENT(InitLevelTextControl)
  public:
    void Start() override;
};

}  // namespace zem
