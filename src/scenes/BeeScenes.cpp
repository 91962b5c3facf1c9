// The bee path: "Level_Bee_01_f" (the meadow, whose way comes down section by section as the
// character walks it, with save points between the sections) and "Level_Bee_02_f" (the
// garden, whose end slows the world down and hands over to the game's final sequence). The
// boards are level files in assets/scenes/bee/; the bees, butterflies, flowers and the
// character's family are placed here. Nothing of the path is written to the record.
#include <cmath>

#include "board/CameraControl.h"
#include "board/LevelEntryExit.h"
#include "engine/anim/Animator.h"
#include "engine/io/Paths.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "flow/MenuPieces.h"
#include "frontend/Blende.h"
#include "modes/GameModeManager.h"
#include "progress/HubParts.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelPrefabs.h"
#include "scenes/SideModeScenes.h"
#include "sidemodes/BeeLevelControler.h"
#include "sidemodes/BeeLevelManager.h"
#include "sidemodes/BeeLevelMenu.h"
#include "sidemodes/ButterflyControl.h"
#include "sidemodes/FinishBeeLevelTrigger.h"

namespace zem::scenes {

namespace {

// The path's first column runs along x = -1, where the save points put the character.
constexpr float kOffsetX = BeeLevelManager::kSectionX;
constexpr const char* kSky = "BeeLevel";
constexpr float kUnitsAcross = 12.0f;

constexpr Color kBeeYellow{1.0f, 0.80f, 0.22f, 1};
constexpr Color kBeeStripe{0.20f, 0.17f, 0.14f, 1};
constexpr Color kWing{0.92f, 0.97f, 1.0f, 0.55f};
constexpr Color kStem{0.36f, 0.62f, 0.32f, 1};
constexpr Color kPetals[] = {{0.98f, 0.55f, 0.62f, 1},
                             {0.98f, 0.86f, 0.40f, 1},
                             {0.72f, 0.62f, 0.98f, 1},
                             {1.0f, 0.98f, 0.95f, 1}};
constexpr Color kButterflies[] = {
    {0.98f, 0.52f, 0.26f, 1}, {0.40f, 0.72f, 0.98f, 1}, {0.96f, 0.40f, 0.62f, 1}};
constexpr Color kFamily[] = {
    {0.98f, 0.62f, 0.28f, 1}, {0.98f, 0.80f, 0.46f, 1}, {0.92f, 0.50f, 0.30f, 1}};

std::string BoardFile(const char* sceneName) {
    return Paths::AssetsDir() + "/scenes/bee/" + sceneName + ".txt";
}

std::shared_ptr<Material> Translucent(Color c) {
    auto m = std::make_shared<Material>(c);
    m->renderMode = RenderMode::Transparent;
    return m;
}

// A wing that beats about its root: a pivot at the body with the wing's mesh off to its side.
void Wing(Transform* wings, const char* name, float side, std::shared_ptr<Mesh> mesh,
          std::shared_ptr<Material> mat, Vector3 root) {
    GameObject* pivot = GameObject::Create(name);
    pivot->transform().SetParent(wings, false);
    pivot->transform().SetLocalPosition(root);
    MakePiece(&pivot->transform(), "Blade", mesh, std::move(mat),
              {side * mesh->bounds().extents.x, 0, 0});
}

GameObject* MakeBee(Transform* parent, Vector3 at, int state) {
    GameObject* bee = GameObject::Create("Bee");
    bee->transform().SetParent(parent, false);
    bee->transform().SetPosition(at);
    bee->transform().SetLocalScale(Vector3::one() * 1.8f);
    GameObject* body = GameObject::Create("Body");
    body->transform().SetParent(&bee->transform(), false);
    static auto ball = Mesh::CreateSphere(0.2f, 10, 14);
    static auto stripe = Mesh::CreateTorus(0.19f, 0.035f, 18, 6);
    static auto eye = Mesh::CreateSphere(0.045f, 6, 8);
    static auto sting = Mesh::CreateCone(0.05f, 0.12f, 8);
    static auto wing = Mesh::CreateRoundedBox({0.26f, 0.02f, 0.14f}, 0.01f, 1);
    MakePiece(&body->transform(), "Ball", ball, kBeeYellow, {0, 0, 0})
        ->transform()
        .SetLocalScale({0.9f, 0.9f, 1.25f});
    for (float z : {-0.06f, 0.08f})
        MakePiece(&body->transform(), "Stripe", stripe, kBeeStripe, {0, 0, z});
    MakePiece(&body->transform(), "EyeL", eye, kBeeStripe, {-0.08f, 0.07f, 0.21f});
    MakePiece(&body->transform(), "EyeR", eye, kBeeStripe, {0.08f, 0.07f, 0.21f});
    MakePiece(&body->transform(), "Sting", sting, kBeeStripe, {0, 0, -0.27f})
        ->transform()
        .SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    GameObject* wings = GameObject::Create("Wings");
    wings->transform().SetParent(&body->transform(), false);
    Wing(&wings->transform(), "WingL", -1, wing, Translucent(kWing), {-0.06f, 0.16f, 0});
    Wing(&wings->transform(), "WingR", 1, wing, Translucent(kWing), {0.06f, 0.16f, 0});
    wings->AddComponent<Animator>()->SetRuntimeController("bee/Wings");
    bee->AddComponent<Animator>()->SetRuntimeController("bee/Bee");
    bee->AddComponent<BeeLevelControler>()->state = state;
    return bee;
}

// A butterfly resting on a flower beside the path; it wakes when the character walks through
// the volume over `cell` (the volume switches itself off).
GameObject* MakeButterfly(Transform* parent, Vector3 at, Vector3 cell, Color color, int id) {
    GameObject* fly = GameObject::Create("Butterfly");
    fly->transform().SetParent(parent, false);
    fly->transform().SetPosition(at);
    fly->transform().SetLocalScale(Vector3::one() * 2.6f);
    GameObject* body = GameObject::Create("Body");
    body->transform().SetParent(&fly->transform(), false);
    static auto thorax = Mesh::CreateCylinder(0.03f, 0.24f, 8);
    static auto wing = Mesh::CreateRoundedBox({0.22f, 0.015f, 0.26f}, 0.008f, 1);
    MakePiece(&body->transform(), "Thorax", thorax, kBeeStripe, {0, 0, 0})
        ->transform()
        .SetLocalRotation(Quaternion::Euler(90, 0, 0));
    GameObject* wings = GameObject::Create("Wings");
    wings->transform().SetParent(&body->transform(), false);
    Wing(&wings->transform(), "WingL", -1, wing, SharedMaterial(color), {-0.02f, 0.02f, 0});
    Wing(&wings->transform(), "WingR", 1, wing, SharedMaterial(color), {0.02f, 0.02f, 0});
    wings->AddComponent<Animator>()->SetRuntimeController("bee/ButterflyWings");
    auto* anim = fly->AddComponent<Animator>();
    anim->SetRuntimeController("bee/Butterfly");
    anim->SetEnabled(false);  // resting until its trigger is gone

    GameObject* volume = GameObject::Create("ButterflyTrigger");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(parent, false);
    volume->transform().SetPosition(cell + Vector3{0, 1, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({0.9f, 1.0f, 0.9f});
    volume->AddComponent<LevelTrigger>();

    auto* control = fly->AddComponent<ButterflyControl>();
    control->anim = anim;
    control->trigger = volume;
    control->Child = body;
    control->Bee_ID = id;
    return fly;
}

void MakeFlower(Transform* parent, Vector3 at, int kind) {
    GameObject* flower = GameObject::Create("Flower");
    flower->transform().SetParent(parent, false);
    flower->transform().SetPosition(at);
    static auto stem = Mesh::CreateCylinder(0.03f, 0.7f, 6);
    static auto petals = Mesh::CreateSphere(0.17f, 6, 10);
    static auto heart = Mesh::CreateSphere(0.08f, 6, 8);
    flower->transform().SetLocalScale(Vector3::one() * 1.6f);
    MakePiece(&flower->transform(), "Stem", stem, kStem, {0, 0.35f, 0});
    MakePiece(&flower->transform(), "Petals", petals, kPetals[kind % 4], {0, 0.72f, 0})
        ->transform()
        .SetLocalScale({1.2f, 0.45f, 1.2f});
    MakePiece(&flower->transform(), "Heart", heart, kBeeYellow, {0, 0.8f, 0});
}

// The character's family: three small cubes beside the path.
GameObject* MakeFamily(Transform* parent, Vector3 at) {
    GameObject* family = GameObject::Create("Family");
    family->transform().SetParent(parent, false);
    family->transform().SetPosition(at);
    static auto cube = Mesh::CreateRoundedBox({1, 1, 1}, 0.12f, 3);
    const Vector3 places[] = {{0, 0.5f, 0}, {0.75f, 0.36f, 0.35f}, {-0.6f, 0.32f, 0.5f}};
    const float sizes[] = {0.62f, 0.42f, 0.36f};
    for (int i = 0; i < 3; ++i)
        MakePiece(&family->transform(), "Member", cube, kFamily[i], places[i])
            ->transform()
            .SetLocalScale(Vector3::one() * sizes[i]);
    // A stone for them to stand on.
    static auto stone = Mesh::CreateRoundedBox({2.2f, 1, 1.8f}, 0.2f, 2);
    MakePiece(&family->transform(), "Stone", stone, SharedMaterial({0.55f, 0.55f, 0.58f, 1}),
              {0, -0.45f, 0.2f});
    return family;
}

Transform* Group(const BuiltBoard& board, const std::string& name) {
    for (Transform* child : board.board->children())
        if (child->gameObject()->name == "WarpGroup_" + name) return child;
    return nullptr;
}

// The restart button, and the menu behind it that the board reports falls to.
void MakeBeeInterface() {
    GameObject* canvas = menu::MakeCanvas("BeeLevelUI", 10);
    canvas->tag = "IngameGUI";
    auto* menu = canvas->AddComponent<BeeLevelMenu>();
    menu->ReloadBtn = MakeInterfaceButton(&canvas->transform(), "ReloadBtn", InterfaceIcon::Restart,
                                          {1, 1}, {-115, -115});
}

// The game's final sequence, which the garden's end hands over to: a white overlay above
// everything that it fades shut before the closing scene.
FinalSequence* MakeFinalSequence() {
    GameObject* canvas = menu::MakeCanvas("FinalSequence", 50);
    GameObject* cover =
        menu::Element(&canvas->transform(), "FinalBlende", {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::Of(cover).Stretch();
    auto* blende = cover->AddComponent<Image>();
    blende->color = {1, 1, 1, 0};
    blende->raycastTarget = false;
    auto* sequence = canvas->AddComponent<FinalSequence>();
    sequence->blende = blende;
    return sequence;
}

// Flowers and bees along the meadow, a butterfly here and there in the garden: placed beside
// the path's cells (never on them), in a fixed pattern so that every visit looks the same.
void Populate(const LevelData& level, const BuiltBoard& board, Transform* parent, bool meadow) {
    int n = 0;
    for (const Cell& c : level.cells) {
        ++n;
        const Vector3 cell{c.x + kOffsetX, 0, static_cast<float>(c.z)};
        // The nearest free side of the cell.
        Vector3 side;
        bool found = false;
        for (int dx : {-1, 1}) {
            if (!found && !level.CellAt(c.x + dx, c.z) && c.x + dx >= -1 && c.x + dx <= level.width)
                side = cell + Vector3{dx * 0.85f, -0.4f, 0}, found = true;
        }
        if (!found || n % 2 != 0) continue;
        MakeFlower(parent, side, n / 2);
        if (meadow && n % 6 == 0) MakeBee(parent, side + Vector3{0, 1.9f, 0}, 0);
        if (!meadow && n % 4 == 0)
            MakeButterfly(parent, side + Vector3{0, 0.85f, 0}, cell, kButterflies[(n / 4) % 3],
                          n / 4);
    }
    (void)board;
}

}  // namespace

void BuildBeeLevel(const char* sceneName) {
    LevelError err;
    auto loaded = LoadLevelFile(BoardFile(sceneName), err);
    if (!loaded) {
        Log::Write("Level refused: " + err.ToString());
        return;
    }
    const LevelData& level = *loaded;
    GameModeManager::Get()->SetCurrentMode(GameModeManager::GameMode::DEFAULT);
    GameObject* root = GameObject::Create("Level");
    BuiltBoard built = BuildBoard(level, &root->transform());
    built.board->SetPosition({kOffsetX, 0, 0});
    const bool meadow = std::string(sceneName) == kBeeLevel01;

    const Cell& start = level.start();
    const Vector3 startPos{start.x + kOffsetX, 1.0f, static_cast<float>(start.z)};
    GameObject* startPoint = GameObject::Create("StartPoint");
    startPoint->transform().SetPosition(startPos);
    startPoint->AddComponent<StartPointControl>();
    GameObject* player = MakePlayer(&root->transform(), startPos, level.instantSpawn);

    const Cell& final = level.final();
    GameObject* finalField = built.At(final.x, final.z);
    if (!meadow && finalField) {
        // The end of the path is no level's finish: it slows the world and hands over.
        if (auto* fc = finalField->GetComponent<FinalCubeControl>()) DestroyImmediate(fc);
        GameObject* volume = GameObject::Create("FinishBeeLevelTrigger");
        volume->SetLayer(kLayerTrigger);
        volume->transform().SetParent(&finalField->transform(), false);
        volume->transform().SetLocalPosition({0, 1, 0});
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({0.9f, 1.0f, 0.9f});
        volume->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({0.9f, 1.0f, 0.9f});
        volume->AddComponent<MeshRenderer>(SharedMaterial({1, 0.9f, 0.5f, 1}));
        volume->AddComponent<FinishBeeLevelTrigger>()->finalSequence = MakeFinalSequence();
    }

    // The camera frames the board where it stands, close to the character so that the way
    // coming down ahead is seen; the sky is the bee levels' own, whatever the fields' tone.
    LevelData view = level;
    view.colourCode = kSky;
    for (Cell& c : view.cells) c.x += static_cast<int>(kOffsetX);
    GameObject* rig =
        MakeCameraRig(view, startPos, finalField ? &finalField->transform() : nullptr);
    if (auto* framing = rig->GetComponent<CameraFraming>()) framing->maxUnitsAcross = kUnitsAcross;
    MakeBeeInterface();
    MakeLevelManagers(view);

    GameObject* scenery = GameObject::Create("Meadow");
    scenery->transform().SetParent(&root->transform(), false);
    Populate(level, built, &scenery->transform(), meadow);
    const Vector3 familyAt =
        meadow ? Vector3{1.6f, 0, 1.0f} : Vector3{final.x + kOffsetX + 1.6f, 0, final.z + 0.6f};
    GameObject* family = MakeFamily(&root->transform(), familyAt);
    // Two bees fly in to the family as the meadow opens; the garden's butterflies wait by it.
    if (meadow) {
        MakeBee(&scenery->transform(), familyAt + Vector3{-0.6f, 1.7f, 1.2f}, 1);
        MakeBee(&scenery->transform(), familyAt + Vector3{1.1f, 2.1f, 0.2f}, 2);
    }

    auto* manager = GameObject::Create("BeeLevelManager")->AddComponent<BeeLevelManager>();
    for (const char* g : {"stage1", "stage2", "stage3"}) {
        Transform* group = Group(built, g);
        if (!group) continue;
        auto& section = g[5] == '1'   ? manager->ToWarpIntStage01
                        : g[5] == '2' ? manager->ToWarpIntStage02
                                      : manager->ToWarpIntStage03;
        section.push_back(group);
    }
    manager->Family = &family->transform();
    manager->Player = player->transform().parent();
    if (rig) manager->cam = rig->GetComponent<ZemSmoothFollow>();
}

}  // namespace zem::scenes
