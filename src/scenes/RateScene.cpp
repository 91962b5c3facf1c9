// "RateScene": a small board whose three energy walls the player shoots away from the
// destroyer fields; then the rating cube rises at the far end, and stepping on it opens the
// rating panel. The level's own interface (back to the map, restart) stays as in any level.
#include "board/LevelEntryExit.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/MenuPieces.h"
#include "frontend/Rating.h"
#include "level/Layers.h"
#include "level/TileKinds.h"
#include "localization/LocalizeText.h"
#include "platform/MenuFocus.h"
#include "scenes/BuildList.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

using namespace zem::menu;

// Top row first, as a level file draws it; R is the rating cube's place.
const char* const kBoard[] = {
    ". . R . .",  //
    ". . # . .",  //
    "W . W . W",  //
    "D # D # D",  //
    "# # # # #",  //
    ". . S . .",  //
};
// Local height at which the rating cube is parked, four units under the board's fields.
constexpr float kCubeDepth = -4.0f;

// Turns kBoard into cells and reports the place of R through the two references. R yields no cell,
// so the board keeps a gap there for the cube. If the drawing has no R, the references keep the
// caller's values.
std::vector<Cell> Cells(int& rateX, int& rateZ) {
    std::vector<Cell> cells;
    const int rows = static_cast<int>(std::size(kBoard));
    for (int r = 0; r < rows; ++r) {
        // The drawing has its far row on top while z grows away from the start, so rows are
        // flipped. With six rows, the W row at r = 2 gets z = 6 - 1 - 2 = 3, and S in the last row
        // gets z = 0.
        const int z = rows - 1 - r;
        std::string row = kBoard[r];
        int x = 0;
        // Letters stand at even positions with a space between, so i moves by two while x moves by
        // one. Both advance in the loop header, which lets the `continue` for an empty place still
        // count its column.
        for (size_t i = 0; i < row.size(); i += 2, ++x) {
            const char t = row[i];
            if (t == '.') continue;
            if (t == 'R') {
                rateX = x;
                rateZ = z;
                continue;
            }
            Cell c;
            c.x = x;
            c.z = z;
            c.token = std::string(1, t);
            // S and # become plain fields later on; every other letter is treated as a tile and
            // looked up by its token.
            c.kind = t == 'S' ? CellKind::Start : t == '#' ? CellKind::Field : CellKind::Tile;
            cells.push_back(c);
        }
    }
    return cells;
}

}  // namespace

