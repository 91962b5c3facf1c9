// Laser tiles: board tokens, prefabs and solver rules.
//
//   RL  a rotating laser: a turret on a field whose beam turns one step with every step the
//       character makes (and back with every undone step); the beam burns the character
//       unless a wall stands in between. The turret itself is in the way, like a block.
//       at X Z step=D      degrees per step, a whole number, +/-1 to +/-180 (default 90;
//                          positive turns from +x towards +z)
//       at X Z angle=D     start direction in whole degrees, 0 = +x, 90 = +z (default 0)
//       at X Z range=R     beam length in units (default 6)
//       at X Z duration=S  seconds per turn (default 0.25)
//   LB  a laser barrier: an emitter post on a field that lays a fixed beam at start to the
//       first block, turret, post or wall along its direction; the character burns in it.
//       A barrier ending on a wall belongs to that wall.
//       at X Z dir=+x|-x|+z|-z   beam direction (default +x)
//       at X Z range=R     beam range (default 20); with nothing in range the barrier is off
//       at X Z active=no   a barrier that stays off (default yes)
//   W   an energy wall on a field: touching it burns the character; lasers stop at it
//       at X Z id=N             the wall's number in the save (default 0)
//       at X Z persistent=yes   once destroyed it stays away on later visits (default no)
//       at X Z drop=yes         it drops into place 5.25 to 5.49 s after the start (default no)
#include <cmath>
#include <numeric>
#include <string>

#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/ShapeCues.h"
#include "level/TileKinds.h"
#include "tiles/laser/RotatingLaser.h"
#include "tiles/laser/Wall.h"
#include "tiles/laser/WallController.h"
#include "tiles/laser/Zem2_LaserController.h"

namespace zem::scenes {

namespace {

constexpr Color kBeamColor{1.0f, 0.42f, 0.46f, 0.95f};
constexpr Color kTurretTone{0.62f, 0.64f, 0.74f};
constexpr Color kLensTone{1.0f, 0.55f, 0.58f};
constexpr Color kWallTone{0.78f, 0.70f, 0.98f};

// Sizes of what stands on the fields; the solver's beam geometry uses them too.
constexpr float kTurretHalf = 0.35f;
constexpr float kPostHalf = 0.225f;
constexpr float kWallHalf = 0.45f;
constexpr float kBlockHalf = 0.5f;
constexpr float kPlayerHalf = 0.4f;

// ---------------------------------------------------------------- settings

struct TurretSettings {
    int step = 90;
    int angle = 0;
    float range = 6.0f;
    float duration = 0.25f;
};
TurretSettings TurretOf(const Cell& c) {
    TurretSettings s;
    if (auto* v = c.Param("step")) ParseWhole(*v, s.step);
    if (auto* v = c.Param("angle")) ParseWhole(*v, s.angle);
    if (auto* v = c.Param("range")) ParseNumber(*v, s.range);
    if (auto* v = c.Param("duration")) ParseNumber(*v, s.duration);
    return s;
}

struct BarrierSettings {
    int dx = 1, dz = 0;
    float range = 20.0f;
    bool active = true;
};
bool ParseDir(const std::string& v, int& dx, int& dz) {
    if (v == "+x") return dx = 1, dz = 0, true;
    if (v == "-x") return dx = -1, dz = 0, true;
    if (v == "+z") return dx = 0, dz = 1, true;
    if (v == "-z") return dx = 0, dz = -1, true;
    return false;
}
BarrierSettings BarrierOf(const Cell& c) {
    BarrierSettings s;
    if (auto* v = c.Param("dir")) ParseDir(*v, s.dx, s.dz);
    if (auto* v = c.Param("range")) ParseNumber(*v, s.range);
    if (auto* v = c.Param("active")) ParseYesNo(*v, s.active);
    return s;
}

// ---------------------------------------------------------------- prefabs

std::shared_ptr<Material> Glow(Color c, RenderMode mode = RenderMode::Opaque) {
    auto m = std::make_shared<Material>(c);
    m->emission = {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f};
    m->renderMode = mode;
    return m;
}

ParticleSystem* Sparks(Transform* parent, const char* name, Color c, bool playing) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kLayerEffect);
    go->transform().SetParent(parent, false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->playOnAwake = playing;
    ps->rateOverTime = 28.0f;
    ps->startLifetime = MinMaxFloat{0.18f, 0.4f};
    ps->startSpeed = MinMaxFloat{0.8f, 2.0f};
    ps->startSize = MinMaxFloat{0.04f, 0.09f};
    ps->startColor = c;
    ps->startColor2 = {1.0f, 0.92f, 0.80f, 0.9f};
    ps->gravityModifier = 0.3f;
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 45.0f;
    ps->shapeRadius = 0.02f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    return ps;
}

LineRenderer* Beam(Transform* parent, const char* name, int points, float width) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kLayerEffect);
    go->transform().SetParent(parent, false);
    auto* lr = go->AddComponent<LineRenderer>();
    lr->useWorldSpace = true;
    lr->SetPositionCount(points);
    const Vector3 at = parent->position();
    for (int i = 0; i < points; ++i) lr->SetPosition(i, at);
    lr->startWidth = lr->endWidth = width;
    lr->startColor = kBeamColor;
    lr->endColor = {kBeamColor.r, kBeamColor.g, kBeamColor.b, 0.75f};
    return lr;
}

