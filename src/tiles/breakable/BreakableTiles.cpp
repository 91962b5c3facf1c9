// Breakable tiles: board tokens, prefabs and solver rules.
//
//   BR  a breakable field: carries the character once; it shatters when the character leaves
//   BM  a breakable push field: as BR, and it pushes the character on one recorded step along
//       the character's right-hand axis as soon as it lands. Entered along x it pushes on along
//       x; entered along z the push has no length, the step stays put and the field crumbles
//       under the character (the level restarts).
#include <string>

#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/LevelSolver.h"
#include "level/TileKinds.h"
#include "level/TileSolverChain.h"
#include "tiles/breakable/BrokenCubeControl.h"
#include "tiles/breakable/BrokenCubeShattered.h"
#include "tiles/breakable/BrokenMoveControl.h"

namespace zem::scenes {

namespace {

constexpr Color kSandTone{0.93f, 0.80f, 0.62f};
constexpr Color kPushTone{0.97f, 0.62f, 0.55f};

// The field as four blocks with seams between them: it looks like it will not hold long.
void CrackedLook(Transform* parent, std::shared_ptr<Material> mat) {
    static auto quarter = Mesh::CreateRoundedBox({0.455f, 0.94f, 0.455f}, 0.07f, 2);
    const float o = 0.2375f;
    const Vector3 at[] = {{-o, 0, -o}, {o, 0.015f, -o}, {-o, -0.01f, o}, {o, 0.005f, o}};
    for (const Vector3& p : at) MakePiece(parent, "Shard", quarter, mat, p);
}

// The shattered copy: eight chunks under one rigid body; they tumble and fall away together.
GameObject* ShatteredTemplate(Color c) {
    static std::vector<std::pair<Color, Handle<GameObject>>> cache;
    for (auto& [color, t] : cache)
        if (color == c && t) return t.get();
    GameObject* t = GameObject::CreateTemplate("BrokenCubeShattered");
    t->SetLayer(kLayerEffect);
    auto* rb = t->AddComponent<Rigidbody>();
    rb->SetMass(1.0f);
    rb->SetAngularDrag(0.2f);
    t->AddComponent<BrokenCubeShattered>();
    static auto chunk = Mesh::CreateRoundedBox({0.42f, 0.42f, 0.42f}, 0.06f, 2);
    auto mat = SharedMaterial(c);
    int i = 0;
    for (float x : {-0.235f, 0.235f})
        for (float y : {-0.235f, 0.235f})
            for (float z : {-0.235f, 0.235f}) {
                GameObject* p = GameObject::CreateTemplate("Chunk");
                p->SetLayer(kLayerEffect);
                p->transform().SetParent(&t->transform(), false);
                p->transform().SetLocalPosition({x, y, z});
                p->transform().SetLocalRotation(
                    Quaternion::Euler(float(i * 7 % 11), float(i * 13 % 17), 0));
                p->AddComponent<BoxCollider>()->SetSize({0.42f, 0.42f, 0.42f});
                p->AddComponent<MeshFilter>()->sharedMesh = chunk;
                p->AddComponent<MeshRenderer>(mat);
                ++i;
            }
    cache.push_back({c, t});
    return t;
}

template <class Control>
GameObject* BuildBreakable(BuiltBoard& board, const Cell& cell, bool push) {
    // The field object stays on the board; its body (collider, tile, sounds' source aside)
    // is the child that switches off when it breaks.
    GameObject* field = GameObject::Create(push ? "BreakablePushField" : "BreakableField");
    field->transform().SetParent(board.board, false);
    field->transform().SetPosition({float(cell.x), 0, float(cell.z)});
    const Color tone = Color::Lerp(board.fieldColor, kSandTone, 0.55f);
    GameObject* body = GameObject::Create("BreakableTile");
    body->tag = "BreakableField";
    body->SetLayer(kLayerGround);
    body->transform().SetParent(&field->transform(), false);
    body->AddComponent<BoxCollider>();
    CrackedLook(&body->transform(), SharedMaterial(tone));
    if (push) {
        static auto ring = Mesh::CreateTorus(0.24f, 0.045f, 20, 8);
        static auto dot = Mesh::CreateCylinder(0.09f, 0.04f, 16);
        MakePiece(&body->transform(), "PushRing", ring, SharedMaterial(kPushTone), {0, 0.49f, 0});
        MakePiece(&body->transform(), "PushDot", dot, SharedMaterial(kPushTone), {0, 0.49f, 0});
        body->AddComponent<Animator>()->SetRuntimeController("breakable/BreakablePush");
    }
    auto* tile = body->AddComponent<Control>();
    // The sounds play from the field object, which stays when the body is gone.
    auto* sfx = field->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    tile->_as = sfx;
    tile->_trigger = AudioLibrary::Load(sounds::kCrack);
    tile->_shatter = AudioLibrary::Load(sounds::kShatter);
    tile->_brokenRigid = ShatteredTemplate(tone);
    return field;
}

void Crumble(SolverWorld& w, int x, int z) {
    w.cells.Erase(x, z);
}

SolverOutcome PushLand(SolverWorld& w, int dx, int dz) {
    static thread_local int depth = 0;
    // Entered along z: a push of no length, and the field breaks under the character.
    if (dx == 0) return SolverOutcome::Lose;
    if (!SolverSteppable(w, w.x + dx, w.z)) return SolverOutcome::Stay;  // refused: stays on it
    if (depth > 64) return SolverOutcome::Lose;
    ++depth;
    SolverWorld on;
    const SolverOutcome out = SolverTry(w, dx, 0, on);
    --depth;
    if (out == SolverOutcome::Unmodelled) w.unmodelled = on.unmodelled;
    if (out == SolverOutcome::Unmodelled || out == SolverOutcome::Lose) return out;
    if (out != SolverOutcome::Stay) return SolverOutcome::Refuse;
    w = std::move(on);
    return SolverOutcome::Stay;
}

}  // namespace

void RegisterBreakableTiles() {
    TileKind br;
    br.token = "BR";
    br.family = "breakable";
    br.build = [](BuiltBoard& b, const Cell& c) {
        return BuildBreakable<BrokenCubeControl>(b, c, false);
    };
    br.leave = Crumble;
    br.stepsStayLocal = true;
    RegisterTileKind(br);

    TileKind bm;
    bm.token = "BM";
    bm.family = "breakable";
    bm.build = [](BuiltBoard& b, const Cell& c) {
        return BuildBreakable<BrokenMoveControl>(b, c, true);
    };
    bm.land = PushLand;
    bm.leave = Crumble;
    bm.stepsStayLocal = true;
    RegisterTileKind(bm);
}

}  // namespace zem::scenes
