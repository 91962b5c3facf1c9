// Collectibles and secrets: board tokens and prefabs. Each is a plain field to the character
// and the solver; what stands on it is found, caught or lit.
//
//   Bd  the level's buddy hovers over this field (at most one per level): it flees when the
//       character comes near and is caught by a tap on it
//   Ky  a key lies on this field; walking over it keeps it for good
//       at X Z id=N           the key's number, 1-99 (required): "ke_fou_N"
//   KS  a further start field, offered at the level's start once key N has been found
//       at X Z key=N          the key that opens it, 1-99 (required)
//   Bf  the bonfire: standing by it for 3 s lights it and unlocks the undo button for good
//   Aw  a plain field that reports the world-completion achievement of world N when the level
//       is the first of the next world (16, 31, 46, 61)
//       at X Z world=N        1-4 (required)
//   Ar  the portals' secret place: entering the field reports "release the portals"
//       at X Z percent=N      progress reported, 1-100 (default 100)
#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/Tutorial.h"
#include "flow/TutorialPrefabs.h"
#include "flow/TutorialTexts.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/ShapeCues.h"
#include "level/TileKinds.h"
#include "progress/Collectibles.h"
#include "progress/HubParts.h"

namespace zem::scenes {

namespace {

constexpr Color kBuddy{0.52f, 0.88f, 0.66f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.30f, 1};
constexpr Color kWood{0.55f, 0.38f, 0.28f, 1};
constexpr Color kFlame{1.0f, 0.55f, 0.22f, 1};

std::shared_ptr<Material> Glowing(Color c, float k) {
    auto m = std::make_shared<Material>(c);
    m->emission = {c.r * k, c.g * k, c.b * k, 1};
    return m;
}

bool NumberIn(const Cell& cell, const char* key, int lo, int hi, bool required, int& out,
              std::string& reason) {
    const std::string* v = cell.Param(key);
    if (!v) {
        if (!required) return true;
        reason = std::string(key) + "=N is required";
        return false;
    }
    if (!ParseWhole(*v, out) || out < lo || out > hi) {
        reason = std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", not '" + *v + "'";
        return false;
    }
    return true;
}

GameObject* PlainField(BuiltBoard& board, const Cell& cell, const char* name) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    field->name = name;
    return field;
}

// A trigger volume over the field, where the character stands.
GameObject* Volume(GameObject* field, const char* name, Vector3 size = {0.8f, 1.0f, 0.8f}) {
    GameObject* v = GameObject::Create(name);
    v->SetLayer(kLayerTrigger);
    v->transform().SetParent(&field->transform(), false);
    v->transform().SetLocalPosition({0, 1.0f, 0});
    auto* box = v->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    return v;
}

GameObject* SparkTemplate() {
    GameObject* t = GameObject::CreateTemplate("BuddyCatchEffect");
    t->SetLayer(kLayerEffect);
    auto* ps = t->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = true;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 60}};
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.2f;
    ps->startSpeed = MinMaxFloat{2.0f, 4.5f};
    ps->startLifetime = MinMaxFloat{0.6f, 1.3f};
    ps->startSize = MinMaxFloat{0.08f, 0.18f};
    ps->startColor = kGold;
    ps->startColor2 = kBuddy;
    ps->gravityModifier = 0.5f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    return t;
}

// ---------------------------------------------------------------- the buddy

bool CheckBuddy(const LevelData& level, const Cell&, std::string& reason) {
    if (level.CellsWith("Bd").size() > 1) {
        reason = "a level has at most one buddy (Bd)";
        return false;
    }
    return true;
}