// Builds the scene in dependent steps: cells, board objects, links between tiles, the cube with
// its trigger, the player and camera, the level interface, and last the rating panel. RateManager
// gets the cube and the walls, while RateTrigger and RateMenu share one panel.
void BuildRateScene() {
    LevelData level;
    level.colourCode = "Blue";
    // The same place that R has in the drawing: third column, top row of six.
    int rateX = 2, rateZ = 5;
    level.cells = Cells(rateX, rateZ);
    level.Reindex();

    GameObject* root = GameObject::Create("Level");
    GameObject* board = GameObject::Create("Board");
    board->transform().SetParent(&root->transform(), false);
    const Color fieldColor = FieldColorFor(level.colourCode);
    BuiltBoard built{&level, &board->transform(), fieldColor, {}};
    std::vector<const TileKind*> families;
    for (const Cell& cell : level.cells) {
        GameObject* field = nullptr;
        if (cell.kind == CellKind::Tile) {
            // The result is used directly, so a new letter on kBoard needs a registered tile kind
            // first.
            const TileKind* kind = FindTileKind(cell.token);
            field = kind->build(built, cell);
            // Collects one kind per family, so three W tiles do not link their family three times.
            // Kinds without a link function are left out.
            bool seen = false;
            for (const TileKind* k : families) seen = seen || k->family == kind->family;
            if (!seen && kind->link) families.push_back(kind);
        } else {
            field = MakeField(built.board, cell.x, cell.z, fieldColor);
        }
        built.fields[{cell.x, cell.z}] = field;
    }
    // Linking waits until the loop is over, because it needs built.fields to hold the whole board
    // and not just the cells made so far.
    for (const TileKind* kind : families) kind->link(built);

    // The rating cube waits below the board and its trigger rides on it.
    GameObject* cube = MakeField(built.board, rateX, rateZ, {1.0f, 0.72f, 0.22f, 1.0f});
    cube->name = "RateCube";
    cube->transform().SetLocalPosition(
        {static_cast<float>(rateX), kCubeDepth, static_cast<float>(rateZ)});
    MakePiece(&cube->transform(), "Star", Mesh::CreateSphere(0.16f, 12, 18),
              Color{1.0f, 0.95f, 0.75f, 1.0f}, {0, 0.62f, 0});
    MakePiece(&cube->transform(), "Halo", Mesh::CreateTorus(0.30f, 0.03f, 32, 8),
              Color{1.0f, 0.80f, 0.30f, 1.0f}, {0, 0.56f, 0});
    GameObject* volume = GameObject::Create("RateTrigger");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(&cube->transform(), false);
    // One unit above the cube's centre, which is the height of the player's start position. While
    // the cube is parked at -4 the trigger is centred at -3, out of the player's reach; once the
    // cube is level with the board it covers the space where the player stands.
    volume->transform().SetLocalPosition({0, 1, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({0.9f, 1.0f, 0.9f});
    volume->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({0.9f, 1.0f, 0.9f});
    volume->AddComponent<MeshRenderer>(SharedMaterial({1, 1, 1, 1}));
    auto* trigger = volume->AddComponent<RateTrigger>();

    auto* manager = root->AddComponent<RateManager>();
    manager->RateCube = &cube->transform();
    for (const Cell& cell : level.cells)
        if (cell.token == "W")
            if (Transform* wall = built.At(cell.x, cell.z)->transform().Find("Wall"))
                manager->walls.push_back(wall->gameObject());

    const Cell& start = level.start();
    // The start cell is (2, 0), so the player begins at (2, 1, 0), one unit above the field's
    // centre.
    const Vector3 startPos{static_cast<float>(start.x), 1.0f, static_cast<float>(start.z)};
    GameObject* startPoint = GameObject::Create("StartPoint");
    startPoint->transform().SetPosition(startPos);
    startPoint->AddComponent<StartPointControl>();
    MakePlayer(&root->transform(), startPos, true);
    MakeCameraRig(level, startPos, &cube->transform());
    // The level's interface, without a level number: this board is none of the levels.
    MakeLevelInterface(level);
    // Has to run after MakeLevelInterface, since the plate is found by name among the objects that
    // exist at this moment.
    for (GameObject* go : Engine::Get().AllObjects())
        if (go->name == "LevelPlate") go->SetActive(false);
    MakeLevelManagers(level);
    root->AddComponent<AskForReviewController>();

    // The title and the rating panel.
    GameObject* canvas = MakeCanvas("RateGUI", 10);
    Transform* ui = &canvas->transform();
    auto* menu = canvas->AddComponent<RateMenu>();
    Text* title = Label(ui, "RateTitle", "ENJOYING ZEM?", {0.5f, 1}, {0, -330}, {1000, 120}, 72);
    title->fontStyle = FontStyle::Bold;
    title->gameObject()->AddComponent<LocalizeText>();
    menu->TitleImage = title;
    Transform* card = nullptr;
    // Dialog returns the group for the whole panel and fills in card, the parent for the text and
    // buttons below.
    CanvasGroup* panel = Dialog(ui, "RatePanel", {880, 560}, &card);
    menu->Holder = panel;
    trigger->Holder = panel;
    Label(card, "RatePanelText", "RATE IT IN THE STORE", {0.5f, 0.5f}, {0, 140}, {800, 110}, 56)
        ->gameObject()
        ->AddComponent<LocalizeText>();
    // Makes one button centred at x on the card. The corner radius of 75 is half the height of
    // 150, which rounds the ends fully. At x = -195 and 195 with a width of 360, the two buttons
    // leave a gap of 30 between them.
    auto button = [&](const char* name, const char* text, float x, Color face) {
        GameObject* go = Element(card, name, {0.5f, 0.5f}, {x, -90}, {360, 150});
        auto* img = go->AddComponent<Image>();
        img->color = face;
        img->cornerRadius = 75;
        Label(&go->transform(), std::string(name) + "Label", text, {0.5f, 0.5f}, {0, 0}, {330, 130},
              48)
            ->gameObject()
            ->AddComponent<LocalizeText>();
        return go->AddComponent<Button>();
    };
    button("RateBtn", "RATE", -195, kAccent)->onClick.Add(menu, [menu] { menu->RateOnAppStore(); });
    button("ContinueBtn", "CONTINUE", 195, {0.92f, 0.92f, 0.93f, 1})->onClick.Add(menu, [menu] {
        menu->BackToStart();
    });
    // Keys and controllers: the steps walk the character, the page keys (LB / RB) and Tab walk
    // the open panel's buttons, Confirm presses the focused one.
    MenuFocus::Build(ui, kAccent)->pagesOnly = true;
}

}  // namespace zem::scenes

namespace zem::scenes {

// Maps a build index to the number of its rating prompt; 0 means the level has none.
int RatingPromptFor(int buildIndex) {
    switch (buildIndex) {
        case 16:
            return 1;
        case 31:
            return 2;
        case 46:
            return 3;
        default:
            return 0;
    }
}

// A level without a build index is treated like one without a prompt, and no object is made. For
// build index 31 the AskForRate component gets time = 2.
void MakeRatingPrompt(const LevelData& level) {
    const int prompt = level.buildIndex ? RatingPromptFor(*level.buildIndex) : 0;
    if (prompt == 0) return;
    GameObject::Create("AskForRate")->AddComponent<AskForRate>()->time = prompt;
}

}  // namespace zem::scenes
