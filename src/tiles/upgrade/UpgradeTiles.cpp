// Upgrade tiles: board tokens, prefabs and solver rules.
//
//   Up  a skill upgrade tile in its shrine: the first landing plays the upgrade ceremony and
//       gives the skill for good
//       at X Z skill=N      the skill number, 1 to 99 (required; 1-5 post an achievement)
//   Sk  a field that only exists once skill N is owned; before, a pale outline shows where it
//       will be. An upgrade tile of the same skill in the level brings it in during its
//       ceremony.
//       at X Z skill=N      (required)
#include <set>
#include <sstream>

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
#include "engine/render/ParticleSystem.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/TileKinds.h"
#include "tiles/upgrade/InactiveController.h"
#include "tiles/upgrade/ScatteredPlayerController.h"
#include "tiles/upgrade/UpgradeController.h"
#include "tiles/upgrade/UpgradePortalController.h"
#include "tiles/upgrade/Zem2_UpgradePortalController.h"

namespace zem::scenes {

namespace {

constexpr Color kShrineTone{0.80f, 0.74f, 0.96f};  // lavender stone
constexpr Color kGold{1.0f, 0.86f, 0.52f};
constexpr Color kDormant{0.72f, 0.72f, 0.76f};
constexpr Color kCharacterColor{0.98f, 0.62f, 0.36f};  // the mimic looks like the character
constexpr int kMaxSkill = 99;

int SkillOf(const Cell& cell) {
    return cell.WholeOr("skill", 0);
}

bool CheckSkill(const LevelData&, const Cell& cell, std::string& reason) {
    if (!cell.Param("skill")) {
        reason = "'" + cell.token + "' needs skill=N";
        return false;
    }
    return CheckWhole(cell, "skill", 1, kMaxSkill, reason);
}

std::shared_ptr<Material> Glowing(Color c, float glow) {
    auto m = std::make_shared<Material>(c);
    m->emission = {c.r * glow, c.g * glow, c.b * glow};
    return m;
}

std::shared_ptr<Material> Faint(Color c, float alpha) {
    auto m = std::make_shared<Material>(Color{c.r, c.g, c.b, alpha});
    m->renderMode = RenderMode::Transparent;
    return m;
}

ParticleSystem* Effect(Transform* parent, const char* name, Vector3 localPos) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kLayerEffect);
    go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(localPos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    return ps;
}

// The four pillars of a shrine; `withRing` adds the floating ring of a shrine still charged.
GameObject* Shrine(Transform* parent, const char* name, Color tone) {
    static auto pillar = Mesh::CreateCylinder(0.06f, 1.1f, 10);
    static auto cap = Mesh::CreateSphere(0.085f, 6, 10);
    GameObject* root = GameObject::Create(name);
    root->SetLayer(kLayerEffect);
    root->transform().SetParent(parent, false);
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 0.40f : -0.40f, sz = (i & 2) ? 0.40f : -0.40f;
        MakePiece(&root->transform(), "Pillar", pillar, SharedMaterial(tone), {sx, 1.05f, sz});
        MakePiece(&root->transform(), "PillarCap", cap,
                  SharedMaterial(Color::Lerp(tone, kGold, 0.5f)), {sx, 1.62f, sz});
    }
    return root;
}

