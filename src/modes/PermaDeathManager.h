// The challenge run manager of the selected stage: the run's levels in playing order, how far
// the run has come, the "a move was made" mark, and the stage's best and last runs. Everything
// it knows lives in the game record under the stage's keys, so a run survives restarts.
#pragma once

#include <functional>
#include <optional>
#include <string>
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

    // The selected stage, 1 to 4.
    static inline int stage = 1;
    // The challenge area's entry shows at once (set when a challenge trigger is entered,
    // cleared by the progress reset and unlock-all).
    static inline bool ShowGateInstant = false;

    // The manager of the selected stage; a bare one (no run loaded) when there is none.
    static PermaDeathManager* Get();
    // Selects the stage and loads its run, drawing one if none is stored.
    static void SetStage(int s);

    std::vector<int> LevelOrder;
    int indexOfNextLevel = 0;  // equal to the run's length once the run is complete
    bool moveDone = false;
    int bestResult = 1;  // levels cleared + 1

    void UpdateData();
    // Draws, stores and returns a new run.
    std::vector<int> GenerateNewPermaDeath();
    // Ends the current run: its result is saved and a new run is drawn.
    void ResetCurrentStage();
    // The next level to play; 1 once the run is complete.
    int GetNextLevel() const;
    int GetCurrentIndex() const { return indexOfNextLevel + 1; }
    bool IsStageFinished() const { return indexOfNextLevel >= static_cast<int>(LevelOrder.size()); }
    // True when `levelNumber` was the level the run expected next; the run moves on.
    bool FinishedLevel(int levelNumber);
    void MoveDone();
    void ResetMoveDone();
    void SaveResult();

    // The stored figures of any stage.
    int GetBestRun(int pStage) const;        // levels cleared in the best run
    int GetProgressFor(int pStage) const;    // levels cleared in the current run
    int GetLastResultFor(int pStage) const;  // levels cleared in the last ended run
    void ResetLastTryFor(int pStage) const;  // the last run has been shown
    int LevelCount(int pStage) const;
    int CurrentStage() const { return stage; }

    // Run text: the level numbers joined by "s" ("7s12s3").
    static std::string RunToString(const std::vector<int>& run);
    // The stored run of `forStage` if every piece is a level number the stage may draw;
    // nullopt for anything else, which is then replaced by a fresh draw.
    static std::optional<std::vector<int>> ParseRun(std::string_view text, int forStage);

    // Which level numbers exist to be played (the scenes set it to the levels that ship); with
    // none set every number of a stage's range may be drawn.
    static inline std::function<bool(int)> levelAvailable;
    static bool Drawable(int forStage, int levelNumber);

    // Tests start each case as a new process would.
    static void ResetForTests();

  private:
    static PermaDeathManager* instance;
    bool runLoaded_ = false;
};

}  // namespace zem