AudioSource* Source(GameObject* go, std::string_view clip = {}, bool loop = false) {
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->loop = loop;
    if (!clip.empty()) s->clip = AudioLibrary::Load(clip);
    return s;
}

GameObject* BuildTurret(BuiltBoard& board, const Cell& cell) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    const TurretSettings s = TurretOf(cell);
    GameObject* turret = GameObject::Create("RotatingLaser");
    turret->SetLayer(kLayerObstacle);
    turret->transform().SetParent(&field->transform(), false);
    turret->transform().SetLocalPosition({0, 1, 0});
    turret->AddComponent<BoxCollider>()->SetSize({2 * kTurretHalf, 0.9f, 2 * kTurretHalf});
    static auto baseMesh = Mesh::CreateCylinder(0.33f, 0.36f, 20);
    static auto ringMesh = Mesh::CreateTorus(0.30f, 0.04f, 20, 6);
    MakePiece(&turret->transform(), "Base", baseMesh, SharedMaterial(kTurretTone), {0, -0.30f, 0});
    MakePiece(&turret->transform(), "Ring", ringMesh, SharedMaterial({0.86f, 0.86f, 0.92f}),
              {0, -0.12f, 0});

    // The mount stands the muzzle's z axis upright, so the muzzle turns about its own z.
    GameObject* mount = GameObject::Create("Mount");
    mount->transform().SetParent(&turret->transform(), false);
    mount->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    GameObject* muzzle = GameObject::Create("LaserMuzzle");
    muzzle->transform().SetParent(&mount->transform(), false);
    muzzle->transform().SetLocalRotation(Quaternion::Euler(0, 0, float(s.angle)));
    // In the muzzle's frame x is the beam, y the other horizontal, z points down.
    static auto headMesh = Mesh::CreateRoundedBox({0.46f, 0.42f, 0.30f}, 0.10f, 3);
    static auto barrelMesh = Mesh::CreateCylinder(0.07f, 0.26f, 14);
    static auto lensMesh = Mesh::CreateSphere(0.075f, 8, 12);
    MakePiece(&muzzle->transform(), "Head", headMesh, SharedMaterial({0.80f, 0.82f, 0.90f}),
              {0, 0, 0.02f});
    GameObject* barrel = MakePiece(&muzzle->transform(), "Barrel", barrelMesh,
                                   SharedMaterial(kTurretTone), {0.32f, 0, 0});
    barrel->transform().SetLocalRotation(Quaternion::Euler(0, 0, -90));
    MakePiece(&muzzle->transform(), "Lens", lensMesh, Glow(kLensTone), {0.46f, 0, 0});

    AddShapeCue(&turret->transform(), CueShape::Bolt, {0, 0.2f, 0}, 0.42f);

    auto* laser = turret->AddComponent<RotatingLaser>();
    laser->laserMuzzle = &muzzle->transform();
    laser->maxDistance = s.range;
    laser->layerMask = kPlayerMask | kWallMask;
    laser->rotationStep = float(s.step);
    laser->rotationStepDuration = s.duration;
    laser->line = Beam(&turret->transform(), "Beam", 3, 0.07f);
    GameObject* hit = GameObject::Create("HitEffect");
    hit->SetLayer(kLayerEffect);
    hit->transform().SetParent(&turret->transform(), false);
    static auto hitMesh = Mesh::CreateSphere(0.09f, 8, 12);
    MakePiece(&hit->transform(), "Glow", hitMesh,
              Glow({1.0f, 0.70f, 0.66f, 0.9f}, RenderMode::Additive), {});
    laser->HitEffect = &hit->transform();
    auto* sparks = Sparks(&hit->transform(), "Sparks", {1.0f, 0.62f, 0.50f, 0.95f}, false);
    // The sparks fly back towards the muzzle (the marker looks at it).
    laser->Sparks = sparks;
    laser->_as = Source(turret);
    laser->_rotateSound = AudioLibrary::Load(sounds::kLaserTurn);
    laser->_asShattered = Source(turret);
    laser->_shatter = AudioLibrary::Load(sounds::kBurn);
    return field;
}

