#include "modes/LevelGeneratorControl.h"

#include <algorithm>

namespace zem {

namespace {
// Left, right, up, down: the order the growth lists its candidates in.
constexpr int kDx[4] = {-1, 1, 0, 0};
constexpr int kDy[4] = {0, 0, 1, -1};

using Control = LevelGeneratorControl;

bool OnBoard(int x, int y) {
    return x >= 0 && x < Control::BOARD_WIDTH && y >= 0 && y < Control::BOARD_HEIGHT;
}
}  // namespace

bool LevelGeneratorControl::Anchor(int value, int& ax, int& ay) const {
    // Column by column, the lowest match in each; the last column with one wins.
    bool found = false;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (board[x][y] == value) {
                ax = x, ay = y, found = true;
                break;
            }
    return found;
}

bool LevelGeneratorControl::Grow(int value, bool loneGoal, bool destroyerRule, bool forceStart) {
    int ax = 0, ay = 0;
    if (!Anchor(value, ax, ay)) return false;
    int candidates[4];
    int n = 0;
    for (int d = 0; d < 4; ++d) {
        const int x = ax + kDx[d], y = ay + kDy[d];
        const bool free = OnBoard(x, y) && board[x][y] == EMPTY;
        if (loneGoal && !free) return false;  // the goal grows only while it stands alone
        if (!free) continue;
        if (destroyerRule) {
            // A field destroyer knocks out the field ahead: nothing is put where stepping on
            // would face the goal right behind it.
            const int ox = ax - kDx[d], oy = ay - kDy[d];
            if (OnBoard(ox, oy) && board[ox][oy] == FINAL_CUBE) continue;
        }
        candidates[n++] = d;
    }
    if (n == 0) return false;
    const int d = candidates[Random::Range(0, n)];
    int cell = Random::Range(0, 2) == 0 ? DEFAULT_CUBE : CUBE_DESTROYER;
    if (forceStart && !loneGoal) cell = START_CUBE;
    board[ax + kDx[d]][ay + kDy[d]] = cell;
    extensions += 1;
    return true;
}

bool LevelGeneratorControl::GrowthPass() {
    const bool forceStart = extensions == maxExtensions;
    if (Grow(FINAL_CUBE, true, false, forceStart)) return true;
    if (Grow(DEFAULT_CUBE, false, false, forceStart)) return true;
    if (Grow(CUBE_DESTROYER, false, true, forceStart)) return true;
    extensions += 1;
    return false;
}

void LevelGeneratorControl::GrowBoard() {
    for (auto& column : board) column.fill(EMPTY);
    extensions = 0;
    const int gx = Random::Range(1, 7), gy = Random::Range(1, 5);
    board[gx][gy] = FINAL_CUBE;
    while (extensions <= maxExtensions) GrowthPass();
}

bool LevelGeneratorControl::HasStart() const {
    return StartCell().x >= 0;
}

Vector2 LevelGeneratorControl::StartCell() const {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (board[x][y] == START_CUBE) return {static_cast<float>(x), static_cast<float>(y)};
    return {-1, -1};
}

bool LevelGeneratorControl::Generate() {
    generated_ = true;
    // The growth can leave the board without a start, or put a field destroyer where it knocks
    // out the only way to the goal: such boards are drawn again, never shown.
    for (draws = 1; draws <= kMaxDraws; ++draws) {
        GrowBoard();
        if (HasStart() && (!boardCheck || boardCheck(board))) return true;
    }
    draws = kMaxDraws;
    Log::Write("LevelGenerator: no playable board in " + std::to_string(kMaxDraws) +
               " draws; the start is put beside the goal");
    for (auto& column : board) column.fill(EMPTY);
    board[3][2] = FINAL_CUBE;
    board[2][2] = START_CUBE;
    return false;
}

void LevelGeneratorControl::BuildBoard() {
    // Under a "Board" of its own, as every level's fields are (tiles that take a field away
    // tell a field from the tile it belongs to by that parent).
    GameObject* holder = GameObject::Create("Board");
    holder->transform().SetParent(&transform(), false);
    Transform* parent = &holder->transform();
    auto place = [parent](const Handle<GameObject>& t, int x, float y, int z) {
        if (t) Instantiate(t.get(), {float(x), y, float(z)}, Quaternion::identity(), parent);
    };
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) switch (board[x][y]) {
                case DEFAULT_CUBE:
                    place(defaultCube, x, 0, y);
                    break;
                case CUBE_DESTROYER:
                    place(cubeDestroyer, x, 0, y);
                    break;
                case START_CUBE:
                    place(defaultCube, x, 0, y);
                    place(startCube, x, 1, y);
                    break;
                case FINAL_CUBE:
                    place(finalCube, x, 0, y);
                    break;
                default:
                    break;
            }
}

void LevelGeneratorControl::GenerateAndBuild() {
    if (keptBoard && keptIndex == levelIndex) {
        board = *keptBoard;
        generated_ = true;
        draws = 0;
    } else {
        Log::Write("Test");
        Generate();
        Log::Write("Test");
        keptBoard = board;
        keptIndex = levelIndex;
    }
    BuildBoard();
}

void LevelGeneratorControl::Start() {
    // The scene may have built its board already, to place the character on the start.
    if (!generated_) GenerateAndBuild();
}

bool LevelGeneratorControl::generateRandomLevel() {
    tiles_.clear();
    endPoint = nullptr;
    auto make = [this](int x, int y, Tile* prev) {
        tiles_.push_back(std::make_shared<Tile>(x, y));
        tiles_.back()->prev = prev;
        return tiles_.back().get();
    };
    Tile* start = make(Random::Range(0, width), 0, nullptr);
    playerStartPos = start->vec2Pos;

    enum class Result { Found, Failed, DeadEnd };
    // Up, right, down, left, tried in a random order without repetition.
    std::function<Result(Tile*, std::vector<Tile*>)> search = [&](Tile* at,
                                                                  std::vector<Tile*> path) {
        int order[4] = {0, 1, 2, 3};
        for (int i = 0; i < 3; ++i) std::swap(order[i], order[Random::Range(i, 4)]);
        static constexpr int kX[4] = {0, 1, 0, -1}, kY[4] = {1, 0, -1, 0};
        for (int k : order) {
            const int x = at->x + kX[k], y = at->y + kY[k];
            if (y < 0) continue;
            if (std::any_of(path.begin(), path.end(),
                            [&](Tile* t) { return t->x == x && t->y == y; }))
                continue;
            Tile* next = make(x, y, at);
            if (y == height - 1) {
                endPoint = next;
                return Result::Found;
            }
            if (x < 0 || x >= width) return Result::Failed;
            std::vector<Tile*> longer = path;
            longer.push_back(next);
            const Result r = search(next, std::move(longer));
            if (r != Result::DeadEnd) return r;
        }
        return Result::DeadEnd;
    };
    if (search(start, {start}) != Result::Found || !endPoint) return false;

    auto place = [this](const Handle<GameObject>& t, const Tile* at) {
        if (t)
            Instantiate(t.get(), {float(at->x), 0, float(at->y)}, Quaternion::identity(),
                        &transform());
    };
    place(cubeFinal, endPoint);
    for (Tile* t = endPoint->prev; t; t = t->prev)
        place(Random::Range(0, 2) == 0 ? cubeGreen_2 : cubeGreen, t);
    if (player) player->transform().SetPosition({playerStartPos.x, 1, playerStartPos.y});
    return true;
}

}  // namespace zem
