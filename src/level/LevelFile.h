// Level files: the text a designer edits (assets/levels/level_NN.txt), read into plain data.
// The format is documented in docs/level-format.md. Reading is strict: a bad file is refused
// with its name, line, column and reason, never half-read.
#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zem::scenes {

// Board tokens, each stored once for the whole program: equal tokens are the same pointer, and
// each has a small number for compact keys. Thread-safe.
const std::string* InternToken(std::string_view token);
inline constexpr uint16_t kNoToken = 0xFFFF;
inline constexpr size_t kMaxTokens = 1024;
uint16_t TokenId(const std::string* token);  // kNoToken for nullptr
const std::string* TokenOf(uint16_t id);     // nullptr for kNoToken

// What stands on one cell of the board.
enum class CellKind {
    Void,   // no field
    Field,  // a plain field ("RegularField")
    Start,  // a plain field the character starts on
    Final,  // the final field
    Block,  // a plain field with an obstacle block on it
    Tile,   // a tile of a registered family (level/TileKinds.h), named by its token
};

struct Cell {
    CellKind kind = CellKind::Void;
    int x = 0, z = 0;   // grid position (x right, z up in the file's top view)
    std::string token;  // as written
    int line = 0, column = 0;
    std::map<std::string, std::string> params;           // from "at X Z key=value …" lines
    std::map<std::string, std::pair<int, int>> paramAt;  // line and column of each setting

    // The setting `key`, or nullptr / `fallback` when the file gives none.
    const std::string* Param(const std::string& key) const;
    std::string ParamOr(const std::string& key, const std::string& fallback = {}) const;
    // The yes/no setting `key` (see ParseYesNo), or `fallback` when the file gives none or the
    // text is neither.
    bool YesNoOr(const std::string& key, bool fallback) const;
    // Numbers for builders, after the level's check has passed: the setting as ParseWhole /
    // ParseNumber reads it, or `fallback` when the file gives none (or it does not read).
    int WholeOr(const std::string& key, int fallback) const;
    float NumberOr(const std::string& key, float fallback) const;
};

// Checks for tiles' settings: true if the file gives no `key` or a value in min..max; else false
// with a reason that begins with the key (the loader then points at that setting).
bool CheckWhole(const Cell& cell, const std::string& key, int min, int max, std::string& reason);
bool CheckNumber(const Cell& cell, const std::string& key, float min, float max,
                 std::string& reason);

// Setting values, for tiles reading their `at` settings: the whole text must be the value.
bool ParseWhole(const std::string& text, int& out);
bool ParseNumber(const std::string& text, float& out);  // finite, '.' as decimal point
bool ParseYesNo(const std::string& text, bool& out);    // yes/true or no/false

// The tutorials a level may put up ("tutorial ID"): the swipe hint, the turn hint, the restart
// hint, the undo lesson and the tiles' lessons.
inline constexpr const char* kTutorials[] = {
    "swipe", "turn", "restart", "undo",
    // The lessons of the levels that bring in a tile (scenes/LevelLessons.h).
    "crumble", "switcher", "trampoline", "skill", "portal", "inverse", "slide", "magnet", "mover",
    "push", "terraformer", "multi", "warp", "gate", "barrier", "turret", "destroyer", "bumper"};

struct LevelCamera {
    float yaw = 45.0f;    // degrees about the vertical axis; 45 looks along +z-x
    float pitch = 40.0f;  // degrees down from the horizon
    float distance = 24.0f;
    float size = 6.0f;  // orthographic half height in world units
};

// A camera trigger volume ("camtrigger" lines): entering the cells x..x+width-1, z..z+depth-1
// switches what the camera frames.
struct LevelCamTrigger {
    int x = 0, z = 0;
    int width = 1, depth = 1;
    bool followTrigger = false;  // true: frame the character and the target; false: the character
    int targetX = 0, targetZ = 0;
    int line = 0;
};

struct LevelData {
    std::string path;
    std::optional<int> buildIndex;  // "level N"
    std::string title;
    std::string colourCode = "Blank";
    int star3 = 0, star2 = 0;  // most steps for three and two stars
    bool hasStars = false;
    int nextLevel = -1;         // "next N": build index after this level (-1: the next)
    std::string nextLevelName;  // "next_name NAME"
    bool returnToLevelSelect = false;
    bool instantSpawn = true;            // false: the character arrives after 4 s
    std::vector<std::string> tutorials;  // "tutorial ID" lines, in file order
    LevelCamera camera;
    int width = 0, depth = 0;  // board size in cells
    std::vector<Cell> cells;   // every non-void cell, in reading order
    std::vector<LevelCamTrigger> camTriggers;
    // Where each cell and each token stands, so that lookups never scan the board. The loader
    // builds it; code that edits `cells` calls Reindex() afterwards.
    std::vector<int> cellIndex;                  // x + z * width -> index into `cells`, -1 for void
    std::vector<const std::string*> tokenIndex;  // x + z * width -> interned token, or nullptr
    std::map<std::string, std::vector<int>, std::less<>> tokenCells;  // token -> `cells` indices

    void Reindex();
    // A number of its own for every indexing, so that caches of what a level's settings say
    // can tell levels apart (copies share it: they say the same).
    uint64_t indexId = 0;
    const Cell* CellAt(int x, int z) const;
    // The cell's token as the file has it, interned (nullptr for void).
    const std::string* TokenAt(int x, int z) const;
    // The cells holding `token` in the file (none: an empty list).
    const std::vector<int>& CellsWith(std::string_view token) const;
    bool Has(std::string_view token) const { return !CellsWith(token).empty(); }
    // The same for an interned token, without a search.
    bool Has(const std::string* token) const {
        const uint16_t id = TokenId(token);
        return id != kNoToken && present.test(id);
    }
    std::bitset<kMaxTokens> present;  // by token number: the tokens on the board
    const Cell& start() const;        // exactly one exists in a loaded level
    const Cell& final() const;        // exactly one exists in a loaded level
};

struct LevelError {
    std::string file;
    int line = 0, column = 0;
    std::string reason;
    std::string ToString() const;  // "file:line:column: reason"
};

// Reads a level from text; `file` names it in errors.
std::optional<LevelData> ParseLevel(const std::string& text, const std::string& file,
                                    LevelError& error);
// Reads a level file from disk.
std::optional<LevelData> LoadLevelFile(const std::string& path, LevelError& error);

}  // namespace zem::scenes