GameObject* BuildBarrier(BuiltBoard& board, const Cell& cell) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    const BarrierSettings s = BarrierOf(cell);
    GameObject* post = GameObject::Create("LaserBarrier");
    post->SetLayer(kLayerObstacle);
    post->transform().SetParent(&field->transform(), false);
    post->transform().SetLocalPosition({0, 1, 0});
    // The beam runs along the post's right axis.
    post->transform().SetRotation(
        Quaternion::FromToRotation(Vector3::right(), {float(s.dx), 0, float(s.dz)}));
    post->AddComponent<BoxCollider>()->SetSize({2 * kPostHalf, 0.9f, 2 * kPostHalf});
    static auto poleMesh = Mesh::CreateCylinder(0.13f, 0.62f, 16);
    static auto footMesh = Mesh::CreateCylinder(0.24f, 0.10f, 20);
    static auto headMesh = Mesh::CreateRoundedBox({0.34f, 0.26f, 0.34f}, 0.08f, 3);
    static auto lensMesh = Mesh::CreateCylinder(0.08f, 0.05f, 16);
    MakePiece(&post->transform(), "Foot", footMesh, SharedMaterial(kTurretTone), {0, -0.44f, 0});
    MakePiece(&post->transform(), "Pole", poleMesh, SharedMaterial({0.80f, 0.82f, 0.90f}),
              {0, -0.18f, 0});
    GameObject* head =
        MakePiece(&post->transform(), "Head", headMesh, SharedMaterial(kTurretTone), {0, 0, 0});
    head->AddComponent<Animator>()->SetRuntimeController("laser/BarrierHead");
    GameObject* lens =
        MakePiece(&post->transform(), "Lens", lensMesh, Glow(kLensTone), {0.17f, 0, 0});
    lens->transform().SetLocalRotation(Quaternion::Euler(0, 0, -90));
    AddShapeCue(&post->transform(), CueShape::Bolt, {0, 0.15f, 0}, 0.34f);
    Beam(&post->transform(), "Beam", 2, 0.06f);
    GameObject* impact = GameObject::Create("ImpactPoint");
    impact->SetLayer(kLayerEffect);
    impact->transform().SetParent(&post->transform(), false);
    Sparks(&impact->transform(), "ImpactSparks", {1.0f, 0.60f, 0.55f, 0.9f}, true)
        ->transform()
        .SetLocalRotation(Quaternion::identity());
    static auto dotMesh = Mesh::CreateSphere(0.07f, 8, 12);
    MakePiece(&impact->transform(), "Glow", dotMesh,
              Glow({1.0f, 0.72f, 0.70f, 0.85f}, RenderMode::Additive), {});
    return field;
}