GameObject* BuildUpgrade(BuiltBoard& board, const Cell& cell) {
    GameObject* tile = FieldBody(board.board, "UpgradeField", cell.x, cell.z,
                                 Color::Lerp(board.fieldColor, kShrineTone, 0.45f));
    Transform* t = &tile->transform();
    // The tile reads the record when it wakes; it comes first so that a shrine already spent
    // is put away before it ever runs.
    auto* up = tile->AddComponent<UpgradeController>();
    up->skillID = SkillOf(cell);
    auto* sfx = tile->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    up->_as = sfx;
    up->_upgradeSound = AudioLibrary::Load(sounds::kUpgrade);
    auto* closing = tile->AddComponent<Zem2_UpgradePortalController>();
    auto* closingSfx = tile->AddComponent<AudioSource>();
    closingSfx->playOnAwake = false;
    closing->_as = closingSfx;
    closing->_soundA = AudioLibrary::Load(sounds::kUpgradePortalA);
    closing->_soundB = AudioLibrary::Load(sounds::kUpgradePortalB);
    closing->_delayA = 0.05f;
    closing->_delayB = 0.6f;

    // Inlay on the tile.
    static auto inlay = Mesh::CreateCylinder(0.34f, 0.05f, 24);
    MakePiece(t, "UpgradeInlay", inlay, Glowing(kShrineTone, 0.15f), {0, 0.475f, 0});

    // The charged shrine: pillars, a floating ring and its motes.
    GameObject* shrine = Shrine(t, "UpgradeShrine", kShrineTone);
    GameObject* ring = GameObject::Create("ShrineRing");
    ring->SetLayer(kLayerEffect);
    ring->transform().SetParent(&shrine->transform(), false);
    static auto ringMesh = Mesh::CreateTorus(0.52f, 0.045f, 32, 8);
    MakePiece(&ring->transform(), "Ring", ringMesh, Glowing(kGold, 0.35f), {0, 1.75f, 0});
    ParticleSystem* motes = Effect(&ring->transform(), "ShrineMotes", {0, 1.2f, 0});
    motes->playOnAwake = true;
    motes->looping = true;
    motes->shape = ParticleShape::Sphere;
    motes->shapeRadius = 0.5f;
    motes->startSpeed = MinMaxFloat{0.05f, 0.25f};
    motes->startLifetime = MinMaxFloat{1.2f, 2.0f};
    motes->startSize = MinMaxFloat{0.04f, 0.09f};
    motes->rateOverTime = 10;
    motes->startColor = kGold;
    motes->startColor2 = {1, 1, 1, 0.8f};

    // The burst when the shrine is spent: a ring that flies out and fades.
    GameObject* impact = GameObject::Create("ShrineImpact");
    impact->SetLayer(kLayerEffect);
    impact->transform().SetParent(t, false);
    impact->transform().SetLocalPosition({0, 1.75f, 0});
    impact->transform().SetLocalScale(Vector3::zero());
    impact->AddComponent<MeshFilter>()->sharedMesh = ringMesh;
    impact->AddComponent<MeshRenderer>(Faint(kGold, 0.0f));
    auto* impactAnim = impact->AddComponent<Animator>();
    impactAnim->SetRuntimeController("upgrade/ShrineImpact");
    impactAnim->SetEnabled(false);

    auto* portal = shrine->AddComponent<UpgradePortalController>();
    portal->_controller = closing;
    portal->_mainObject = ring;
    portal->_effects = {motes};
    portal->_upgradePortalAnim = impactAnim;

    GameObject* spent = Shrine(t, "UpgradeShrineSpent", Color::Lerp(kShrineTone, kDormant, 0.5f));
    spent->SetActive(false);

    // The skill's gem: grey while dormant, gold and turning once owned.
    static auto gem = Mesh::CreateSphere(0.16f, 6, 8);
    GameObject* dormantGem =
        MakePiece(t, "GemDormant", gem, SharedMaterial(kDormant), {0, 0.62f, 0});
    dormantGem->transform().SetLocalScale({1, 0.6f, 1});
    GameObject* activeGem = MakePiece(t, "GemActive", gem, Glowing(kGold, 0.5f), {0, 0.62f, 0});
    activeGem->transform().SetLocalScale({1, 0.6f, 1});
    activeGem->SetActive(false);
    up->inactiveCubes = {shrine, dormantGem};
    up->activeCubes = {spent, activeGem};

    // The ceremony: glow, shock wave, and the look-alike of the character, a figure of eight
    // pieces that bursts apart and gathers under the rising halo.
    ParticleSystem* glow = Effect(t, "UpgradeGlow", {0, 1.2f, 0});
    glow->looping = true;
    glow->shape = ParticleShape::Sphere;
    glow->shapeRadius = 0.9f;
    glow->startSpeed = MinMaxFloat{-0.6f, -0.2f};  // drawn inwards
    glow->startLifetime = MinMaxFloat{0.8f, 1.4f};
    glow->startSize = MinMaxFloat{0.06f, 0.14f};
    glow->rateOverTime = 45;
    glow->startColor = kGold;
    glow->startColor2 = kShrineTone;
    up->effect = glow;
    ParticleSystem* wave = Effect(t, "UpgradeShockwave", {0, 1.0f, 0});
    wave->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    wave->looping = false;
    wave->shape = ParticleShape::Circle;
    wave->shapeRadius = 0.3f;
    wave->rateOverTime = 0;
    wave->bursts = {ParticleBurst{0, 90}};
    wave->startSpeed = MinMaxFloat{5.0f, 7.0f};
    wave->startLifetime = MinMaxFloat{0.5f, 0.8f};
    wave->startSize = MinMaxFloat{0.12f, 0.22f};
    wave->startColor = {1, 1, 1, 0.9f};
    wave->startColor2 = kGold;
    up->shockwave = wave;

    GameObject* mimic = GameObject::Create("PlayerMimic");
    mimic->SetLayer(kLayerEffect);
    mimic->transform().SetParent(t, false);
    mimic->transform().SetLocalPosition({0, 1.0f, 0});
    static auto pieceMesh = Mesh::CreateRoundedBox({0.36f, 0.36f, 0.36f}, 0.06f, 2);
    for (int i = 0; i < 8; ++i) {
        const Vector3 p{(i & 1) ? 0.2f : -0.2f, (i & 2) ? 0.2f : -0.2f, (i & 4) ? 0.2f : -0.2f};
        GameObject* piece = MakePiece(&mimic->transform(), "MimicPiece", pieceMesh,
                                      SharedMaterial(kCharacterColor), p);
        auto* rb = piece->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetMass(0.2f);
        rb->SetDrag(3.0f);
        rb->SetAngularDrag(2.0f);
    }
    GameObject* pointer = GameObject::Create("MimicPointer");
    pointer->transform().SetParent(&mimic->transform(), false);
    pointer->transform().SetLocalPosition({0, 1.0f, 0});
    GameObject* halo =
        MakePiece(&mimic->transform(), "Halo", ringMesh, Glowing(kGold, 0.6f), {0, 0, 0});
    halo->transform().SetLocalScale(Vector3::zero());
    auto* figure = mimic->AddComponent<ScatteredPlayerController>();
    figure->_initForcePower = 3.0f;
    figure->_forcePower = 30.0f;
    figure->_pointer = &pointer->transform();
    auto* ceremony = mimic->AddComponent<Animator>();
    ceremony->SetRuntimeController("upgrade/Ceremony");
    up->anim = ceremony;
    up->playerMimic = mimic;

    return tile;
}

