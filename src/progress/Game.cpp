/*
 * Keeps the player's progress as integer, bool and string maps in one live record, which Get loads
 * on first use. Setters change memory only; flush lets onSaving add its values and then hands the
 * record to PersistanceControl. Cloud copies are pushed key by key and separately, so a caller
 * that wants both must do both. Override swaps in a whole new record, which ends the life of the
 * old one: don't keep a pointer from Get across it.
 */
#include "progress/Game.h"

#include <bit>
#include <cstdio>

#include "engine/core/Log.h"
#include "platform/NativeCloudStorage.h"
#include "progress/PersistanceControl.h"

namespace zem {

std::unique_ptr<Game> Game::current;
std::function<std::optional<int>()> Game::levelOverallSource;
std::function<void(Game&)> Game::onSaving;
std::function<void(Game&)> Game::onReplaced;

namespace {
// With three digits, 7 becomes "007", -5 becomes "-005" and 1234 stays whole.
std::string WithDigits(std::string_view base, int number, int digits) {
    // As the number format "000": the sign, then at least `digits` digits.
    char buf[24];
    // Widened first, because the lowest int has no positive counterpart to negate into.
    long long v = number;
    std::snprintf(buf, sizeof buf, "%s%0*lld", v < 0 ? "-" : "", digits, v < 0 ? -v : v);
    return std::string(base) + buf;
}

// What a new record starts with: the first level reached and open.
void SetStartValues(Game& g) {
    g.SetIntegerForKey(Game::PROGRESS_OVERALL, 1);
    g.SetIntegerForKey(Game::LAST_PLAYED_LEVEL, 1);
    g.SetBoolForKey(Game::Key000(Game::LEVEL_UNLOCKED, 1), true);
}
}  // namespace

// Adds no padding: 7 gives "7" here but "007" in Key000. An entry must be read and written through
// the same builder, or it splits into two keys.
std::string Game::Key(std::string_view base, int number) {
    return std::string(base) + std::to_string(number);
}

std::string Game::Key000(std::string_view base, int number) {
    return WithDigits(base, number, 3);
}

std::string Game::Key00(std::string_view base, int number) {
    return WithDigits(base, number, 2);
}

std::string Game::StageKey(std::string_view base, int stage) {
    return std::string(base) + "_" + std::to_string(stage);
}

Game* Game::Get() {
    if (!current) current = PersistanceControl::Load();
    return current.get();
}

// Only builds the record and gives it to the caller; current is not touched.
std::unique_ptr<Game> Game::FirstRun() {
    auto g = std::make_unique<Game>();
    SetStartValues(*g);
    return g;
}

// Creates the map on first use, even for a read. Equality tells a map never created from an empty
// one, so a mere read can make two records differ.
Game::IntMap& Game::Ints() {
    if (!UserDataInt) UserDataInt.emplace();
    return *UserDataInt;
}

Game::BoolMap& Game::Bools() {
    if (!UserDataBool) UserDataBool.emplace();
    return *UserDataBool;
}

Game::StringMap& Game::Strings() {
    if (!UserDataString) UserDataString.emplace();
    return *UserDataString;
}

// A missing key is stored with the default, and that first default sticks: asking with 5 and later
// with 0 returns 5 both times. HasKey is true from then on.
int32_t Game::GetIntegerForKey(std::string_view key, int32_t defaultValue) {
    IntMap& m = Ints();
    auto it = m.find(key);
    if (it == m.end()) it = m.emplace(std::string(key), defaultValue).first;
    return it->second;
}

bool Game::GetBoolForKey(std::string_view key, bool defaultValue) {
    BoolMap& m = Bools();
    auto it = m.find(key);
    if (it == m.end()) it = m.emplace(std::string(key), defaultValue).first;
    return it->second;
}

std::string Game::GetStringForKey(std::string_view key, std::string_view defaultValue) {
    StringMap& m = Strings();
    auto it = m.find(key);
    if (it == m.end()) it = m.emplace(std::string(key), std::string(defaultValue)).first;
    return it->second;
}

void Game::SetIntegerForKey(std::string_view key, int32_t val) {
    IntMap& m = Ints();
    if (auto it = m.find(key); it != m.end())
        it->second = val;
    else
        m.emplace(std::string(key), val);
}

void Game::SetBoolForKey(std::string_view key, bool val) {
    BoolMap& m = Bools();
    if (auto it = m.find(key); it != m.end())
        it->second = val;
    else
        m.emplace(std::string(key), val);
}

void Game::SetStringForKey(std::string_view key, std::string_view val) {
    StringMap& m = Strings();
    if (auto it = m.find(key); it != m.end())
        it->second = std::string(val);
    else
        m.emplace(std::string(key), std::string(val));
}

// Looks among the integers only; bool and string keys are not found.
bool Game::HasKey(std::string_view key) const {
    return UserDataInt && UserDataInt->find(key) != UserDataInt->end();
}

bool Game::flush() {
    // Only the live record is ever written; without one there is nothing to keep.
    if (!current) return false;
    // Must run before the save, so that what the hook writes into the record is saved with it.
    if (onSaving) onSaving(*current);
    return PersistanceControl::Save(*current);
}

void Game::PushToCloud(std::string_view key, int32_t val) {
    NativeCloudStorage::SaveKeyValuePairToCloud(key, std::to_string(val));
}

// Pass text as a string or string_view: a bare literal converts to bool more readily and would
// land here.
void Game::PushToCloud(std::string_view key, bool val) {
    NativeCloudStorage::SaveKeyValuePairToCloud(key, val ? "True" : "False");
}

void Game::PushToCloud(std::string_view key, std::string_view val) {
    Log::Write("Pushing Key [" + std::string(key) + "] to Cloud with: [" + std::string(val) + "]");
    NativeCloudStorage::SaveKeyValuePairToCloud(key, val);
}

// Clears the cloud and the maps in memory, but saves nothing itself; ResetSequence does that.
void Game::resetValues() {
    if (levelOverallSource) {
        if (std::optional<int> levels = levelOverallSource()) {
            // Goes through the levels by number, so cloud entries without a local counterpart are
            // removed too. Level 7 uses "007" for the finished key and "7" for the stars.
            for (int i = 1; i <= *levels; ++i) {
                NativeCloudStorage::RemoveKeyFromStorage(Key000(LEVEL_FINISHED, i));
                NativeCloudStorage::RemoveKeyFromStorage(Key(STARS_FOR_LEVEL, i));
            }
        }
    }
    // The maps supply the names of the cloud keys, so they may be cleared only after these loops.
    for (const auto& [k, v] : Ints()) NativeCloudStorage::RemoveKeyFromStorage(k);
    for (const auto& [k, v] : Bools()) NativeCloudStorage::RemoveKeyFromStorage(k);
    for (const auto& [k, v] : Strings()) NativeCloudStorage::RemoveKeyFromStorage(k);
    NativeCloudStorage::RemoveKeyFromStorage(SHOW_RATE_SCENE);
    NativeCloudStorage::RemoveKeyFromStorage(SECRET_SHARE_FOUND);
    NativeCloudStorage::RemoveKeyFromStorage(FINAL_SCENE_REACHED);
    Ints().clear();
    Bools().clear();
    Strings().clear();
}

void Game::ResetSequence() {
    Game* g = Get();
    g->resetValues();
    g->resetHardcoreValues();
    // Has to follow the resets, which would wipe the start values, and precede the flush that
    // saves them.
    SetStartValues(*g);
    g->flush();
}

void Game::Override(std::unique_ptr<Game> gameFromCloud) {
    if (!gameFromCloud) return;  // nothing fetched: keep the record we have
    current = std::move(gameFromCloud);
    // Called before the flush, so changes the hook makes to the new record are saved too.
    if (onReplaced) onReplaced(*current);
    current->flush();
}

void Game::SaveToGoogleCloud(std::function<void()> callback) {
    PersistanceControl::SaveToGoogleCloud(*Get(), std::move(callback));
}

void Game::LoadFromGoogleCloud(std::function<void()> callback) {
    // Without a loader the callback is dropped uncalled, so a caller must not wait for it.
    if (!PersistanceControl::cloudLoad) {
        Log::Write("Cloud load: the game service is not running");
        return;
    }
    PersistanceControl::cloudLoad(std::move(callback));
}

void Game::ResetForTests() {
    // Drops the record without saving; the next Get loads again.
    current.reset();
    levelOverallSource = nullptr;
    onSaving = nullptr;
    onReplaced = nullptr;
    PersistanceControl::ResetForTests();
}

bool Game::operator==(const Game& o) const {
    // The float by its bits, so a NaN read from a file compares equal to itself.
    return std::bit_cast<uint32_t>(startPlaytimeCurrentLevel) ==
               std::bit_cast<uint32_t>(o.startPlaytimeCurrentLevel) &&
           UserDataInt == o.UserDataInt && UserDataBool == o.UserDataBool &&
           UserDataString == o.UserDataString;
}

}  // namespace zem
