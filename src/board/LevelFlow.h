// What the board tells the level's flow above it, without naming it: the level menu that
// restarts, fails, finishes and moves on (LevelFlow), the step counter (StepDisplay) and the
// level's star limits (StarLimits). The flow's components implement these and register the
// first two while they exist; with none registered the board's calls do nothing.
#pragma once

#include <string>

namespace zem {

class LevelFlow {
  public:
    virtual ~LevelFlow() = default;

    // The level menu of the running level, or nullptr.
    static inline LevelFlow* current = nullptr;

    virtual void MoveDone() = 0;  // a counted step of a challenge run
    virtual void levelRestart() = 0;
    virtual void FailedBackToStart() = 0;  // a challenge run fell off the board
    virtual void LoadNextLevelDirect() = 0;
    virtual void FinishLevel(int starRating, int steps, int nextLevelIndex,
                             bool returnToLevelSelect) = 0;
    virtual void FinishLevel(int starRating, int steps, const std::string& nextLevelName) = 0;
};

class StepDisplay {
  public:
    virtual ~StepDisplay() = default;

    // The step counter of the running level, or nullptr.
    static inline StepDisplay* current = nullptr;

    virtual void UpdateText(int steps) = 0;
};

// The level's step limits, read from the object tagged "StarCondition".
class StarLimits {
  public:
    virtual ~StarLimits() = default;
    virtual int getStar3() const = 0;
    virtual int getStar2() const = 0;
};

}  // namespace zem
