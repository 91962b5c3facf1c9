// Level files: the text a designer edits (assets/levels/level_NN.txt), read into plain data.
// The format is documented in docs/level-format.md. Reading is strict: a bad file is refused
// with its name, line, column and reason, never half-read.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zem::scenes {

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
    std::map<std::string, std::string> params;  // from "at X Z key=value …" lines

    // The setting `key`, or nullptr / `fallback` when the file gives none.
    const std::string* Param(const std::string& key) const;
    std::string ParamOr(const std::string& key, const std::string& fallback = {}) const;
    // The yes/no setting `key` (see ParseYesNo), or `fallback` when the file gives none or the
    // text is neither.
    bool YesNoOr(const std::string& key, bool fallback) const;
};

// Setting values, for tiles reading their `at` settings: the whole text must be the value.
bool ParseWhole(const std::string& text, int& out);
bool ParseNumber(const std::string& text, float& out);  // finite, '.' as decimal point
bool ParseYesNo(const std::string& text, bool& out);    // yes/true or no/false

struct LevelCamera {
    float yaw = 45.0f;    // degrees about the vertical axis; 45 looks along +z-x
    float pitch = 40.0f;  // degrees down from the horizon
    float distance = 24.0f;
    float size = 6.0f;  // orthographic half height in world units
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
    bool instantSpawn = true;  // false: the character arrives after 4 s
    LevelCamera camera;
    int width = 0, depth = 0;  // board size in cells
    std::vector<Cell> cells;   // every non-void cell, in reading order

    const Cell* CellAt(int x, int z) const;
    const Cell& start() const;  // exactly one exists in a loaded level
    const Cell& final() const;  // exactly one exists in a loaded level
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
