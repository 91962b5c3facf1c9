// Magnet tiles: board tokens, prefabs and solver rules.
//
//   M   a magnet field: landing on it pulls the first field in line along the character's move
//       (with whatever stands on it) to the place right in front of the magnet, unless that
//       field is already adjacent
//       at X Z range=N   how far the magnet looks, 2 to 16 fields (default 16)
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
#include "level/TileKinds.h"
#include "tiles/magnet/MagnetCubeController.h"

namespace zem::scenes {

namespace {

constexpr Color kMagnetTone{0.56f, 0.66f, 0.92f};
constexpr Color kRingTone{0.95f, 0.52f, 0.50f};
constexpr Color kPoleTone{0.96f, 0.96f, 0.98f};
constexpr int kMaxRange = 16;

int RangeOf(const Cell* cell) {
    if (!cell) return kMaxRange;
    return cell->WholeOr("range", kMaxRange);
}

GameObject* BuildMagnet(BuiltBoard& board, const Cell& cell) {
    // The field object is what a switcher or another magnet moves; the body carries the tile.
    GameObject* field = GameObject::Create("Magnet");
    field->transform().SetParent(board.board, false);
    field->transform().SetPosition({float(cell.x), 0, float(cell.z)});
    GameObject* body = FieldBody(&field->transform(), "MagnetBody", 0, 0,
                                 Color::Lerp(board.fieldColor, kMagnetTone, 0.45f));
    body->transform().SetLocalPosition({0, 0, 0});

    auto* magnet = body->AddComponent<MagnetCubeController>();
    magnet->_layerMask = kGroundMask | kObstacleMask;
    magnet->range = static_cast<float>(RangeOf(&cell));
    auto* sfx = body->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    magnet->_as = sfx;
    magnet->_force = AudioLibrary::Load(sounds::kMagnetForce);

    // On top: a coral ring magnet on a slate plate with four white pole studs; the ring lifts
    // and hums while the character stands on it.
    static auto plate = Mesh::CreateRoundedBox({0.78f, 0.05f, 0.78f}, 0.02f, 2);
    static auto ring = Mesh::CreateTorus(0.22f, 0.07f, 24, 8);
    static auto stud = Mesh::CreateCylinder(0.06f, 0.05f, 10);
    MakePiece(&body->transform(), "Plate", plate,
              Color::Lerp(kMagnetTone, {0.3f, 0.36f, 0.55f}, 0.5f), {0, 0.49f, 0});
    GameObject* core = GameObject::Create("Core");
    core->SetLayer(kLayerEffect);
    core->transform().SetParent(&body->transform(), false);
    core->transform().SetLocalPosition({0, 0.55f, 0});
    MakePiece(&core->transform(), "Ring", ring, kRingTone, {0, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 0.30f : -0.30f, sz = (i & 2) ? 0.30f : -0.30f;
        MakePiece(&body->transform(), "Pole", stud, kPoleTone, {sx, 0.53f, sz});
    }

    // Field lines: small blue motes drawn in towards the ring while it is active.
    GameObject* motes = GameObject::Create("Motes");
    motes->SetLayer(kLayerEffect);
    motes->transform().SetParent(&body->transform(), false);
    motes->transform().SetLocalPosition({0, 0.58f, 0});
    motes->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // cone opens upwards
    auto* ps = motes->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = true;
    ps->rateOverTime = 24;
    ps->shape = ParticleShape::Circle;
    ps->shapeRadius = 0.42f;
    ps->startColor = {0.62f, 0.74f, 1.0f, 0.9f};
    ps->startColor2 = {0.95f, 0.97f, 1.0f, 0.8f};
    ps->startSpeed = MinMaxFloat{-0.7f, -0.4f};  // inwards: towards the ring
    ps->startLifetime = MinMaxFloat{0.5f, 0.7f};
    ps->startSize = MinMaxFloat{0.05f, 0.09f};
    ps->sizeOverLifetime = Curve{{{0, 1}, {1, 0.3f}}};
    motes->SetActive(false);

    auto* anim = body->AddComponent<Animator>();
    anim->SetRuntimeController("Magnet");
    return field;
}

bool CheckMagnet(const LevelData&, const Cell& cell, std::string& reason) {
    return CheckWhole(cell, "range", 2, kMaxRange, reason);
}

// The solver's pull: the first non-void cell in line within range, if it is not the neighbour,
// moves (with what stands on it) to the neighbour's place. No step is counted.
SolverOutcome LandMagnet(SolverWorld& w, int dx, int dz) {
    const int range = RangeOf(w.Params(w.x, w.z));
    for (int k = 1; k <= range; ++k) {
        const int px = w.x + dx * k, pz = w.z + dz * k;
        const std::string* token = w.cells.At(px, pz);
        if (!token) continue;
        if (k == 1) return SolverOutcome::Stay;  // already adjacent
        w.cells.Erase(px, pz);
        w.cells.Set(w.x + dx, w.z + dz, token);
        return SolverOutcome::Stay;
    }
    return SolverOutcome::Stay;
}

}  // namespace

void RegisterMagnetTiles() {
    TileKind k;
    k.token = "M";
    k.family = "magnet";
    k.keys = {"range"};
    k.check = CheckMagnet;
    k.build = BuildMagnet;
    k.land = LandMagnet;
    RegisterTileKind(std::move(k));
}

}  // namespace zem::scenes
