// The start board's two secret fields, one on each side of the start area: a dark one with a
// little invader on it (the invaders gallery) and a pale one with three pips (the generated
// boards). They look like fields that belong to no game; stepping on one opens its mode.
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "scenes/LevelPrefabs.h"
#include "scenes/SideModeScenes.h"
#include "sidemodes/SideModeEntry.h"

namespace zem::scenes {

namespace {

constexpr Color kInvadersField{0.30f, 0.32f, 0.40f, 1};
constexpr Color kInvader{0.52f, 0.90f, 0.50f, 1};
constexpr Color kGeneratedField{0.80f, 0.90f, 0.74f, 1};
constexpr Color kPip{0.36f, 0.52f, 0.34f, 1};

GameObject* EntryField(Transform* board, int x, int z, Color color, const char* scene,
                       std::vector<Cell>& cells) {
    GameObject* field = MakeField(board, x, z, color);
    field->transform().SetLocalPosition({float(x), 0, float(z)});
    field->name = std::string("Entry_") + scene;
    Cell c;
    c.kind = CellKind::Field;
    c.x = x;
    c.z = z;
    cells.push_back(c);
    GameObject* volume = GameObject::Create("SideModeEntry");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(&field->transform(), false);
    volume->transform().SetLocalPosition({0, 1, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({0.9f, 1.0f, 0.9f});
    volume->AddComponent<SideModeEntry>()->sceneName = scene;
    return field;
}

}  // namespace

void MakeSideModeEntries(Transform* board, std::vector<Cell>& cells) {
    GameObject* invaders = EntryField(board, 0, 1, kInvadersField, kInvadersScene, cells);
    static auto hull = Mesh::CreateSphere(0.16f, 8, 12);
    static auto wing = Mesh::CreateRoundedBox({0.22f, 0.04f, 0.14f}, 0.02f, 1);
    Transform* t = &invaders->transform();
    MakePiece(t, "Invader", hull, kInvader, {0, 0.62f, 0})->transform().SetLocalScale({1, 0.7f, 1});
    MakePiece(t, "InvaderWingL", wing, kInvader, {-0.2f, 0.6f, 0});
    MakePiece(t, "InvaderWingR", wing, kInvader, {0.2f, 0.6f, 0});

    GameObject* generated = EntryField(board, 6, 2, kGeneratedField, kGeneratedLevelScene, cells);
    static auto pip = Mesh::CreateCylinder(0.07f, 0.05f, 14);
    for (int i = 0; i < 3; ++i)
        MakePiece(&generated->transform(), "Pip", pip, kPip,
                  {-0.22f + 0.22f * i, 0.52f, -0.22f + 0.22f * i});
}

}  // namespace zem::scenes
