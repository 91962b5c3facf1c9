// Destroyer tiles: board tokens, prefabs and solver rules.
//
//   D   a destroyer tile: landing on it makes the character fire a laser along its move at the
//       first wall or block in line at its height, up to 16 units away; 0.7 s later the
//       target explodes and is gone (undoing the step brings it back)
//       at X Z mask=walls|blocks|walls,blocks   what the shot can hit (default both)
//   FD  a field destroyer, a bumper: landing on it knocks out the field right ahead along the
//       move, with the block standing on it; one undo brings both back
//
// A level with destroyers has a surface far below the board for the debris to land on: sand
// ("DesertSurface") under yellow levels, water ("WaterSurface") under all others.
#include <sstream>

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
#include "level/GroundSurface.h"
#include "level/Layers.h"
#include "level/TileKinds.h"
#include "tiles/destroyer/CubeDestroyerControl.h"
#include "tiles/destroyer/DestroyerPrefabs.h"
#include "tiles/destroyer/FieldDestroyerControl.h"
#include "tiles/destroyer/WallDestroyerEmitterController.h"

namespace zem::scenes {

namespace {

constexpr Color kDestroyerTone{0.98f, 0.72f, 0.66f};  // coral
constexpr Color kCrystalTone{1.0f, 0.46f, 0.50f};
constexpr Color kRimTone{0.96f, 0.94f, 0.92f};
constexpr Color kBumperTone{0.62f, 0.70f, 0.86f};  // slate blue
constexpr Color kRamTone{0.98f, 0.84f, 0.52f};     // butter yellow
constexpr Color kDebrisTone{0.80f, 0.74f, 0.96f};  // wall lavender
constexpr Color kStoneTone{0.64f, 0.66f, 0.72f};   // block grey

// ---------------------------------------------------------------- settings

struct ShotMask {
    bool walls = true, blocks = true;
};

bool ParseMask(const std::string& text, ShotMask& out) {
    ShotMask m{false, false};
    std::stringstream in(text);
    std::string part;
    int parts = 0;
    while (std::getline(in, part, ',')) {
        ++parts;
        if (part == "walls" && !m.walls)
            m.walls = true;
        else if (part == "blocks" && !m.blocks)
            m.blocks = true;
        else
            return false;
    }
    if (parts == 0) return false;
    out = m;
    return true;
}

ShotMask MaskOf(const Cell* cell) {
    ShotMask m;
    if (!cell) return m;
    auto it = cell->params.find("mask");
    if (it != cell->params.end()) ParseMask(it->second, m);
    return m;
}

int LayerMaskOf(ShotMask m) {
    return (m.walls ? kWallMask : 0) | (m.blocks ? kObstacleMask : 0);
}

bool CheckDestroyer(const LevelData&, const Cell& cell, std::string& reason) {
    auto it = cell.params.find("mask");
    ShotMask m;
    if (it != cell.params.end() && !ParseMask(it->second, m)) {
        reason = "mask is walls, blocks or walls,blocks";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- prefabs

std::shared_ptr<Material> Glow(Color c) {
    static std::vector<std::pair<Color, std::shared_ptr<Material>>> cache;
    for (auto& [color, m] : cache)
        if (color == c) return m;
    auto m = std::make_shared<Material>(c);
    m->emission = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f};
    cache.push_back({c, m});
    return m;
}

AudioSource* Source(GameObject* go) {
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    return s;
}

// The field object stays on the board (switchers and magnets move it); its body carries the
// collider, the tile and the animator.
GameObject* FieldWithBody(BuiltBoard& board, const Cell& cell, const char* name,
                          const char* bodyName, Color tone) {
    GameObject* field = GameObject::Create(name);
    field->transform().SetParent(board.board, false);
    field->transform().SetPosition({float(cell.x), 0, float(cell.z)});
    GameObject* body =
        FieldBody(&field->transform(), bodyName, 0, 0, Color::Lerp(board.fieldColor, tone, 0.7f));
    body->transform().SetLocalPosition({0, 0, 0});
    return field;
}

GameObject* BuildDestroyer(BuiltBoard& board, const Cell& cell) {
    GameObject* field = FieldWithBody(board, cell, "Destroyer", "DestroyerBody", kDestroyerTone);
    GameObject* body = field->transform().GetChild(0)->gameObject();

    // On top: a white rim around a coral pad with a faceted crystal that wakes up (lifts,
    // spins, glows) while the character stands on it and draws sparks in.
    static auto pad = Mesh::CreateCylinder(0.36f, 0.05f, 24);
    static auto rim = Mesh::CreateTorus(0.36f, 0.04f, 28, 6);
    static auto crystal = Mesh::CreateSphere(0.14f, 3, 6);  // coarse: facets
    static auto notch = Mesh::CreateRoundedBox({0.08f, 0.04f, 0.16f}, 0.015f, 2);
    MakePiece(&body->transform(), "Pad", pad,
              SharedMaterial(Color::Lerp(kDestroyerTone, kCrystalTone, 0.35f)), {0, 0.50f, 0});
    MakePiece(&body->transform(), "Rim", rim, SharedMaterial(kRimTone), {0, 0.53f, 0});
    for (int i = 0; i < 4; ++i) {
        GameObject* n =
            MakePiece(&body->transform(), "Notch", notch, SharedMaterial(kRimTone), {0, 0.54f, 0});
        n->transform().SetLocalRotation(Quaternion::Euler(0, 90.0f * i, 0));
        n->transform().SetLocalPosition(n->transform().localRotation() * Vector3(0, 0.54f, 0.30f));
    }
    GameObject* core = GameObject::Create("Crystal");
    core->SetLayer(kLayerEffect);
    core->transform().SetParent(&body->transform(), false);
    core->transform().SetLocalPosition({0, 0.66f, 0});
    MakePiece(&core->transform(), "Gem", crystal, Glow(kCrystalTone), {});

    GameObject* charge = GameObject::Create("Charge");
    charge->SetLayer(kLayerEffect);
    charge->transform().SetParent(&body->transform(), false);
    charge->transform().SetLocalPosition({0, 0.56f, 0});
    charge->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // the cone opens upwards
    auto* ps = charge->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = true;
    ps->rateOverTime = 30;
    ps->shape = ParticleShape::Circle;
    ps->shapeRadius = 0.36f;
    ps->startColor = {1.0f, 0.62f, 0.60f, 0.95f};
    ps->startColor2 = {1.0f, 0.92f, 0.82f, 0.85f};
    ps->startSpeed = MinMaxFloat{-0.6f, -0.35f};  // inwards, towards the crystal
    ps->startLifetime = MinMaxFloat{0.45f, 0.6f};
    ps->startSize = MinMaxFloat{0.04f, 0.08f};
    ps->sizeOverLifetime = Curve{{{0, 1}, {1, 0.3f}}};
    charge->SetActive(false);  // the animator shows it while active

    auto* tile = body->AddComponent<CubeDestroyerControl>();
    tile->_layerMask = LayerMaskOf(MaskOf(&cell));
    tile->_as = Source(body);
    tile->_laser = AudioLibrary::Load(sounds::kLaser);
    tile->_explosion = AudioLibrary::Load(sounds::kExplosion);
    body->AddComponent<Animator>()->SetRuntimeController("destroyer/Destroyer");
    return field;
}

GameObject* BuildFieldDestroyer(BuiltBoard& board, const Cell& cell) {
    GameObject* field =
        FieldWithBody(board, cell, "FieldDestroyer", "FieldDestroyerBody", kBumperTone);
    GameObject* body = field->transform().GetChild(0)->gameObject();

    // A bumper on a turntable: a sprung ram that punches the field ahead out of the board.
    static auto plate = Mesh::CreateCylinder(0.38f, 0.05f, 24);
    static auto hub = Mesh::CreateCylinder(0.16f, 0.16f, 16);
    static auto spring = Mesh::CreateCylinder(0.05f, 0.30f, 10);
    static auto ram = Mesh::CreateRoundedBox({0.56f, 0.30f, 0.14f}, 0.05f, 2);
    static auto arrow = Mesh::CreateCone(0.08f, 0.14f, 12);
    MakePiece(&body->transform(), "Plate", plate,
              SharedMaterial(Color::Lerp(kBumperTone, kRimTone, 0.35f)), {0, 0.50f, 0});
    GameObject* bumper = GameObject::Create("Bumper");
    bumper->SetLayer(kLayerEffect);
    bumper->transform().SetParent(&body->transform(), false);
    bumper->transform().SetLocalPosition({0, 0.62f, 0});
    MakePiece(&bumper->transform(), "Hub", hub, SharedMaterial(kBumperTone), {0, 0, 0});
    GameObject* arm = GameObject::Create("Arm");
    arm->SetLayer(kLayerEffect);
    arm->transform().SetParent(&bumper->transform(), false);
    // The spring lies along +z, the way the bumper faces.
    GameObject* coil =
        MakePiece(&arm->transform(), "Spring", spring, SharedMaterial(kRimTone), {0, 0, 0.16f});
    coil->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    MakePiece(&arm->transform(), "Ram", ram, Glow(kRamTone), {0, 0, 0.32f});
    GameObject* tip = MakePiece(&bumper->transform(), "Arrow", arrow, SharedMaterial(kRamTone),
                                {0, 0.10f, 0.02f});
    tip->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    auto* bumperAnim = bumper->AddComponent<Animator>();
    bumperAnim->SetRuntimeController("destroyer/Bumper");

    // The burst where the knocked-out field was.
    GameObject* burst = GameObject::Create("KnockBurst");
    burst->SetLayer(kLayerEffect);
    burst->transform().SetParent(&field->transform(), false);
    auto* ps = burst->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 1.0f;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 26}};
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.45f;
    ps->startColor = Color::Lerp(board.fieldColor, Color::white(), 0.3f);
    ps->startColor2 = {kRamTone.r, kRamTone.g, kRamTone.b, 0.9f};
    ps->startSpeed = MinMaxFloat{1.2f, 3.2f};
    ps->startLifetime = MinMaxFloat{0.5f, 1.0f};
    ps->startSize = MinMaxFloat{0.10f, 0.22f};
    ps->sizeOverLifetime = Curve{{{0, 1}, {1, 0.2f}}};
    ps->gravityModifier = 0.5f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    burst->SetActive(false);

