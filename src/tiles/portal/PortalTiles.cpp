// Portal tiles: board tokens, prefabs and solver rules.
//
//   P1 … P9   a portal; the two cells with the same token are a pair, each the other's exit
//             at X Z inverse=yes   used as the exit, it sends the character back the way it came
//             at X Z sound=no      no intro sound at level start
#include <algorithm>

#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/ShapeCues.h"
#include "level/TileKinds.h"
#include "level/TileSolverChain.h"
#include "tiles/portal/PortalControl.h"

namespace zem::scenes {

namespace {

// Each pair has its own calm hue, so that a board with several pairs reads at a glance.
Color PairColor(char digit) {
    static const Color hues[] = {
        {0.70f, 0.60f, 0.98f}, {0.45f, 0.85f, 0.85f}, {0.98f, 0.62f, 0.78f},
        {0.60f, 0.90f, 0.62f}, {0.98f, 0.76f, 0.48f}, {0.55f, 0.72f, 0.98f},
        {0.92f, 0.92f, 0.55f}, {0.85f, 0.60f, 0.60f}, {0.75f, 0.75f, 0.80f},
    };
    const int i = std::clamp(digit - '1', 0, 8);
    return hues[i];
}

std::shared_ptr<Material> Glow(Color c, float alpha, RenderMode mode) {
    auto m = std::make_shared<Material>(Color{c.r, c.g, c.b, alpha});
    m->renderMode = mode;
    m->emission = {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f};
    return m;
}

GameObject* BuildPortal(BuiltBoard& board, const Cell& cell) {
    const Color hue = PairColor(cell.token.size() > 1 ? cell.token[1] : '1');
    GameObject* field = GameObject::Create("PortalField");
    field->transform().SetParent(board.board, false);
    field->transform().SetPosition({float(cell.x), 0, float(cell.z)});
    // Named after its cell, so that logs and sound records tell the pair apart.
    const std::string name = "Portal " + std::to_string(cell.x) + "," + std::to_string(cell.z);
    GameObject* tile = FieldBody(&field->transform(), name.c_str(), 0, 0,
                                 Color::Lerp(board.fieldColor, hue, 0.25f));
    tile->transform().SetLocalPosition({0, 0, 0});

    auto* portal = tile->AddComponent<PortalControl>();
    portal->isInversePortal = cell.YesNoOr("inverse", false);
    portal->_playInitialSound = cell.YesNoOr("sound", true);
    auto* sfx = tile->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    portal->_as = sfx;
    portal->_intro = AudioLibrary::Load(sounds::kPortalIntro01);
    portal->_intro2 = AudioLibrary::Load(sounds::kPortalIntro02);
    portal->_sequence = AudioLibrary::Load(sounds::kPortalBeam);

    // The mouth: a deep inlay in the pair's hue with a soft rim; the intro grows them in.
    static auto inlayMesh = Mesh::CreateCylinder(0.36f, 0.03f, 32);
    static auto rimMesh = Mesh::CreateTorus(0.36f, 0.05f, 32, 8);
    auto inlayMat = std::make_shared<Material>(Color::Lerp(hue, {0.20f, 0.18f, 0.35f}, 0.45f));
    inlayMat->emission = {hue.r * 0.25f, hue.g * 0.25f, hue.b * 0.25f};
    MakePiece(&tile->transform(), "Inlay", inlayMesh, inlayMat, {0, 0.495f, 0});
    MakePiece(&tile->transform(), "Ring", rimMesh,
              SharedMaterial(Color::Lerp(hue, Color::white(), 0.35f)), {0, 0.52f, 0});
    // The pair's shape in the mouth, for players who cannot tell the hues apart.
    const char digit = cell.token.size() > 1 ? cell.token[1] : '1';
    AddShapeCue(&tile->transform(), PairCue(digit - '1'), {0, 0.515f, 0}, 0.5f);

    // The glow: a column of light that grows from the mouth; its local scale is animated.
    GameObject* shine = GameObject::Create("Shine");
    shine->SetLayer(kLayerEffect);
    shine->transform().SetParent(&tile->transform(), false);
    shine->transform().SetLocalPosition({0, 0.5f, 0});
    shine->transform().SetLocalScale({1, 0, 1});
    static auto columnMesh = Mesh::CreateCylinder(0.30f, 1.6f, 32);
    MakePiece(&shine->transform(), "Column", columnMesh, Glow(hue, 0.35f, RenderMode::Additive),
              {0, 0.8f, 0});
    shine->SetActive(false);
    portal->shine = shine;

    // Sparkles in the column; turned over (streaming down) at the portal the character is at.
    GameObject* rotator = GameObject::Create("ParticleRotator");
    rotator->SetLayer(kLayerEffect);
    rotator->transform().SetParent(&tile->transform(), false);
    rotator->transform().SetLocalPosition({0, 1.0f, 0});
    GameObject* sparkle = GameObject::Create("PortalParticles");
    sparkle->SetLayer(kLayerEffect);
    sparkle->transform().SetParent(&rotator->transform(), false);
    sparkle->transform().SetLocalPosition({0, -0.5f, 0});
    sparkle->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // +z up
    auto* ps = sparkle->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    ps->shape = ParticleShape::Cone;
    ps->shapeRadius = 0.28f;
    ps->shapeAngle = 4.0f;
    ps->rateOverTime = 22.0f;
    ps->startSpeed = MinMaxFloat{0.9f, 1.4f};
    ps->startLifetime = MinMaxFloat{0.7f, 1.0f};
    ps->startSize = MinMaxFloat{0.06f, 0.12f};
    ps->startColor = Color::Lerp(hue, Color::white(), 0.5f);
    ps->startColor2 = Color::white();
    portal->effect = ps;

    // The volume that lights the pair while the character is on or next to the portal.
    GameObject* volume = GameObject::Create("PortalTrigger");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(&tile->transform(), false);
    volume->transform().SetLocalPosition({0, 1.0f, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({2.0f, 0.9f, 2.0f});
    auto* trigger = volume->AddComponent<PortalTriggerControl>();
    trigger->portal = portal;
    trigger->_particleRotator = &rotator->transform();
    static auto haloMesh = Mesh::CreateTorus(0.44f, 0.03f, 32, 6);
    GameObject* halo = MakePiece(&tile->transform(), "Halo", haloMesh,
                                 Glow(hue, 0.8f, RenderMode::Additive), {0, 0.56f, 0});
    halo->SetActive(false);
    trigger->_portalEffect = halo;
    portal->trigger = trigger;

    auto* anim = tile->AddComponent<Animator>();
    anim->SetRuntimeController("Portal");
    portal->_anim = anim;
    return field;
}

PortalControl* PortalOf(GameObject* field) {
    return field ? field->GetComponentInChildren<PortalControl>(true) : nullptr;
}

void LinkPortals(BuiltBoard& board) {
    const LevelData& level = *board.level;
    for (const Cell& a : level.cells) {
        if (a.kind != CellKind::Tile || a.token.size() != 2 || a.token[0] != 'P') continue;
        for (const Cell& b : level.cells)
            if (&a != &b && b.token == a.token)
                if (PortalControl* pa = PortalOf(board.At(a.x, a.z)))
                    pa->exit = PortalOf(board.At(b.x, b.z));
    }
}

bool CheckPortal(const LevelData& level, const Cell& cell, std::string& reason) {
    int count = 0;
    for (const Cell& c : level.cells) count += c.token == cell.token;
    if (count != 2) {
        reason = "portal " + cell.token + " needs exactly one partner (found " +
                 std::to_string(count - 1) + ")";
        return false;
    }
    for (const char* key : {"inverse", "sound"}) {
        bool b = false;
        if (const std::string* v = cell.Param(key); v && !ParseYesNo(*v, b)) {
            reason = std::string(key) + " must be yes or no";
            return false;
        }
    }
    return true;
}

// The solver's beam: up on the partner (wherever it stands now) and one step on, counted, or
// a fall that the undo takes back (nothing gained: refused).
SolverOutcome LandPortal(SolverWorld& w, int dx, int dz) {
    const std::string token = *w.CellAt(w.x, w.z);
    const GridPos self{w.x, w.z};
    std::optional<GridPos> exit;
    for (const GridPos& pos : w.cells.Find(token))
        if (pos != self) exit = pos;
    if (!exit) return SolverOutcome::Stay;
    const GridPos e = *exit;
    bool inverse = false;
    if (const Cell* c = w.Params(e.first, e.second)) inverse = c->YesNoOr("inverse", false);
    const int ox = inverse ? -dx : dx, oz = inverse ? -dz : dz;
    const std::string* next = w.CellAt(e.first + ox, e.second + oz);
    if (!next || *next == "B") return SolverOutcome::Refuse;
    if (const TileKind* k = FindTileKind(*next); k && !k->walkable) return SolverOutcome::Refuse;
    w.x = e.first;
    w.z = e.second;
    SolverLeaveHere(w);
    w.x += ox;
    w.z += oz;
    w.steps += 1;
    return SolverLandHere(w, ox, oz);
}

}  // namespace

void RegisterPortalTiles() {
    for (char d = '1'; d <= '9'; ++d) {
        TileKind k;
        k.token = std::string("P") + d;
        k.family = "portal";
        k.keys = {"inverse", "sound"};
        k.check = CheckPortal;
        k.build = BuildPortal;
        k.link = LinkPortals;
        k.land = LandPortal;
        RegisterTileKind(std::move(k));
    }
}

}  // namespace zem::scenes