GameObject* BuildWall(BuiltBoard& board, const Cell& cell) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    GameObject* wall = GameObject::Create("Wall");
    wall->tag = "Wall";
    wall->SetLayer(kLayerWall);
    wall->transform().SetParent(&field->transform(), false);
    wall->transform().SetLocalPosition({0, 1, 0});
    const Vector3 size{2 * kWallHalf, 0.9f, 2 * kWallHalf};
    wall->AddComponent<BoxCollider>()->SetSize(size);
    auto* touch = wall->AddComponent<BoxCollider>();
    touch->SetIsTrigger(true);
    touch->SetSize(size);
    // A pane of light between two posts, with a brighter core that pulses.
    static auto paneMesh = Mesh::CreateRoundedBox({0.86f, 0.84f, 0.86f}, 0.08f, 3);
    static auto coreMesh = Mesh::CreateRoundedBox({0.46f, 0.62f, 0.46f}, 0.12f, 3);
    static auto capMesh = Mesh::CreateRoundedBox({0.92f, 0.08f, 0.92f}, 0.03f, 2);
    static auto paneMat = [] {
        auto m = Glow({kWallTone.r, kWallTone.g, kWallTone.b, 0.45f}, RenderMode::Transparent);
        return m;
    }();
    MakePiece(&wall->transform(), "Core", coreMesh, Glow({0.90f, 0.84f, 1.0f}), {});
    MakePiece(&wall->transform(), "Pane", paneMesh, paneMat, {});
    MakePiece(&wall->transform(), "Cap", capMesh, SharedMaterial({0.66f, 0.60f, 0.84f}),
              {0, 0.44f, 0});
    MakePiece(&wall->transform(), "Sill", capMesh, SharedMaterial({0.66f, 0.60f, 0.84f}),
              {0, -0.44f, 0});
    AddShapeCue(&wall->transform(), CueShape::Bolt, {0, 0.49f, 0}, 0.5f);
    wall->AddComponent<Animator>()->SetRuntimeController("laser/WallPulse");
    // The shimmer of its energy: sparks drifting up the pane (a wall that drops in starts
    // it when it has landed).
    ParticleSystem* shimmer = Sparks(&wall->transform(), "Laser", {0.86f, 0.78f, 1.0f, 0.8f}, true);
    shimmer->transform().SetLocalPosition({0, -0.40f, 0});
    shimmer->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    shimmer->shape = ParticleShape::Box;
    shimmer->shapeBoxSize = {0.8f, 0.8f, 0.05f};
    shimmer->rateOverTime = 10.0f;
    shimmer->startSpeed = MinMaxFloat{0.3f, 0.6f};
    shimmer->startLifetime = MinMaxFloat{0.8f, 1.3f};
    shimmer->gravityModifier = 0.0f;
    Source(wall);
    return field;
}

