// Mover tiles: board tokens, prefabs and solver rules.
//
//   R   a mover field: landing on it rolls the field one place on along the character's move,
//       with the character on board, when that place is empty (void); the roll always ends at
//       height 0 and is not undone
#include "audio/SoundNames.h"
#include "board/CubeControl.h"
#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/TileKinds.h"
#include "tiles/mover/MoveCubeControl.h"

namespace zem::scenes {

namespace {

constexpr Color kMoverTone{0.78f, 0.66f, 0.92f};
constexpr Color kArrowTone{0.60f, 0.46f, 0.80f};

GameObject* BuildMover(BuiltBoard& board, const Cell& cell) {
    // The field object rolls; the body under it carries the collider, the tile and its roll.
    GameObject* field = GameObject::Create("Mover");
    field->transform().SetParent(board.board, false);
    field->transform().SetPosition({float(cell.x), 0, float(cell.z)});
    GameObject* body = FieldBody(&field->transform(), "MoverBody", 0, 0,
                                 Color::Lerp(board.fieldColor, kMoverTone, 0.5f));
    body->transform().SetLocalPosition({0, 0, 0});
    body->AddComponent<MoveCubeControl>();
    body->AddComponent<CubeControl>();

    // On top: a lighter inlay with four arrow heads pointing out to every side - it goes
    // whichever way the character does. The arrows spread while it is active.
    static auto inlay = Mesh::CreateRoundedBox({0.70f, 0.04f, 0.70f}, 0.02f, 2);
    static auto head = Mesh::CreateCone(0.11f, 0.2f, 3);
    MakePiece(&body->transform(), "Inlay", inlay, Color::Lerp(kMoverTone, Color::white(), 0.45f),
              {0, 0.49f, 0});
    GameObject* arrows = GameObject::Create("Arrows");
    arrows->SetLayer(kLayerEffect);
    arrows->transform().SetParent(&body->transform(), false);
    arrows->transform().SetLocalPosition({0, 0.53f, 0});
    const Vector3 out[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& d : out) {
        GameObject* a = MakePiece(&arrows->transform(), "Arrow", head, kArrowTone, d * 0.24f);
        // A cone points along +y: lay it flat, pointing outwards.
        a->transform().SetLocalRotation(Quaternion::FromToRotation(Vector3::up(), d));
    }

    // Dust kicked up behind the field as it rolls.
    GameObject* dust = GameObject::Create("RollDust");
    dust->SetLayer(kLayerEffect);
    dust->transform().SetParent(&body->transform(), false);
    dust->transform().SetLocalPosition({0, -0.45f, 0});
    dust->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = false;
    ps->duration = 0.4f;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 14}};
    ps->shape = ParticleShape::Circle;
    ps->shapeRadius = 0.45f;
    ps->startColor = Color::Lerp(kMoverTone, Color::white(), 0.6f);
    ps->startColor2 = {1, 1, 1, 0.7f};
    ps->startSpeed = MinMaxFloat{0.4f, 0.9f};
    ps->startLifetime = MinMaxFloat{0.35f, 0.6f};
    ps->startSize = MinMaxFloat{0.07f, 0.14f};
    ps->simulationSpace = ParticleSimulationSpace::World;
    dust->SetActive(false);

    auto* anim = body->AddComponent<Animator>();
    anim->SetRuntimeController("Mover");
    return field;
}

// The solver's roll: into an empty place ahead the field goes on with the character on it.
SolverOutcome LandMover(SolverWorld& w, int dx, int dz) {
    const int ax = w.x + dx, az = w.z + dz;
    if (w.cells.Has(ax, az)) return SolverOutcome::Stay;
    const std::string* token = w.cells.At(w.x, w.z);
    if (!token) return SolverOutcome::Stay;
    w.cells.Erase(w.x, w.z);
    w.cells.Set(ax, az, token);
    w.x = ax;
    w.z = az;
    return SolverOutcome::Stay;
}

}  // namespace

void RegisterMoverTiles() {
    TileKind k;
    k.token = "R";
    k.family = "mover";
    k.build = BuildMover;
    k.land = LandMover;
    RegisterTileKind(std::move(k));
}

}  // namespace zem::scenes