    auto* tile = body->AddComponent<FieldDestroyerControl>();
    tile->BumperAnim = bumperAnim;
    tile->effect = ps;
    tile->_layerMask = kObstacleMask | kWallMask;
    tile->_as = Source(field);  // the field object stays when a neighbour is gone
    tile->_clip = AudioLibrary::Load(sounds::kKnock);
    body->AddComponent<Animator>()->SetRuntimeController("destroyer/FieldDestroyer");
    return field;
}

void LinkDestroyers(BuiltBoard& board) {
    if (board.level) EnsureGroundSurface(board, GroundSurfaceFor(*board.level));
}

// ---------------------------------------------------------------- solver

// Tokens whose things stand at the character's height in the obstacle layer, besides blocks.
bool OtherObstacle(const std::string& token) {
    return token == "RL" || token == "LB" || token == "Gg";
}

// The solver's shot: the first obstacle in line the mask lets it hit (a wall; with blocks also a
// block, turret, barrier post or gate) is gone, with its beam if it had one, and its cell is a
// plain field.
SolverOutcome LandDestroyer(SolverWorld& w, int dx, int dz) {
    const ShotMask mask = MaskOf(w.Params(w.x, w.z));
    for (int k = 1; k <= int(CubeDestroyerControl::kRange); ++k) {
        const int tx = w.x + dx * k, tz = w.z + dz * k;
        const std::string* token = w.cells.At(tx, tz);
        if (!token) continue;
        if ((*token == "W" && mask.walls) ||
            ((*token == "B" || OtherObstacle(*token)) && mask.blocks)) {
            w.cells.Set(tx, tz, "#");
            return SolverOutcome::Stay;
        }
    }
    return SolverOutcome::Stay;
}

// The field ahead is gone, with whatever stood on it (a turret or post with its beam).
SolverOutcome LandFieldDestroyer(SolverWorld& w, int dx, int dz) {
    if (w.cells.Has(w.x + dx, w.z + dz)) w.cells.Erase(w.x + dx, w.z + dz);
    return SolverOutcome::Stay;
}

// ---------------------------------------------------------------- effects

ParticleSystem* Burst(GameObject* go, int count, Color a, Color b) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = false;
    ps->duration = 1.0f;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, count}};
    ps->startColor = a;
    ps->startColor2 = b;
    ps->simulationSpace = ParticleSimulationSpace::World;
    return ps;
}