GameObject* BuildBuddy(BuiltBoard& board, const Cell& cell) {
    GameObject* field = PlainField(board, cell, "BuddyField");
    GameObject* buddy = GameObject::Create("Buddy");
    // Beside the board, not on it: it flies about and is no part of the ground.
    if (Transform* level = board.board->parent()) buddy->transform().SetParent(level, false);
    buddy->transform().SetPosition(field->transform().position() +
                                   Vector3(0, Zem2_BuddyController::kHover, 0));
    // Approaching it: the volume reaches the fields next to it.
    buddy->SetLayer(kLayerTrigger);
    auto* near = buddy->AddComponent<SphereCollider>();
    near->SetIsTrigger(true);
    near->SetRadius(1.3f);

    // The body the pointer taps, on the effect layer: the game's own rays never look for it
    // (the character's layer would stop lasers, which look for the character there).
    GameObject* body = GameObject::Create("BuddyBody");
    body->SetLayer(kLayerEffect);
    body->transform().SetParent(&buddy->transform(), false);
    body->transform().SetLocalPosition({0, 0.45f, 0});
    body->AddComponent<SphereCollider>()->SetRadius(0.42f);
    static auto ball = Mesh::CreateSphere(0.2f, 10, 14);
    static auto eye = Mesh::CreateSphere(0.035f, 5, 8);
    static auto blade = Mesh::CreateRoundedBox({0.46f, 0.02f, 0.07f}, 0.01f, 1);
    static auto stem = Mesh::CreateCylinder(0.015f, 0.12f, 6);
    MakePiece(&body->transform(), "Ball", ball, Glowing(kBuddy, 0.25f), {0, 0, 0});
    for (float x : {-0.07f, 0.07f})
        MakePiece(&body->transform(), "Eye", eye, Color{0.15f, 0.15f, 0.2f, 1}, {x, 0.04f, -0.18f});
    MakePiece(&body->transform(), "Stem", stem, kWood, {0, 0.24f, 0});
    GameObject* prop = MakePiece(&body->transform(), "Propeller", blade, kGold, {0, 0.3f, 0});
    (void)prop;
    auto* anim = body->AddComponent<Animator>();
    anim->SetRuntimeController("Buddy");

    auto* c = buddy->AddComponent<Zem2_BuddyController>();
    c->anim = anim;
    c->fieldMask = kGroundMask;
    auto* as = buddy->AddComponent<AudioSource>();
    as->playOnAwake = false;
    c->_as = as;
    c->_propeller = AudioLibrary::Load(sounds::kPropeller);
    c->_firework = AudioLibrary::Load(sounds::kFirework);
    c->catchEffect = SparkTemplate();
    Zem2TutorialController* tut =
        MakeTutorialDialog("buddy", tutorials::kBuddyTitle, tutorials::kBuddyText, false);
    c->_tutorial = tut;
    return field;
}

// ---------------------------------------------------------------- keys and starts

bool CheckKey(const LevelData&, const Cell& cell, std::string& reason) {
    int id = 0;
    return NumberIn(cell, "id", 1, 99, true, id, reason);
}

GameObject* BuildKey(BuiltBoard& board, const Cell& cell) {
    int id = 0;
    std::string ignored;
    NumberIn(cell, "id", 1, 99, true, id, ignored);
    GameObject* field = PlainField(board, cell, "KeyField");
    GameObject* v = Volume(field, "KeyTrigger");
    auto* key = v->AddComponent<Zem2_KeyTrigger>();
    key->Key_ID = id;
    GameObject* look = GameObject::Create("Key");
    look->transform().SetParent(&v->transform(), false);
    look->transform().SetLocalPosition({0, -0.2f, 0});
    look->transform().SetLocalEulerAngles({0, 35, 70});
    static auto ring = Mesh::CreateTorus(0.11f, 0.035f, 16, 6);
    static auto shaft = Mesh::CreateRoundedBox({0.05f, 0.32f, 0.05f}, 0.02f, 1);
    static auto bit = Mesh::CreateRoundedBox({0.09f, 0.05f, 0.05f}, 0.02f, 1);
    auto gold = Glowing(kGold, 0.35f);
    MakePiece(&look->transform(), "Bow", ring, gold, {0, 0.2f, 0})
        ->transform()
        .SetLocalEulerAngles({90, 0, 0});
    MakePiece(&look->transform(), "Shaft", shaft, gold, {0, -0.05f, 0});
    MakePiece(&look->transform(), "Bit", bit, gold, {0.06f, -0.17f, 0});
    auto* spin = look->AddComponent<Animator>();
    spin->SetRuntimeController("KeySpin");
    // The key's shape on its field (the volume stands 1 above it); the start it opens
    // carries the same one.
    AddShapeCue(&v->transform(), PairCue(id - 1, CueFamily::Key), {0, -0.495f, 0}, 0.4f);
    key->keyVisual = look;
    auto* as = v->AddComponent<AudioSource>();
    as->playOnAwake = false;
    key->_as = as;
    key->_pickup = AudioLibrary::Load(sounds::kTileActivated);
    return field;
}