// Barriers and walls get their components once the whole board stands, barriers first, so
// that at start a barrier has registered with its wall before the wall looks up the save.
void LinkLasers(BuiltBoard& built) {
    std::vector<std::pair<GameObject*, const Cell*>> walls;
    for (const Cell& cell : built.level->cells) {
        GameObject* field = built.At(cell.x, cell.z);
        if (!field) continue;
        if (cell.token == "LB") {
            Transform* post = field->transform().Find("LaserBarrier");
            if (!post) continue;
            const BarrierSettings s = BarrierOf(cell);
            // The sources first: the barrier may start its hum as soon as it is enabled.
            AudioSource* hum = Source(post->gameObject(), sounds::kLaserHum, true);
            AudioSource* burn = Source(post->gameObject());
            auto* barrier = post->gameObject()->AddComponent<Zem2_LaserController>();
            barrier->maxLaserRange = s.range;
            barrier->isActive = s.active;
            barrier->layerMask = kObstacleMask | kWallMask;
            if (Transform* beam = post->Find("Beam"))
                barrier->lr = beam->gameObject()->GetComponent<LineRenderer>();
            barrier->LaserImpactPointEmitter = post->Find("ImpactPoint");
            barrier->_as = hum;
            barrier->_asShattered = burn;
            barrier->_shatter = AudioLibrary::Load(sounds::kBurn);
        } else if (cell.token == "W") {
            walls.push_back({field, &cell});
        }
    }
    for (auto& [field, cell] : walls) {
        Transform* w = field->transform().Find("Wall");
        if (!w) continue;
        auto* wall = w->gameObject()->AddComponent<Wall>();
        if (auto* v = cell->Param("id")) ParseWhole(*v, wall->wall_ID);
        if (auto* v = cell->Param("persistent")) ParseYesNo(*v, wall->isPersistant);
        wall->_as = w->gameObject()->GetComponent<AudioSource>();
        wall->_shatter = AudioLibrary::Load(sounds::kBurn);
        bool drop = false;
        if (auto* v = cell->Param("drop")) ParseYesNo(*v, drop);
        if (drop) {
            auto* dropIn = w->gameObject()->AddComponent<WallController>();
            if (Transform* shimmer = w->Find("Laser")) {
                dropIn->Laser = shimmer->gameObject()->GetComponent<ParticleSystem>();
                dropIn->Laser->playOnAwake = false;
            }
        }
    }
}

// ---------------------------------------------------------------- solver

// Where a ray from (ox, oz) along (ux, uz) enters the square of half size h around (cx, cz);
// a negative result when it misses.
float Entry(float ox, float oz, float ux, float uz, float cx, float cz, float h) {
    float tmin = -1e30f, tmax = 1e30f;
    const float o[2] = {ox, oz}, u[2] = {ux, uz}, lo[2] = {cx - h, cz - h},
                hi[2] = {cx + h, cz + h};
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(u[i]) < 1e-9f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1;
            continue;
        }
        float a = (lo[i] - o[i]) / u[i], b = (hi[i] - o[i]) / u[i];
        if (a > b) std::swap(a, b);
        tmin = std::max(tmin, a);
        tmax = std::min(tmax, b);
    }
    if (tmax < tmin || tmax < 0) return -1;
    return std::max(tmin, 0.0f);
}

// Does the turret's beam at `deg` end on the character, standing at (px, pz), rather than on a
// wall or nowhere?
bool BeamBurns(const std::vector<GridPos>& walls, const Cell& turret, float range, double deg,
               float px, float pz) {
    const float rad = float(deg * Mathf::PI / 180.0);
    const float ux = std::cos(rad), uz = std::sin(rad);
    const float ox = float(turret.x), oz = float(turret.z);
    const float player = Entry(ox, oz, ux, uz, px, pz, kPlayerHalf);
    if (player < 0 || player > range) return false;
    for (const auto& [wx, wz] : walls) {
        const float wall = Entry(ox, oz, ux, uz, float(wx), float(wz), kWallHalf);
        if (wall >= 0 && wall <= player) return false;
    }
    return true;
}

// A turret or barrier post stands where the file puts it until a destroyer takes it away.
bool StillThere(const SolverWorld& w, const Cell& c) {
    const std::string* now = w.CellAt(c.x, c.z);
    return now && *now == c.token;
}