GameObject* SplashTemplate(bool water) {
    static Handle<GameObject> cached[2];
    Handle<GameObject>& slot = cached[water ? 0 : 1];
    if (slot) return slot.get();
    // The copies are placed unturned; the spray inside is turned so that it opens upwards.
    GameObject* t = GameObject::CreateTemplate(water ? "WaterSplash" : "SandLanding");
    t->SetLayer(kLayerEffect);
    GameObject* spray = GameObject::CreateTemplate(water ? "Drops" : "Dust");
    spray->SetLayer(kLayerEffect);
    spray->transform().SetParent(&t->transform(), false);
    spray->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    ParticleSystem* ps =
        water ? Burst(spray, 9, {0.88f, 0.96f, 1.0f, 0.95f}, {0.62f, 0.82f, 0.96f, 0.9f})
              : Burst(spray, 10, {0.96f, 0.86f, 0.66f, 0.9f}, {0.88f, 0.76f, 0.56f, 0.8f});
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = water ? 22.0f : 70.0f;
    ps->shapeRadius = 0.08f;
    ps->startSpeed = water ? MinMaxFloat{1.8f, 3.2f} : MinMaxFloat{0.4f, 1.0f};
    ps->startLifetime = water ? MinMaxFloat{0.45f, 0.75f} : MinMaxFloat{0.8f, 1.3f};
    ps->startSize = water ? MinMaxFloat{0.07f, 0.14f} : MinMaxFloat{0.16f, 0.30f};
    ps->gravityModifier = water ? 0.9f : 0.05f;
    ps->drag = water ? 0.0f : 1.5f;
    ps->sizeOverLifetime = water ? Curve{{{0, 1}, {1, 0.5f}}} : Curve{{{0, 0.5f}, {1, 1.3f}}};
    ps->colorOverLifetime = Gradient{{{0, Color::white()}, {1, {1, 1, 1, 0}}}};
    slot = t;
    return t;
}

}  // namespace