GameObject* BuildGated(BuiltBoard& board, const Cell& cell) {
    // What is there before: an outline at field height, nothing to stand on.
    GameObject* dormant = GameObject::Create("SkillFieldDormant");
    dormant->SetLayer(kLayerEffect);
    dormant->transform().SetParent(board.board, false);
    dormant->transform().SetPosition({float(cell.x), 0.0f, float(cell.z)});
    static auto outline = Mesh::CreateRoundedBox({0.90f, 0.06f, 0.90f}, 0.025f, 2);
    static auto dot = Mesh::CreateSphere(0.07f, 4, 6);
    MakePiece(&dormant->transform(), "Outline", outline, Faint(kShrineTone, 0.35f), {0, 0.44f, 0});
    MakePiece(&dormant->transform(), "SkillMark", dot, Faint(kGold, 0.6f), {0, 0.5f, 0});

    GameObject* field = FieldBody(board.board, "SkillField", cell.x, cell.z,
                                  Color::Lerp(board.fieldColor, kShrineTone, 0.25f));
    field->tag = "RegularField";
    field->SetActive(false);
    auto* gate = dormant->AddComponent<InactiveController>();
    gate->conterpart = field;
    gate->skillID = SkillOf(cell);
    return field;
}

// Every gated field of a skill comes in with the ceremony of that skill's tile.
void LinkUpgrades(BuiltBoard& board) {
    std::vector<UpgradeController*> tiles;
    std::vector<InactiveController*> gated;
    for (const auto& [pos, go] : board.fields) {
        if (auto* up = go->GetComponent<UpgradeController>()) tiles.push_back(up);
    }
    for (InactiveController* g : GameObject::FindObjectsOfType<InactiveController>())
        gated.push_back(g);
    for (UpgradeController* up : tiles)
        for (InactiveController* g : gated)
            if (g->skillID == up->skillID) {
                up->inactiveCubes.push_back(g->gameObject());
                up->activeCubes.push_back(g->conterpart);
            }
}

// Solver state: the skills owned so far, as "1,3,".
std::set<int> Owned(const SolverWorld& w) {
    std::set<int> out;
    auto it = w.state.find("upgrade");
    if (it == w.state.end()) return out;
    std::stringstream s(it->second);
    std::string part;
    while (std::getline(s, part, ','))
        if (int id = 0; ParseWhole(part, id)) out.insert(id);
    return out;
}

void SetOwned(SolverWorld& w, const std::set<int>& owned) {
    std::string s;
    for (int v : owned) s += std::to_string(v) + ",";
    w.state["upgrade"] = s;
}

}  // namespace

void RegisterUpgradeTiles() {
    TileKind up;
    up.token = "Up";
    up.family = "upgrade";
    up.keys = {"skill"};
    up.check = CheckSkill;
    up.build = BuildUpgrade;
    up.link = LinkUpgrades;
    up.land = [](SolverWorld& w, int, int) {
        const Cell* c = w.Params(w.x, w.z);
        std::set<int> owned = Owned(w);
        if (c) owned.insert(SkillOf(*c));
        SetOwned(w, owned);
        return SolverOutcome::Stay;
    };
    up.stepsStayLocal = true;
    RegisterTileKind(std::move(up));

    TileKind gated;
    gated.token = "Sk";
    gated.family = "upgrade";
    gated.keys = {"skill"};
    gated.check = CheckSkill;
    gated.build = BuildGated;
    gated.link = LinkUpgrades;
    gated.land = [](SolverWorld& w, int, int) {
        const Cell* c = w.Params(w.x, w.z);
        // Before the skill there is nothing to stand on: the step is refused at the edge.
        return c && Owned(w).count(SkillOf(*c)) ? SolverOutcome::Stay : SolverOutcome::Refuse;
    };
    gated.stepsStayLocal = true;
    RegisterTileKind(std::move(gated));
}

}  // namespace zem::scenes
