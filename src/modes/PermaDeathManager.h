// The challenge run manager, as far as the level flow needs it: the run's level order, the
// position in it and the "a move was made" mark. The challenge mode adds drawing, storage and
// statistics.
#pragma once

#include <string_view>
#include <vector>

namespace zem {

class PermaDeathManager {
  public:
    // Base keys of the challenge values in the game record ("_<stage>" is appended).
    static constexpr std::string_view PERMADEATH_BEST_RESULT = "pe_de_be_re";
    static constexpr std::string_view PERMADEATH_LAST_TRY = "pe_de_la_tr";
    static constexpr std::string_view PERMADEATH_GAME_PROGRESS = "pe_de_ga_pr";
    static constexpr std::string_view PERMADEATH_GAME = "pe_de_ga_le";
    static constexpr std::string_view PERMADEATH_GAME_MOVE_DONE = "pe_de_mo_do";

    static PermaDeathManager* Get();

    // The challenge area's entry shows at once (set when a challenge trigger is entered,
    // cleared by the progress reset and unlock-all).
    static inline bool ShowGateInstant = false;

    std::vector<int> LevelOrder;
    int indexOfNextLevel = 0;
    bool moveDone = false;
    int bestResult = 1;

    void MoveDone() { moveDone = true; }
    void ResetMoveDone() { moveDone = false; }
    // True when `levelNumber` was the level the run expected next; the run moves on.
    bool FinishedLevel(int levelNumber);
    void SaveResult();
    int GetNextLevel() const;
    bool IsStageFinished() const { return indexOfNextLevel >= static_cast<int>(LevelOrder.size()); }
    void ResetCurrentStage();

    static void ResetForTests();

  private:
    static PermaDeathManager* instance;
};

}  // namespace zem
