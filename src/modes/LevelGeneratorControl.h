// The board generator of the endless generated levels: a board of 8 by 6 cells grown outwards
// from a goal, with the start placed by the last growth step, then built from the templates.
// Its scene reloads after every finish (the goal's NextLevelControl) with a new board; a restart
// plays the same board again. Cell (x, y) becomes the position (x, 0, y).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Core.h"
#include "modes/Tile.h"

namespace zem {

class LevelGeneratorControl : public Component {
    ZEM_COMPONENT(LevelGeneratorControl)
  public:
    static constexpr int BOARD_WIDTH = 8;
    static constexpr int BOARD_HEIGHT = 6;
    static constexpr int EMPTY = 0;
    static constexpr int DEFAULT_CUBE = 1;
    static constexpr int CUBE_DESTROYER = 2;
    static constexpr int START_CUBE = 3;
    static constexpr int FINAL_CUBE = 100;
    using Board = std::array<std::array<int, BOARD_HEIGHT>, BOARD_WIDTH>;  // [x][y]

    Board board{};
    int extensions = 0;
    int maxExtensions = 15;

    // ---- scene settings: what is built for each cell value
    Handle<GameObject> defaultCube, cubeDestroyer, startCube, finalCube;
    bool randomLevel = false, isIntro = false;  // not read
    Handle<GameObject> currentLevel;            // not read
    // The random path builder's area and pieces.
    int width = 3, height = 5;
    Handle<GameObject> cubeGreen, cubeGreen_2, cubeFinal, player;
    Tile* endPoint = nullptr;
    Vector2 playerStartPos;

    // Generated levels cleared in this run, counting from 1 for the first board.
    static inline int levelIndex = 1;
    static inline bool moveIn = false;  // not read
    // The board drawn for `keptIndex`: while `levelIndex` stays there (a restart, a fall, a
    // visit from the start board again) the scene plays that board again; a finish raises
    // `levelIndex` and the next visit draws a new one.
    static inline std::optional<Board> keptBoard;
    static inline int keptIndex = 0;

    // What a grown board must pass before it is built: the scene asks the level solver whether
    // the goal can be reached from the start. A board that fails is drawn again.
    std::function<bool(const Board&)> boardCheck;
    static constexpr int kMaxDraws = 1000;
    int draws = 0;  // boards drawn for the one built

    // Draws boards until one has a start and passes the check; true once one did. After
    // kMaxDraws failures it falls back to a start right beside the goal (and says so).
    bool Generate();
    // One board: the goal, then the growth passes while extensions <= maxExtensions.
    void GrowBoard();
    // One growth pass; true when it placed a cell.
    bool GrowthPass();
    // Builds the board from the templates under this object.
    void BuildBoard();
    // What the generator does when it first runs: draw a board (or take the kept one of this
    // levelIndex) and build it.
    void GenerateAndBuild();
    bool generated() const { return generated_; }
    // Whether the board holds a start (the last pass may place none).
    bool HasStart() const;
    // The start's cell, or (-1, -1) without one.
    Vector2 StartCell() const;

    // The random path builder: a path from row 0 up to row height - 1 inside the columns
    // 0..width - 1; builds it and places `player` on its start. False when the search fails.
    bool generateRandomLevel();

    void levelFinished() {}
    void loadRegularLevel() {}
    static void increaseLevelIndex() { ++levelIndex; }

    void Start() override;

  private:
    bool Anchor(int value, int& ax, int& ay) const;
    bool Grow(int value, bool loneGoal, bool destroyerRule, bool forceStart);
    bool generated_ = false;
    std::vector<std::shared_ptr<Tile>> tiles_;  // the path search's cells
};

}  // namespace zem