bool CheckStart(const LevelData&, const Cell& cell, std::string& reason) {
    int id = 0;
    return NumberIn(cell, "key", 1, 99, true, id, reason);
}

GameObject* BuildStart(BuiltBoard& board, const Cell& cell) {
    GameObject* field = PlainField(board, cell, "KeyStartField");
    // A keyhole mark on the field tells it apart.
    static auto hole = Mesh::CreateCylinder(0.12f, 0.02f, 14);
    MakePiece(&field->transform(), "Keyhole", hole, kGold, {0, 0.5f, 0});
    int id = 0;
    std::string ignored;
    NumberIn(cell, "key", 1, 99, true, id, ignored);
    AddShapeCue(&field->transform(), PairCue(id - 1, CueFamily::Key), {0, 0.515f, 0}, 0.4f);
    return field;
}

// ---------------------------------------------------------------- the bonfire

GameObject* BuildBonfire(BuiltBoard& board, const Cell& cell) {
    GameObject* field = PlainField(board, cell, "BonfireField");
    GameObject* v = Volume(field, "Bonfire");
    auto* fire = v->AddComponent<BonfireController>();
    // Logs crossed on the field.
    static auto log = Mesh::CreateRoundedBox({0.62f, 0.1f, 0.1f}, 0.04f, 2);
    for (int i = 0; i < 3; ++i)
        MakePiece(&v->transform(), "Log", log, kWood, {0, -0.44f, 0.16f * (i - 1)})
            ->transform()
            .SetLocalEulerAngles({0, 60.0f * i, 0});
    // Flames, lit while the bonfire kindles.
    GameObject* flames = GameObject::Create("UndoUpgradeEffect");
    flames->SetLayer(kLayerEffect);
    flames->transform().SetParent(&v->transform(), false);
    flames->transform().SetLocalPosition({0, -0.4f, 0});
    flames->transform().SetLocalEulerAngles({-90, 0, 0});
    auto* ps = flames->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 12;
    ps->shapeRadius = 0.15f;
    ps->rateOverTime = 40;
    ps->startSpeed = MinMaxFloat{0.6f, 1.4f};
    ps->startLifetime = MinMaxFloat{0.5f, 0.9f};
    ps->startSize = MinMaxFloat{0.12f, 0.26f};
    ps->startColor = kFlame;
    ps->startColor2 = kGold;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->colorOverLifetime.keys = {{0.0f, Color::white()}, {1.0f, Color{1, 1, 1, 0}}};
    flames->SetActive(false);
    fire->_upgradeUndoEffect = flames;
    // The shock wave once it is lit: a burst of sparks.
    GameObject* wave = GameObject::Create("Shockwave");
    wave->SetLayer(kLayerEffect);
    wave->transform().SetParent(&v->transform(), false);
    auto* burst = wave->AddComponent<ParticleSystem>();
    burst->looping = false;
    burst->playOnAwake = true;
    burst->rateOverTime = 0;
    burst->bursts = {ParticleBurst{0, 80}};
    burst->shape = ParticleShape::Sphere;
    burst->shapeRadius = 0.3f;
    burst->startSpeed = MinMaxFloat{3, 6};
    burst->startLifetime = MinMaxFloat{0.4f, 0.9f};
    burst->startSize = MinMaxFloat{0.06f, 0.14f};
    burst->startColor = kGold;
    burst->startColor2 = Color::white();
    burst->simulationSpace = ParticleSimulationSpace::World;
    wave->SetActive(false);
    fire->_shockwave = wave;
    auto* as = v->AddComponent<AudioSource>();
    as->playOnAwake = false;
    fire->_as = as;
    fire->_soundEffect = AudioLibrary::Load(sounds::kBonfire);

    // "Undo unlocked", and the hint at the undo button that follows it.
    Transform* canvas = TutorialCanvas();
    GameObject* panel = menu::Element(canvas, "UndoUnlocked", {0.5f, 0.5f}, {0, 260}, {760, 220});
    auto* img = panel->AddComponent<Image>();
    img->color = {1, 1, 1, 0};
    img->cornerRadius = 80;
    img->raycastTarget = false;
    Text* t = menu::Label(&panel->transform(), "UndoUnlockedText", tutorials::kUndoUnlocked,
                          {0.5f, 0.5f}, {0, 0}, {720, 200}, 64, {0.22f, 0.24f, 0.30f, 0});
    t->fontStyle = FontStyle::Bold;
    auto* panelAnim = panel->AddComponent<Animator>();
    panelAnim->SetRuntimeController("UndoUnlocked");
    panel->SetActive(false);
    fire->unlockedUI = panel;
    fire->_tutorialAnim = MakeButtonHintPanel({1, 0}, {-130, 150}, tutorials::kUndoHint);
    return field;
}