// Beams are laid out from where the file puts their turrets and posts; one that a tile has
// carried elsewhere (a switcher, a magnet) the solver does not play.
SolverOutcome Carried(SolverWorld& w, const char* token) {
    for (const auto& ch : w.cells.changes()) {
        if (!ch.token || *ch.token != token) continue;
        if (const Cell* c = w.level->CellAt(ch.x, ch.z); c && c->token == token) continue;
        w.unmodelled = std::string("the '") + token + "' carried to " + std::to_string(ch.x) + "," +
                       std::to_string(ch.z);
        return SolverOutcome::Unmodelled;
    }
    return SolverOutcome::Stay;
}

// Does the beam, turning from `a` to `b` degrees (either way round; a == b for a beam at rest),
// burn the character standing at (px, pz) at some moment? Only the angles at which the beam
// meets the character's square can: those are found first, and the beam is followed through
// them in half-degree steps to see whether a wall stands in between.
bool SweepBurns(const std::vector<GridPos>& walls, const Cell& turret, float range, double a,
                double b, float px, float pz) {
    const double ox = turret.x, oz = turret.z;
    const double cx = px - ox, cz = pz - oz;
    const double h = kPlayerHalf;
    // Out of reach, or the turret inside the square (never: a turret is not walkable).
    const double nx = std::max(0.0, std::fabs(cx) - h), nz = std::max(0.0, std::fabs(cz) - h);
    if (nx * nx + nz * nz > double(range) * range || (nx == 0 && nz == 0)) return false;
    const double centre = std::atan2(cz, cx) * 180.0 / Mathf::PI;
    double lo = 0, hi = 0;
    for (int i = 0; i < 4; ++i) {
        const double x = cx + ((i & 1) ? h : -h), z = cz + ((i & 2) ? h : -h);
        double d = std::atan2(z, x) * 180.0 / Mathf::PI - centre;
        d -= 360.0 * std::round(d / 360.0);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    const double s0 = std::min(a, b), s1 = std::max(a, b);
    const double first = std::floor((s0 - (centre + hi)) / 360.0);
    for (double k = first; k <= first + 2; ++k) {
        const double from = std::max(s0, centre + lo + 360.0 * k);
        const double to = std::min(s1, centre + hi + 360.0 * k);
        if (from > to) continue;
        const int samples = std::max(1, int(std::ceil((to - from) / 0.5)));
        for (int i = 0; i <= samples; ++i)
            if (BeamBurns(walls, turret, range, from + (to - from) * i / samples, px, pz))
                return true;
    }
    return false;
}

// The turrets turn with every counted step, so their pose is the step count modulo the time
// they take to come round. The character is at its new field as the step begins (the roll is
// only drawn) and the turret's turn starts at that moment, so the beam sweeps over the field
// arrived at. A turret whose turn outlasts a step (input is back kStepTakes after a step began)
// may still be turning when the next step begins, from a pose that lags behind by as much as
// a quick player makes it: a beam that could burn there only then is not played. A character a
// tile carries on, or that glides past, meets the beams at rest.
constexpr float kStepTakes = 0.3f;  // the roll's landing check (player/Roll.clip, CheckField)

SolverOutcome WatchTurrets(SolverWorld& w, const SolverSight& sight) {
    const std::vector<int>& turrets = w.level->CellsWith("RL");
    // The turrets' settings, read once per level (per thread).
    static thread_local uint64_t cachedFor = 0;
    static thread_local std::vector<TurretSettings> settings;
    static thread_local long period = 1;
    if (cachedFor != w.level->indexId || settings.size() != turrets.size()) {
        settings.clear();
        period = 1;
        for (int i : turrets) {
            settings.push_back(TurretOf(w.level->cells[size_t(i)]));
            const int step = settings.back().step;
            const long p = 360 / std::gcd(std::abs(step) % 360 == 0 ? 360 : std::abs(step), 360);
            period = std::lcm(period, p);
        }
        cachedFor = w.level->indexId;
    }
    w.state["laser"] = std::to_string(w.steps % period);
    if (const SolverOutcome moved = Carried(w, "RL"); moved != SolverOutcome::Stay) return moved;
    const std::vector<GridPos> walls = w.cells.Find("W");
    const float px = float(w.x), pz = float(w.z);
    for (size_t n = 0; n < turrets.size(); ++n) {
        const Cell& c = w.level->cells[size_t(turrets[n])];
        if (!StillThere(w, c)) continue;  // shot or knocked out, with its beam
        const TurretSettings& s = settings[n];
        const double to = s.angle + double(s.step) * w.steps;
        if (sight.motion != SolverSight::Stepped) {
            if (SweepBurns(walls, c, s.range, to, to, px, pz)) return SolverOutcome::Refuse;
            continue;
        }
        const double from = to - s.step;
        if (SweepBurns(walls, c, s.range, from, to, px, pz)) return SolverOutcome::Refuse;
        // Steps ever quicker than a slow turret leave it lagging by step * (1 / f - 1) at most,
        // f being the share of its turn a step lasts.
        const double f = std::min(1.0, double(kStepTakes) / s.duration);
        if (f < 1.0 && w.steps > 1 &&
            SweepBurns(walls, c, s.range, to - s.step / f, from, px, pz)) {
            w.unmodelled = "the turret at " + std::to_string(c.x) + "," + std::to_string(c.z) +
                           " (turning for " + c.ParamOr("duration") + " s) may still sweep over " +
                           std::to_string(w.x) + "," + std::to_string(w.z) +
                           " as the step begins, if the player is quick";
            return SolverOutcome::Unmodelled;
        }
    }
    return SolverOutcome::Stay;
}

float HalfOf(const std::string& token) {
    if (token == "B") return kBlockHalf;
    if (token == "LB") return kPostHalf;
    if (token == "RL") return kTurretHalf;
    if (token == "W") return kWallHalf;
    return -1;  // nothing that ends a beam
}

// Barriers are laid out once on the board as it starts; a barrier ending on a wall that is
// gone is off.
SolverOutcome WatchBarriers(SolverWorld& w, const SolverSight&) {
    const std::vector<int>& barriers = w.level->CellsWith("LB");
    static thread_local uint64_t cachedFor = 0;
    static thread_local std::vector<BarrierSettings> settings;
    if (cachedFor != w.level->indexId || settings.size() != barriers.size()) {
        settings.clear();
        for (int i : barriers) settings.push_back(BarrierOf(w.level->cells[size_t(i)]));
        cachedFor = w.level->indexId;
    }
    if (const SolverOutcome moved = Carried(w, "LB"); moved != SolverOutcome::Stay) return moved;
    for (size_t n = 0; n < barriers.size(); ++n) {
        const Cell& c = w.level->cells[size_t(barriers[n])];
        if (!StillThere(w, c)) continue;  // shot or knocked out, with its beam
        const BarrierSettings& s = settings[n];
        if (!s.active) continue;
        const int maxCells = int(std::ceil(s.range)) + 1;
        for (int k = 1; k <= maxCells; ++k) {
            const Cell* hit = w.level->CellAt(c.x + k * s.dx, c.z + k * s.dz);
            const float half = hit ? HalfOf(hit->token) : -1;
            if (half < 0) continue;
            if (k - half > s.range) break;  // out of reach: the barrier is off
            if (hit->token == "W") {
                const std::string* now = w.CellAt(hit->x, hit->z);
                if (!now || *now != "W") break;
            }
            const int along = (w.x - c.x) * s.dx + (w.z - c.z) * s.dz;
            const int across = (w.x - c.x) * s.dz - (w.z - c.z) * s.dx;
            if (across == 0 && along > 0 && along < k) return SolverOutcome::Refuse;
            break;
        }
    }
    return SolverOutcome::Stay;
}

bool CheckTurret(const LevelData&, const Cell& c, std::string& reason) {
    int i;
    float f;
    if (auto* v = c.Param("step"); v && (!ParseWhole(*v, i) || i == 0 || i < -180 || i > 180)) {
        reason = "step is a whole number of degrees from -180 to 180, not 0";
        return false;
    }
    if (auto* v = c.Param("angle"); v && !ParseWhole(*v, i)) {
        reason = "angle is a whole number of degrees";
        return false;
    }
    if (auto* v = c.Param("range"); v && (!ParseNumber(*v, f) || f <= 0 || f > 64)) {
        reason = "range is a number above 0, at most 64";
        return false;
    }
    if (auto* v = c.Param("duration"); v && (!ParseNumber(*v, f) || f <= 0 || f > 5)) {
        reason = "duration is a number of seconds above 0, at most 5";
        return false;
    }
    return true;
}

bool CheckBarrier(const LevelData&, const Cell& c, std::string& reason) {
    int dx, dz;
    float f;
    bool b;
    if (auto* v = c.Param("dir"); v && !ParseDir(*v, dx, dz)) {
        reason = "dir is +x, -x, +z or -z";
        return false;
    }
    if (auto* v = c.Param("range"); v && (!ParseNumber(*v, f) || f <= 0 || f > 64)) {
        reason = "range is a number above 0, at most 64";
        return false;
    }
    if (auto* v = c.Param("active"); v && !ParseYesNo(*v, b)) {
        reason = "active is yes or no";
        return false;
    }
    return true;
}

bool CheckWall(const LevelData& level, const Cell& c, std::string& reason) {
    int id = 0;
    bool b;
    if (auto* v = c.Param("id"); v && (!ParseWhole(*v, id) || id < 0)) {
        reason = "id is a whole number, 0 or more";
        return false;
    }
    if (auto* v = c.Param("persistent"); v && !ParseYesNo(*v, b)) {
        reason = "persistent is yes or no";
        return false;
    }
    if (auto* v = c.Param("drop"); v && !ParseYesNo(*v, b)) {
        reason = "drop is yes or no";
        return false;
    }
    if (auto* v = c.Param("persistent"); v && ParseYesNo(*v, b) && b) {
        for (const Cell& o : level.cells) {
            if (&o == &c || o.token != "W") continue;
            auto* ov = o.Param("persistent");
            bool ob = false;
            int oid = 0;
            if (auto* i = o.Param("id")) ParseWhole(*i, oid);
            if (ov && ParseYesNo(*ov, ob) && ob && oid == id) {
                reason =
                    "persistent walls need ids of their own (" + std::to_string(id) + " is taken)";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void RegisterLaserTiles() {
    TileKind turret;
    turret.token = "RL";
    turret.family = "laser";
    turret.keys = {"step", "angle", "range", "duration"};
    turret.check = CheckTurret;
    turret.build = BuildTurret;
    turret.link = LinkLasers;
    turret.watch = WatchTurrets;
    turret.walkable = false;
    turret.stepsStayLocal = true;
    RegisterTileKind(turret);

    TileKind barrier;
    barrier.token = "LB";
    barrier.family = "laser";
    barrier.keys = {"dir", "range", "active"};
    barrier.check = CheckBarrier;
    barrier.build = BuildBarrier;
    barrier.link = LinkLasers;
    barrier.watch = WatchBarriers;
    barrier.walkable = false;
    barrier.stepsStayLocal = true;
    RegisterTileKind(barrier);

    TileKind wall;
    wall.token = "W";
    wall.family = "laser";
    wall.keys = {"id", "persistent", "drop"};
    wall.check = CheckWall;
    wall.build = BuildWall;
    wall.link = LinkLasers;
    // Stepping into a wall burns: the character is taken back a step; nothing gained.
    wall.land = [](SolverWorld&, int, int) { return SolverOutcome::Refuse; };
    wall.stepsStayLocal = true;
    wall.burnsOnEntry = true;
    RegisterTileKind(wall);
}

}  // namespace zem::scenes
