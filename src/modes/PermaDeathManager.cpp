/*
 * Runs a challenge as a shuffled list of level numbers plus a position in it, and writes both to
 * the game record and the cloud. SetStage replaces the single manager and loads the stored run, or
 * draws one if the text is unusable. FinishedLevel moves the position on; ResetCurrentStage saves
 * the result and draws again. MoveDone leaves a stored mark that finishing a level clears, so a
 * mark still set at loading ends the run.
 */
#include "modes/PermaDeathManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "modes/PermadeathData.h"
#include "modes/Utility.h"
#include "progress/Game.h"

namespace zem {

PermaDeathManager* PermaDeathManager::instance = nullptr;

namespace {
std::string StageKey(std::string_view base, int s) {
    return Game::StageKey(base, s);
}
}  // namespace

// A manager created here has an empty run, so it counts as finished: GetNextLevel gives 1 and
// FinishedLevel refuses every level. The stored figures can still be read through it.
PermaDeathManager* PermaDeathManager::Get() {
    if (!instance) instance = new PermaDeathManager();
    return instance;
}

// Deletes the old manager, so a pointer taken from Get before this call must not be used after it.
// The stage is set first because UpdateData builds its keys from it.
void PermaDeathManager::SetStage(int s) {
    stage = s;
    delete instance;
    instance = new PermaDeathManager();
    instance->UpdateData();
}

// Clears only the state in memory; the game record keeps its values.
void PermaDeathManager::ResetForTests() {
    delete instance;
    instance = nullptr;
    stage = 1;
    ShowGateInstant = false;
    levelAvailable = nullptr;
}

bool PermaDeathManager::Drawable(int forStage, int levelNumber) {
    if (!Game::IsLevelNumber(levelNumber)) return false;
    // Both ends of the range belong to the stage.
    if (levelNumber < PermadeathData::IndexRangeFor(forStage, PermadeathData::FROM) ||
        levelNumber > PermadeathData::IndexRangeFor(forStage, PermadeathData::TO))
        return false;
    return !levelAvailable || levelAvailable(levelNumber);
}

// An empty run gives an empty text, which ParseRun rejects, so it is drawn anew at the next load.
std::string PermaDeathManager::RunToString(const std::vector<int>& run) {
    std::string out;
    for (size_t i = 0; i < run.size(); ++i) {
        if (i) out += 's';
        out += std::to_string(run[i]);
    }
    return out;
}

// For "7s12s3" the pieces start at 0, 2 and 5, and the loop stops when a piece ends at the end of
// the text. A trailing "s" leaves an empty last piece and rejects the run.
std::optional<std::vector<int>> PermaDeathManager::ParseRun(std::string_view text, int forStage) {
    std::vector<int> run;
    if (text.empty()) return std::nullopt;
    for (size_t start = 0;;) {
        const size_t end = std::min(text.find('s', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        int n = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
        // A piece that is no number, or no level this stage may play, spoils the whole run:
        // playing on would load a scene that is no level of the stage.
        if (piece.empty() || ec != std::errc() || p != piece.data() + piece.size() ||
            !Drawable(forStage, n))
            return std::nullopt;
        run.push_back(n);
        if (end == text.size()) break;
        start = end + 1;
    }
    // A shorter run is accepted, since a draw is short when fewer levels are available than the
    // stage asks for.
    if (static_cast<int>(run.size()) > PermadeathData::LevelCountFor(forStage)) return std::nullopt;
    return run;
}

// The mark and the best result are read again on every call, but the run only once per manager, so
// a repeated call keeps the position in memory.
void PermaDeathManager::UpdateData() {
    Game* g = Game::Get();
    moveDone = g->GetBoolForKey(StageKey(PERMADEATH_GAME_MOVE_DONE, stage), false);
    bestResult = g->GetIntegerForKey(StageKey(PERMADEATH_BEST_RESULT, stage), 1);
    if (!runLoaded_) {
        const std::string text = g->GetStringForKey(StageKey(PERMADEATH_GAME, stage), "");
        if (auto run = ParseRun(text, stage)) {
            LevelOrder = std::move(*run);
            const int stored = g->GetIntegerForKey(StageKey(PERMADEATH_GAME_PROGRESS, stage), 0);
            // A stored position past the end becomes the run's length, which means complete; a
            // negative one becomes 0.
            indexOfNextLevel = std::clamp(stored, 0, static_cast<int>(LevelOrder.size()));
        } else {
            LevelOrder = GenerateNewPermaDeath();
            indexOfNextLevel = 0;
        }
        runLoaded_ = true;
    }
    // The application ended after a move in a challenge level: that run has failed.
    if (moveDone) ResetCurrentStage();
}

// Sets the position to 0 but leaves LevelOrder alone: the caller must assign the returned run, or
// the position would refer to the old one.
std::vector<int> PermaDeathManager::GenerateNewPermaDeath() {
    std::vector<int> pool;
    const int from = PermadeathData::IndexRangeFor(stage, PermadeathData::FROM);
    const int to = PermadeathData::IndexRangeFor(stage, PermadeathData::TO);
    for (int i = from; i <= to; ++i)
        if (Drawable(stage, i)) pool.push_back(i);
    // Shuffling before the cut makes both the choice of levels and their order random.
    Utility::ShuffleArray(pool);
    const size_t count = static_cast<size_t>(PermadeathData::LevelCountFor(stage));
    if (pool.size() > count) pool.resize(count);

    indexOfNextLevel = 0;
    Game* g = Game::Get();
    const std::string runKey = StageKey(PERMADEATH_GAME, stage);
    const std::string progressKey = StageKey(PERMADEATH_GAME_PROGRESS, stage);
    const std::string text = RunToString(pool);
    g->SetStringForKey(runKey, text);
    // The position is stored along with the run; otherwise the new run would be resumed at the old
    // run's position.
    g->SetIntegerForKey(progressKey, 0);
    Game::PushToCloud(runKey, std::string_view(text));
    Game::PushToCloud(progressKey, 0);
    g->flush();
    return pool;
}

// The result must be saved first, because drawing a new run sets the position it is computed from
// back to 0.
void PermaDeathManager::ResetCurrentStage() {
    SaveResult();
    LevelOrder = GenerateNewPermaDeath();
    ResetMoveDone();
}

int PermaDeathManager::GetNextLevel() const {
    return IsStageFinished() ? 1 : LevelOrder[static_cast<size_t>(indexOfNextLevel)];
}

bool PermaDeathManager::FinishedLevel(int levelNumber) {
    // The finished check comes first, as the position is then past the end of the list. A refused
    // level changes nothing.
    if (IsStageFinished() || LevelOrder[static_cast<size_t>(indexOfNextLevel)] != levelNumber) {
        Log::Write("WRONG Level finished in PermadeathMode");
        return false;
    }
    ++indexOfNextLevel;
    // Without this the mark from the cleared level would end the run at the next load, before any
    // move in the next level.
    ResetMoveDone();
    const std::string key = StageKey(PERMADEATH_GAME_PROGRESS, stage);
    Game::Get()->SetIntegerForKey(key, indexOfNextLevel);
    Game::PushToCloud(key, indexOfNextLevel);
    Game::Get()->flush();
    return true;
}

void PermaDeathManager::MoveDone() {
    // Only the first move since the last reset writes and flushes; later ones cost nothing.
    if (moveDone) return;
    moveDone = true;
    const std::string key = StageKey(PERMADEATH_GAME_MOVE_DONE, stage);
    Game::Get()->SetBoolForKey(key, true);
    Game::PushToCloud(key, true);
    Game::Get()->flush();
}

void PermaDeathManager::ResetMoveDone() {
    moveDone = false;
    const std::string key = StageKey(PERMADEATH_GAME_MOVE_DONE, stage);
    Game::Get()->SetBoolForKey(key, false);
    Game::PushToCloud(key, false);
    Game::Get()->flush();
}

void PermaDeathManager::SaveResult() {
    Game* g = Game::Get();
    // Results are stored as levels cleared plus one: 4 cleared levels are stored as 5, and the
    // getters subtract 1 again.
    const int val = indexOfNextLevel + 1;
    const std::string lastKey = StageKey(PERMADEATH_LAST_TRY, stage);
    g->SetIntegerForKey(lastKey, val);
    Game::PushToCloud(lastKey, val);
    // The record may hold a better run than this manager read (merged from the cloud since):
    // the best is never lowered.
    const std::string bestKey = StageKey(PERMADEATH_BEST_RESULT, stage);
    // With 3 in memory, 9 in the record and a result of 5, the best becomes 9 and the record is
    // not written.
    bestResult = std::max(bestResult, g->GetIntegerForKey(bestKey, 1));
    if (val >= bestResult) {
        bestResult = val;
        g->SetIntegerForKey(bestKey, val);
        Game::PushToCloud(bestKey, val);
    }
    g->flush();
}

// Reads the record and not bestResult, so it works for any stage. A stage without a stored result
// gives 1 - 1 = 0.
int PermaDeathManager::GetBestRun(int pStage) const {
    return Game::Get()->GetIntegerForKey(StageKey(PERMADEATH_BEST_RESULT, pStage), 1) - 1;
}

int PermaDeathManager::GetProgressFor(int pStage) const {
    // Read with 0: the default is stored, and a stored 1 would later be taken as the position
    // of a run restored under this key, skipping its first level.
    return Game::Get()->GetIntegerForKey(StageKey(PERMADEATH_GAME_PROGRESS, pStage), 0);
}

int PermaDeathManager::GetLastResultFor(int pStage) const {
    return Game::Get()->GetIntegerForKey(StageKey(PERMADEATH_LAST_TRY, pStage), 1) - 1;
}

// Stores 1, which GetLastResultFor reads as 0 cleared levels; the best result stays.
void PermaDeathManager::ResetLastTryFor(int pStage) const {
    const std::string key = StageKey(PERMADEATH_LAST_TRY, pStage);
    Game::Get()->SetIntegerForKey(key, 1);
    Game::PushToCloud(key, 1);
    Game::Get()->flush();
}

int PermaDeathManager::LevelCount(int pStage) const {
    return PermadeathData::LevelCountFor(pStage);
}

}  // namespace zem