// ---------------------------------------------------------------- achievement places

bool CheckWorld(const LevelData&, const Cell& cell, std::string& reason) {
    int w = 0;
    return NumberIn(cell, "world", 1, 4, true, w, reason);
}

GameObject* BuildWorld(BuiltBoard& board, const Cell& cell) {
    int w = 1;
    std::string ignored;
    NumberIn(cell, "world", 1, 4, true, w, ignored);
    GameObject* field = PlainField(board, cell, "RegularField");
    auto* a = field->AddComponent<AchievementTrigger>();
    a->_achievementID = "marblewick.completeworld" + std::to_string(w);
    a->_levelOffset = 15 * (w - 1);
    return field;
}

bool CheckRelease(const LevelData&, const Cell& cell, std::string& reason) {
    int p = 0;
    return NumberIn(cell, "percent", 1, 100, false, p, reason);
}

GameObject* BuildRelease(BuiltBoard& board, const Cell& cell) {
    int p = 100;
    std::string ignored;
    NumberIn(cell, "percent", 1, 100, false, p, ignored);
    GameObject* field = PlainField(board, cell, "SecretPlaceField");
    GameObject* v = Volume(field, "SecretPlace");
    auto* a = v->AddComponent<AchievementOnTriggerEnter>();
    a->_achievementID = "marblewick.releaseportals";
    a->_percentage = p;
    return field;
}

void Register(const char* token, std::vector<std::string> keys, decltype(TileKind::check) check,
              decltype(TileKind::build) build) {
    TileKind k;
    k.token = token;
    k.family = "collectible";
    k.keys = std::move(keys);
    k.check = std::move(check);
    k.build = std::move(build);
    k.stepsStayLocal = true;  // every one of them is a plain field to walk
    RegisterTileKind(std::move(k));
}

}  // namespace

void RegisterCollectibleTiles() {
    Register("Bd", {}, CheckBuddy, BuildBuddy);
    Register("Ky", {"id"}, CheckKey, BuildKey);
    Register("KS", {"key"}, CheckStart, BuildStart);
    Register("Bf", {}, nullptr, BuildBonfire);
    Register("Aw", {"world"}, CheckWorld, BuildWorld);
    Register("Ar", {"percent"}, CheckRelease, BuildRelease);
}

}  // namespace zem::scenes
