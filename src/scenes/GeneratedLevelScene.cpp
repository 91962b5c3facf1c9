// "GeneratedLevel": an endless run of boards grown by LevelGeneratorControl. Every board is
// played through by the level solver before it is shown; the goal reloads the scene with a new
// board, and the level plate numbers the boards of this run.
#include <cstdio>

#include "board/LevelEntryExit.h"
#include "engine/ui/Text.h"
#include "flow/StarConditionControl.h"
#include "level/LevelSolver.h"
#include "level/TileKinds.h"
#include "scenes/BuildList.h"
#include "scenes/LevelPrefabs.h"
#include "scenes/SideModeScenes.h"

namespace zem::scenes {

namespace {
using Control = LevelGeneratorControl;
constexpr const char* kColour = "Green";

const char* TokenFor(int cell) {
    switch (cell) {
        case Control::DEFAULT_CUBE:
            return "#";
        case Control::CUBE_DESTROYER:
            return "FD";
        case Control::START_CUBE:
            return "S";
        case Control::FINAL_CUBE:
            return "F";
        default:
            return ".";
    }
}

// Prototypes of what the generator builds, kept under an inactive holder and copied.
struct Prototypes {
    GameObject* holder = nullptr;
    GameObject* plain = nullptr;
    GameObject* destroyer = nullptr;
    GameObject* goal = nullptr;
    GameObject* start = nullptr;
};

Prototypes MakePrototypes(const LevelData& look) {
    Prototypes p;
    p.holder = GameObject::Create("Templates");
    p.holder->SetActive(false);
    const Color color = FieldColorFor(look.colourCode);
    BuiltBoard board{&look, &p.holder->transform(), color, {}};
    p.plain = MakeField(board.board, 0, 0, color);
    Cell bumper;
    bumper.kind = CellKind::Tile;
    bumper.token = "FD";
    if (const TileKind* kind = FindTileKind("FD")) p.destroyer = kind->build(board, bumper);
    p.goal = MakeFinalField(board.board, look, 0, 0, color);
    // The generated goal does not finish a level of the record: it draws the next board.
    if (auto* final = p.goal->GetComponent<FinalCubeControl>()) DestroyImmediate(final);
    p.goal->AddComponent<NextLevelControl>();
    p.start = GameObject::Create("StartMarker");
    p.start->transform().SetParent(board.board, false);
    return p;
}

// The level plate shows the board's number in this run instead of a build index.
void NumberThePlate(GameObject* gui) {
    for (Text* t : gui->GetComponentsInChildren<Text>(true)) {
        if (t->gameObject()->name != "LevelLabel") continue;
        if (auto* init = t->GetComponent<InitLevelTextControl>()) DestroyImmediate(init);
        char text[16];
        std::snprintf(text, sizeof text, "%02d", Control::levelIndex);
        t->text = text;
        return;
    }
}

}  // namespace

std::optional<LevelData> GeneratedBoardLevel(const Control::Board& board) {
    std::string text = "title Generated board\ncolour ";
    text += kColour;
    text += "\nboard\n";
    bool start = false;
    for (int y = Control::BOARD_HEIGHT - 1; y >= 0; --y) {
        for (int x = 0; x < Control::BOARD_WIDTH; ++x) {
            text += ' ';
            text += TokenFor(board[x][y]);
            start = start || board[x][y] == Control::START_CUBE;
        }
        text += '\n';
    }
    text += "end\n";
    if (!start) return std::nullopt;
    LevelError err;
    auto level = ParseLevel(text, "generated board", err);
    if (!level) Log::Write("Generated board refused: " + err.ToString());
    return level;
}

bool GeneratedBoardSolvable(const Control::Board& board) {
    auto level = GeneratedBoardLevel(board);
    return level && ShortestSolution(*level).has_value();
}

void BuildGeneratedLevelScene() {
    GameObject* root = GameObject::Create("Level");
    LevelData look;
    look.colourCode = kColour;
    Prototypes proto = MakePrototypes(look);

    GameObject* holder = GameObject::Create("LevelGenerator");
    holder->tag = "LevelGenerator";
    holder->transform().SetParent(&root->transform(), false);
    auto* gen = holder->AddComponent<Control>();
    gen->defaultCube = proto.plain;
    gen->cubeDestroyer = proto.destroyer;
    gen->finalCube = proto.goal;
    gen->startCube = proto.start;
    gen->boardCheck = GeneratedBoardSolvable;
    // Built now rather than when the generator first runs: the character stands on the start.
    gen->GenerateAndBuild();
    DestroyImmediate(proto.holder);

    std::optional<LevelData> made = GeneratedBoardLevel(gen->board);
    LevelData level = made ? *made : look;
    if (auto steps = made ? ShortestSolution(level) : std::nullopt) {
        level.star3 = *steps;
        level.star2 = *steps + 2;
        level.hasStars = true;
    }
    const Vector2 s = gen->StartCell();
    const Vector3 startPos{s.x, 1.0f, s.y};
    GameObject* startPoint = GameObject::Create("StartPoint");
    startPoint->transform().SetPosition(startPos);
    startPoint->AddComponent<StartPointControl>();

    // The board's look beyond the fields: the surface far below for the bumpers' debris.
    if (const TileKind* kind = FindTileKind("FD"); kind && kind->link) {
        BuiltBoard built{&level, &holder->transform(), FieldColorFor(kColour), {}};
        kind->link(built);
    }
    Transform* goal = nullptr;
    if (auto* g = holder->GetComponentInChildren<NextLevelControl>()) goal = &g->transform();
    MakePlayer(&root->transform(), startPos, true);
    MakeCameraRig(level, startPos, goal);
    NumberThePlate(MakeLevelInterface(level));
    MakeLevelManagers(level);
}

}  // namespace zem::scenes
