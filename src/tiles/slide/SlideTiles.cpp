// Slide tiles: board tokens, prefabs and solver rules.
//
//   SL  a slide tile: glides the character along its move to the next field in line (up to
//       12 units); a plain field there rolls it one field on, any other tile is activated
//       at X Z duration=S   glide seconds per unit before the long-glide speed-up (default 0.23)
#include <cmath>
#include <string>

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
#include "level/LevelSolver.h"
#include "level/TileKinds.h"
#include "level/TileSolverChain.h"
#include "tiles/slide/SlideCubeControl.h"

namespace zem::scenes {

namespace {

constexpr Color kIceTone{0.70f, 0.88f, 0.97f};
constexpr int kMaxGlideCells = 12;

bool ParsePositive(const std::string& text, float& out) {
    return ParseNumber(text, out) && out > 0;
}

std::shared_ptr<Material> IceMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(kIceTone);
        mat->emission = {0.10f, 0.14f, 0.18f};
        return mat;
    }();
    return m;
}

GameObject* BuildSlide(BuiltBoard& board, const Cell& cell) {
    GameObject* tile = FieldBody(board.board, "SlideField", cell.x, cell.z,
                                 Color::Lerp(board.fieldColor, kIceTone, 0.45f));
    tile->tag = "SlideField";
    auto* slide = tile->AddComponent<SlideCubeControl>();
    if (auto it = cell.params.find("duration"); it != cell.params.end())
        ParsePositive(it->second, slide->slideDuration);
    slide->layerMask = kGroundMask;
    auto* sfx = tile->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    slide->_as = sfx;
    slide->_slide = AudioLibrary::Load(sounds::kSlide);

    // A sheet of ice with three bright streaks; it breathes slowly and gives off a cold mist.
    static auto sheetMesh = Mesh::CreateRoundedBox({0.80f, 0.05f, 0.80f}, 0.02f, 2);
    static auto streakMesh = Mesh::CreateRoundedBox({0.50f, 0.012f, 0.05f}, 0.005f, 1);
    GameObject* sheet =
        MakePiece(&tile->transform(), "Ice", sheetMesh, IceMaterial(), {0, 0.49f, 0});
    static auto streakMat = [] {
        auto m = std::make_shared<Material>(Color{0.95f, 0.99f, 1.0f, 0.85f});
        m->lit = false;
        m->renderMode = RenderMode::Transparent;
        return m;
    }();
    const float offsets[] = {-0.22f, 0.02f, 0.24f};
    for (int i = 0; i < 3; ++i) {
        GameObject* s = MakePiece(&sheet->transform(), "Streak", streakMesh, streakMat,
                                  {offsets[i] * 0.4f, 0.03f, offsets[i]});
        s->transform().SetLocalRotation(Quaternion::Euler(0, 35, 0));
    }
    auto* anim = tile->AddComponent<Animator>();
    anim->SetRuntimeController("slide/SlideTile");

    GameObject* mist = GameObject::Create("SlideMist");
    mist->SetLayer(kLayerEffect);
    mist->transform().SetParent(&tile->transform(), false);
    mist->transform().SetLocalPosition({0, 0.52f, 0});
    mist->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    auto* ps = mist->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->playOnAwake = true;
    ps->rateOverTime = 3.0f;
    ps->startLifetime = MinMaxFloat{1.2f, 2.0f};
    ps->startSpeed = MinMaxFloat{0.05f, 0.15f};
    ps->startSize = MinMaxFloat{0.10f, 0.22f};
    ps->startColor = {0.92f, 0.98f, 1.0f, 0.35f};
    ps->startColor2 = {0.80f, 0.93f, 1.0f, 0.25f};
    ps->shape = ParticleShape::Box;
    ps->shapeBoxSize = {0.7f, 0.7f, 0.02f};
    return tile;
}

std::string At(int x, int z) {
    return std::to_string(x) + "," + std::to_string(z);
}

// The glide: along (dx, dz) to the first field within 12 cells (over a second slide tile when
// a field lies right behind it), then the landing there. On its way the character passes the
// places in between, where a barrier's beam burns it as anywhere else.
SolverOutcome SlideLand(SolverWorld& w, int dx, int dz) {
    static thread_local int depth = 0;
    if (depth > 64) return SolverOutcome::Lose;
    int k = 0;
    const std::string* hit = nullptr;
    for (int i = 1; i <= kMaxGlideCells && !hit; ++i)
        if ((hit = w.CellAt(w.x + i * dx, w.z + i * dz))) k = i;
    // Nothing in line: the character hovers off and the step is taken back; nothing gained.
    if (!hit) return SolverOutcome::Refuse;
    if (*hit == "SL" && w.CellAt(w.x + (k + 1) * dx, w.z + (k + 1) * dz)) ++k;
    const int x0 = w.x, z0 = w.z;
    for (int i = 1; i < k; ++i) {
        w.x = x0 + i * dx;
        w.z = z0 + i * dz;
        if (w.CellAt(w.x, w.z)) SolverTouch(w.x, w.z);  // a second slide tile, glided over
        const SolverOutcome out = SolverWatch(w, {SolverSight::Passing, x0, z0});
        if (out != SolverOutcome::Stay) return out;
    }
    w.x = x0 + k * dx;
    w.z = z0 + k * dz;
    SolverTouch(w.x, w.z);  // where the glide ends, whatever happens there next
    const std::string target = *w.CellAt(w.x, w.z);
    if (target == "#" || target == "S") {
        // Momentum: one more roll, if the way is free (a refused roll leaves it here).
        if (!SolverSteppable(w, w.x + dx, w.z + dz)) return SolverOutcome::Stay;
        ++depth;
        SolverWorld on;
        const SolverOutcome out = SolverTry(w, dx, dz, on);
        --depth;
        if (out == SolverOutcome::Unmodelled) w.unmodelled = on.unmodelled;
        if (out == SolverOutcome::Unmodelled || out == SolverOutcome::Lose) return out;
        if (out != SolverOutcome::Stay) return SolverOutcome::Refuse;
        w = std::move(on);
        return SolverOutcome::Stay;
    }
    if (target == "F") return SolverOutcome::Stay;
    const TileKind* kind = FindTileKind(target);
    // A glide onto a field with something standing on it ends inside that thing: not a way the
    // solver plays.
    if (!kind || !kind->walkable) {
        w.unmodelled = "a glide ends inside the '" + target + "' at " + At(w.x, w.z);
        return SolverOutcome::Unmodelled;
    }
    if (!kind->land) return SolverOutcome::Stay;
    ++depth;
    const SolverOutcome out = kind->land(w, dx, dz);
    --depth;
    return out;
}

}  // namespace

void RegisterSlideTiles() {
    TileKind k;
    k.token = "SL";
    k.family = "slide";
    k.keys = {"duration"};
    k.check = [](const LevelData&, const Cell& c, std::string& reason) {
        float v;
        if (auto it = c.params.find("duration");
            it != c.params.end() && !ParsePositive(it->second, v)) {
            reason = "duration is a number of seconds above 0";
            return false;
        }
        return true;
    };
    k.build = BuildSlide;
    k.land = SlideLand;
    RegisterTileKind(std::move(k));
}

}  // namespace zem::scenes
