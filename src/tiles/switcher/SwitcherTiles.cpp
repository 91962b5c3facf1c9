// Switcher tiles: board tokens, prefabs and solver rules.
//
//   X   a switcher: landing on it swaps the field behind the character with the one ahead
//       (or lifts the only neighbour over to the other side)
#include <cmath>

#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/ShapeCues.h"
#include "level/TileKinds.h"
#include "tiles/switcher/SwitcherControl.h"

namespace zem::scenes {

namespace {

constexpr Color kSwitcherTone{0.97f, 0.80f, 0.45f};

GameObject* BuildSwitcher(BuiltBoard& board, const Cell& cell) {
    // The field object moves; the body with the collider and the tile sits on it.
    GameObject* field = GameObject::Create("Switcher");
    field->transform().SetParent(board.board, false);
    field->transform().SetPosition({float(cell.x), 0, float(cell.z)});
    const Color body = Color::Lerp(board.fieldColor, kSwitcherTone, 0.35f);
    GameObject* tile = FieldBody(&field->transform(), "SwitcherBody", 0, 0, body);
    tile->transform().SetLocalPosition({0, 0, 0});

    auto* sw = tile->AddComponent<SwitcherControl>();
    sw->layerMask = kGroundMask | kObstacleMask;
    auto* sfx = tile->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    sw->_as = sfx;
    sw->_switchSound = AudioLibrary::Load(sounds::kSwitch);

    // On top: a turntable with two arrow heads chasing each other round; it turns half a turn
    // while the character stands on it.
    GameObject* dial = GameObject::Create("Dial");
    dial->SetLayer(kLayerEffect);
    dial->transform().SetParent(&tile->transform(), false);
    dial->transform().SetLocalPosition({0, 0.49f, 0});
    static auto plate = Mesh::CreateCylinder(0.36f, 0.04f, 28);
    static auto ring = Mesh::CreateTorus(0.25f, 0.045f, 28, 8);
    static auto head = Mesh::CreateCone(0.11f, 0.2f, 12);
    MakePiece(&dial->transform(), "Plate", plate, Color::Lerp(kSwitcherTone, Color::white(), 0.45f),
              {0, 0, 0});
    MakePiece(&dial->transform(), "Ring", ring, {0.92f, 0.58f, 0.30f}, {0, 0.04f, 0});
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;
        GameObject* h = MakePiece(&dial->transform(), i == 0 ? "ArrowA" : "ArrowB", head,
                                  {0.92f, 0.58f, 0.30f}, {0.25f * side, 0.05f, 0});
        // Lying flat, pointing along the ring: +z on one side, -z on the other.
        h->transform().SetLocalRotation(Quaternion::Euler(90.0f * side, 0, 0));
    }
    AddShapeCue(&dial->transform(), CueShape::Swap, {0, 0.1f, 0}, 0.5f);
    // Sparks thrown off while the fields swing.
    GameObject* sparks = GameObject::Create("SwitchSparks");
    sparks->SetLayer(kLayerEffect);
    sparks->transform().SetParent(&tile->transform(), false);
    sparks->transform().SetLocalPosition({0, 0.55f, 0});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 18}};
    ps->shape = ParticleShape::Circle;
    ps->shapeRadius = 0.35f;
    ps->startColor = {1.0f, 0.86f, 0.55f, 0.95f};
    ps->startColor2 = {1.0f, 1.0f, 0.9f, 0.8f};
    ps->startSpeed = MinMaxFloat{0.8f, 1.6f};
    ps->startLifetime = MinMaxFloat{0.4f, 0.8f};
    ps->startSize = MinMaxFloat{0.06f, 0.12f};
    ps->simulationSpace = ParticleSimulationSpace::World;
    sparks->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    sw->_sparks = ps;

    auto* anim = tile->AddComponent<Animator>();
    anim->SetRuntimeController("Switcher");
    return field;
}

// The solver's switch: the cell behind and the cell ahead trade places (a block rides along
// with its field); a lone neighbour goes over to the empty side.
SolverOutcome LandSwitcher(SolverWorld& w, int dx, int dz) {
    const int bx = w.x - dx, bz = w.z - dz, ax = w.x + dx, az = w.z + dz;
    const std::string* b = w.cells.At(bx, bz);
    const std::string* a = w.cells.At(ax, az);
    // Both there: they trade places; one alone goes over to the empty side.
    w.cells.Set(bx, bz, a);
    w.cells.Set(ax, az, b);
    return SolverOutcome::Stay;
}

}  // namespace

void RegisterSwitcherTiles() {
    TileKind k;
    k.token = "X";
    k.family = "switcher";
    k.build = BuildSwitcher;
    k.land = LandSwitcher;
    RegisterTileKind(std::move(k));
}

}  // namespace zem::scenes
