// Trampoline tiles: board tokens, prefabs and solver rules.
//
//   T   a trampoline (tag "Trampolin"): throws the character on along its move
//       at X Z strength=N   fields per jump, 1 to 8 (default 2: over the next field)
#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/TileKinds.h"
#include "level/TileSolverChain.h"
#include "tiles/trampoline/TrampolinControl.h"

namespace zem::scenes {

namespace {

constexpr Color kPadTone{0.62f, 0.86f, 0.74f};
constexpr int kMaxStrength = 8;

int StrengthOf(const Cell* cell) {
    if (!cell) return 2;
    return cell->WholeOr("strength", 2);
}

GameObject* BuildTrampoline(BuiltBoard& board, const Cell& cell) {
    GameObject* tile = FieldBody(board.board, "Trampolin", cell.x, cell.z,
                                 Color::Lerp(board.fieldColor, kPadTone, 0.3f));
    tile->tag = "Trampolin";
    auto* t = tile->AddComponent<TrampolinControl>();
    t->strength = StrengthOf(&cell);
    auto* sfx = tile->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    t->_as = sfx;
    t->_jumpSound = AudioLibrary::Load(sounds::kJump);

    // A springy pad on four coils; the pad breathes, and its stripes show how far it throws.
    static auto padMesh = Mesh::CreateRoundedBox({0.78f, 0.10f, 0.78f}, 0.045f, 3);
    static auto coilMesh = Mesh::CreateTorus(0.07f, 0.025f, 12, 6);
    static auto stripeMesh = Mesh::CreateRoundedBox({0.56f, 0.02f, 0.07f}, 0.01f, 2);
    GameObject* pad = GameObject::Create("Pad");
    pad->SetLayer(kLayerEffect);
    pad->transform().SetParent(&tile->transform(), false);
    pad->transform().SetLocalPosition({0, 0.62f, 0});
    MakePiece(&pad->transform(), "PadTop", padMesh, kPadTone, {0, 0, 0});
    const int stripes = std::min(t->strength, 4);
    for (int i = 0; i < stripes; ++i)
        MakePiece(&pad->transform(), "Stripe", stripeMesh, {0.98f, 0.98f, 0.94f},
                  {0, 0.06f, (i - (stripes - 1) * 0.5f) * 0.14f});
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 0.26f : -0.26f, sz = (i & 2) ? 0.26f : -0.26f;
        for (int k = 0; k < 2; ++k)
            MakePiece(&tile->transform(), "Coil", coilMesh, {0.82f, 0.84f, 0.88f},
                      {sx, 0.515f + 0.05f * float(k), sz});
    }
    auto* anim = tile->AddComponent<Animator>();
    anim->SetRuntimeController("Trampolin");
    return tile;
}

bool CheckTrampoline(const LevelData&, const Cell& cell, std::string& reason) {
    return CheckWhole(cell, "strength", 1, kMaxStrength, reason);
}

// The solver's jump: `strength` fields on, not counted; into the void it is undone (refused).
SolverOutcome LandTrampoline(SolverWorld& w, int dx, int dz) {
    const int s = StrengthOf(w.Params(w.x, w.z));
    const int tx = w.x + dx * s, tz = w.z + dz * s;
    if (!w.CellAt(tx, tz)) return SolverOutcome::Refuse;
    w.x = tx;
    w.z = tz;
    return SolverLandHere(w, dx, dz);
}

}  // namespace

void RegisterTrampolineTiles() {
    TileKind k;
    k.token = "T";
    k.family = "trampoline";
    k.keys = {"strength"};
    k.check = CheckTrampoline;
    k.build = BuildTrampoline;
    k.land = LandTrampoline;
    RegisterTileKind(std::move(k));
}

}  // namespace zem::scenes