GameObject* WallDestroyerEmitterTemplate() {
    static Handle<GameObject> cached;
    if (cached) return cached.get();
    GameObject* t = GameObject::CreateTemplate(CubeDestroyerControl::kEmitterTag);
    t->tag = CubeDestroyerControl::kEmitterTag;
    t->SetLayer(kLayerEffect);
    // Debris: chunks of the wall or block thrown up and out; they fall far below the board
    // and end where they reach its surface.
    ParticleSystem* debris = Burst(t, 28, kDebrisTone, kStoneTone);
    debris->shape = ParticleShape::Sphere;
    debris->shapeRadius = 0.35f;
    debris->startSpeed = MinMaxFloat{2.0f, 4.5f};
    debris->startLifetime = MinMaxFloat{2.5f, 3.5f};
    debris->startSize = MinMaxFloat{0.10f, 0.22f};
    debris->startRotation = MinMaxFloat{0.0f, 360.0f};
    debris->gravityModifier = 1.0f;
    debris->renderMode = ParticleRenderMode::Mesh;
    debris->mesh = Mesh::CreateRoundedBox({1, 1, 1}, 0.15f, 1);
    debris->sharedMaterial = std::make_shared<Material>(Color::white());
    debris->collision.enabled = true;
    debris->collision.lifetimeLoss = 1.0f;  // a piece that reaches the surface is gone
    debris->collision.bounce = 0.0f;
    auto* splashes = t->AddComponent<WallDestroyerEmitterController>();
    splashes->part = debris;
    splashes->waterSplash = SplashTemplate(true);
    splashes->sandLanding = SplashTemplate(false);

    // The blast: a bright puff that swells and fades where the obstacle stood.
    GameObject* flash = GameObject::CreateTemplate("Blast");
    flash->SetLayer(kLayerEffect);
    flash->transform().SetParent(&t->transform(), false);
    ParticleSystem* blast =
        Burst(flash, 18, {1.0f, 0.92f, 0.84f, 0.9f}, {1.0f, 0.66f, 0.62f, 0.8f});
    blast->shape = ParticleShape::Sphere;
    blast->shapeRadius = 0.3f;
    blast->startSpeed = MinMaxFloat{0.6f, 1.6f};
    blast->startLifetime = MinMaxFloat{0.35f, 0.7f};
    blast->startSize = MinMaxFloat{0.35f, 0.6f};
    blast->drag = 2.0f;
    blast->sizeOverLifetime = Curve{{{0, 0.6f}, {1, 1.4f}}};
    blast->colorOverLifetime = Gradient{{{0, Color::white()}, {1, {1, 1, 1, 0}}}};
    cached = t;
    return t;
}

void RegisterDestroyerTiles() {
    TileKind d;
    d.token = "D";
    d.family = "destroyer";
    d.keys = {"mask"};
    d.check = CheckDestroyer;
    d.build = BuildDestroyer;
    d.link = LinkDestroyers;
    d.land = LandDestroyer;
    d.stepsStayLocal = true;
    RegisterTileKind(d);

    TileKind fd;
    fd.token = "FD";
    fd.family = "destroyer";
    fd.build = BuildFieldDestroyer;
    fd.link = LinkDestroyers;
    fd.land = LandFieldDestroyer;
    fd.stepsStayLocal = true;
    RegisterTileKind(fd);
}

}  // namespace zem::scenes
