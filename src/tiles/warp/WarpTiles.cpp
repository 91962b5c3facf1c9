// Warp tiles: board tokens, prefabs and solver rules.
//
//   Wi  a field with an invisible warp-in volume: entering it brings down the fields of its
//       groups, each a moment after the other, building the path ahead
//       at X Z groups=a,b   the groups it brings in (names; required)
//       at X Z save=N       also records the bee-level save point N (0 or more)
//   Wf  a field of a warp group, hovering high above its place until its group comes in
//       at X Z group=a      (required)
//       at X Z height=H     how high it hovers, 2 to 30 (default 8)
//   Iv  an invisible field: it can be walked on but is not drawn until the character first
//       stands on it
#include <cctype>
#include <set>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/Utf8.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/TileKinds.h"
#include "tiles/warp/InvisibleCubeControl.h"
#include "tiles/warp/WarpInTrigger.h"

namespace zem::scenes {

namespace {

constexpr Color kWarpTone{0.62f, 0.86f, 0.90f};  // pale teal
constexpr float kDefaultHeight = 8.0f;
constexpr int kMaxSavepoint = 1000000;  // save point states are small counters

// Splits at commas and drops empty parts, so "a,,b," gives a and b. The solver state relies on
// this, since it is stored with a trailing comma.
std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty()) out.push_back(part);
    return out;
}

// Accepts 1 to 16 letters, digits or underscores. Keeping commas out matters because names are
// joined with commas in the groups parameter and in the solver state.
bool IsName(const std::string& s) {
    if (s.empty() || s.size() > 16) return false;
    // The cast is needed because std::isalnum has undefined behaviour for negative values, which a
    // plain char can hold for bytes above 127.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Rejects a trigger that names a group no 'Wf' cell belongs to; CheckWarpField tests the opposite
// direction. The first problem found sets the reason and ends the check.
bool CheckTrigger(const LevelData& level, const Cell& cell, std::string& reason) {
    const std::string groups = cell.ParamOr("groups");
    if (groups.empty()) {
        reason = "'Wi' needs groups=NAME[,NAME…]";
        return false;
    }
    for (const std::string& g : SplitList(groups)) {
        if (!IsName(g)) {
            reason = "group names are letters, digits and '_', not '" + Excerpt(g) + "'";
            return false;
        }
        bool found = false;
        for (const Cell& c : level.cells)
            found = found || (c.token == "Wf" && c.ParamOr("group") == g);
        if (!found) {
            reason = "no 'Wf' field belongs to group '" + g + "'";
            return false;
        }
    }
    return CheckWhole(cell, "save", 0, kMaxSavepoint, reason);
}

// Requires a valid group name that at least one 'Wi' cell lists. A field whose group is not called
// would hover for good, and the solver would refuse steps onto it.
bool CheckWarpField(const LevelData& level, const Cell& cell, std::string& reason) {
    const std::string group = cell.ParamOr("group");
    if (!IsName(group)) {
        reason =
            group.empty() ? "'Wf' needs group=NAME" : "bad group name '" + Excerpt(group) + "'";
        return false;
    }
    // Compares whole names after splitting, so a trigger with groups=ab does not count as calling
    // group a.
    bool called = false;
    for (const Cell& c : level.cells)
        if (c.token == "Wi")
            for (const std::string& g : SplitList(c.ParamOr("groups")))
                called = called || g == group;
    if (!called) {
        reason = "no 'Wi' trigger brings in group '" + group + "'";
        return false;
    }
    return CheckNumber(cell, "height", 2, 30, reason);
}

// Finds the group's object among the board's children by name, or creates it. Building and linking
// both go through here, so a trigger and its fields meet at the same object whichever asks first.
Transform* GroupObject(BuiltBoard& board, const std::string& name) {
    const std::string objectName = "WarpGroup_" + name;
    for (Transform* child : board.board->children())
        if (child->gameObject()->name == objectName) return child;
    GameObject* g = GameObject::Create(objectName);
    g->transform().SetParent(board.board, false);
    return &g->transform();
}

// Builds the field with a ring mark and a child volume that detects the character. ToWarpIn stays
// empty here; LinkWarps fills it in.
GameObject* BuildTrigger(BuiltBoard& board, const Cell& cell) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    // Faint marks on the field: something will happen here.
    static auto mark = Mesh::CreateTorus(0.30f, 0.025f, 24, 6);
    GameObject* ring = GameObject::Create("WarpMark");
    ring->SetLayer(kLayerEffect);
    ring->transform().SetParent(&field->transform(), false);
    ring->transform().SetLocalPosition({0, 0.5f, 0});
    ring->AddComponent<MeshFilter>()->sharedMesh = mark;
    ring->AddComponent<MeshRenderer>(
        SharedMaterial(Color::Lerp(board.fieldColor, kWarpTone, 0.7f)));

    GameObject* volume = GameObject::Create("WarpInTrigger");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(&field->transform(), false);
    volume->transform().SetLocalPosition({0, 1.0f, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({0.9f, 1.0f, 0.9f});
    // The volume has an editor look; it hides itself when the level wakes.
    volume->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateBox({0.9f, 1.0f, 0.9f});
    volume->AddComponent<MeshRenderer>(SharedMaterial(kWarpTone));
    auto* warp = volume->AddComponent<WarpInTrigger>();
    // The presence of the key decides, not its value, so save=0 still makes a save point with
    // state 0.
    if (cell.Param("save")) {
        warp->isSavepoint = true;
        warp->savepointState = cell.WholeOr("save", 0);
    }
    return field;
}

// Places the field at its own x and z but at the hover height; WarpInTrigger later glides it
// straight down from there to y 0, for example from the default 8.
GameObject* BuildWarpField(BuiltBoard& board, const Cell& cell) {
    const float height = cell.NumberOr("height", kDefaultHeight);
    // The parent matters: WarpInTrigger moves the children of the group object, so a field placed
    // elsewhere would not come down.
    Transform* group = GroupObject(board, cell.ParamOr("group"));
    GameObject* field = MakeField(group, cell.x, cell.z, board.fieldColor);
    field->name = "WarpField";
    field->transform().SetPosition({float(cell.x), height, float(cell.z)});
    // A soft shadow marks where it will land.
    static auto shadow = Mesh::CreateCylinder(0.40f, 0.01f, 20);
    GameObject* spot = GameObject::Create("WarpShadow");
    spot->SetLayer(kLayerEffect);
    // Parented to the board, not the group, because the trigger glides the group's children and
    // would move the shadow too.
    spot->transform().SetParent(board.board, false);
    spot->transform().SetPosition({float(cell.x), -0.48f, float(cell.z)});
    spot->AddComponent<MeshFilter>()->sharedMesh = shadow;
    auto mat = std::make_shared<Material>(Color{kWarpTone.r, kWarpTone.g, kWarpTone.b, 0.25f});
    mat->renderMode = RenderMode::Transparent;
    mat->lit = false;
    spot->AddComponent<MeshRenderer>(mat);
    return field;
}

// Shows an invisible field the first time the character stands on it.
class InvisibleFieldReveal : public Component {
    ZEM_COMPONENT(InvisibleFieldReveal)
  public:
    Handle<InvisibleCubeControl> field;
    void OnTriggerEnter(Collider* other) override {
        if (!other || !other->CompareTag("Player") || !field) return;
        field->WarpIn();
        // Switches off the trigger volume this component sits on, not the field, so the reveal
        // happens once.
        gameObject()->SetActive(false);
    }
};

// Builds a field that InvisibleCubeControl hides in Awake, with a trigger volume above it whose
// InvisibleFieldReveal calls WarpIn.
GameObject* BuildInvisible(BuiltBoard& board, const Cell& cell) {
    GameObject* field =
        MakeField(board.board, cell.x, cell.z, Color::Lerp(board.fieldColor, kWarpTone, 0.35f));
    field->name = "InvisibleField";
    auto* anim = field->AddComponent<Animator>();
    anim->SetRuntimeController("warp/InvisibleField");
    GameObject* sparkle = GameObject::Create("RevealSparkle");
    sparkle->SetLayer(kLayerEffect);
    sparkle->transform().SetParent(&field->transform(), false);
    sparkle->transform().SetLocalPosition({0, 0.5f, 0});
    // Starts inactive; WarpIn does not switch it on itself, it enables renderers and sets the
    // animator's bool.
    sparkle->SetActive(false);
    auto* ps = sparkle->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 24}};
    ps->shape = ParticleShape::Circle;
    ps->shapeRadius = 0.45f;
    ps->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    ps->startSpeed = MinMaxFloat{0.4f, 1.0f};
    ps->startLifetime = MinMaxFloat{0.5f, 0.9f};
    ps->startSize = MinMaxFloat{0.06f, 0.12f};
    ps->startColor = kWarpTone;
    ps->startColor2 = {1, 1, 1, 0.9f};
    auto* hidden = field->AddComponent<InvisibleCubeControl>();
    // Must be set before Awake runs: without topParent, Awake returns early with an empty list and
    // the field would be drawn from the start.
    hidden->topParent = field;

    GameObject* volume = GameObject::Create("RevealTrigger");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(&field->transform(), false);
    volume->transform().SetLocalPosition({0, 1.0f, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({0.9f, 1.0f, 0.9f});
    volume->AddComponent<InvisibleFieldReveal>()->field = hidden;
    return field;
}

// Fills ToWarpIn for the 'Wi' cells of the whole board. It stores the group objects rather than
// their fields, and the children are looked up when the character enters.
void LinkWarps(BuiltBoard& board) {
    for (const Cell& c : board.level->cells) {
        if (c.token != "Wi") continue;
        GameObject* field = board.At(c.x, c.z);
        auto* warp = field ? field->GetComponentInChildren<WarpInTrigger>(true) : nullptr;
        if (!warp) continue;
        for (const std::string& g : SplitList(c.ParamOr("groups")))
            warp->ToWarpIn.push_back(GroupObject(board, g));
    }
}

// Reads the arrived groups from the solver state, where they are kept as one comma-separated
// string; a missing entry means none have come in yet.
std::set<std::string> Arrived(const SolverWorld& w) {
    auto it = w.state.find("warp");
    std::set<std::string> out;
    if (it != w.state.end())
        for (const std::string& g : SplitList(it->second)) out.insert(g);
    return out;
}

}  // namespace

// Registers the three kinds. In the solver, landing on 'Wi' adds its groups to the "warp" state
// and landing on 'Wf' reads it, so a group counts as in place at once, without the delay and glide
// of the game.
void RegisterWarpTiles() {
    TileKind trigger;
    trigger.token = "Wi";
    trigger.family = "warp";
    trigger.keys = {"groups", "save"};
    trigger.check = CheckTrigger;
    trigger.build = BuildTrigger;
    trigger.link = LinkWarps;
    trigger.land = [](SolverWorld& w, int, int) {
        std::set<std::string> arrived = Arrived(w);
        if (const Cell* c = w.Params(w.x, w.z))
            for (const std::string& g : SplitList(c->ParamOr("groups"))) arrived.insert(g);
        // The set is sorted and free of duplicates, so the string does not depend on the order of
        // arrival: b then a and a then b both give "a,b,".
        std::string s;
        for (const std::string& g : arrived) s += g + ",";
        w.state["warp"] = s;
        return SolverOutcome::Stay;
    };
    trigger.stepsStayLocal = true;
    RegisterTileKind(std::move(trigger));

    TileKind field;
    field.token = "Wf";
    field.family = "warp";
    field.keys = {"group", "height"};
    field.check = CheckWarpField;
    field.build = BuildWarpField;
    field.link = LinkWarps;
    field.land = [](SolverWorld& w, int, int) {
        const Cell* c = w.Params(w.x, w.z);
        // Still hovering: there is no ground ahead, and the step is refused.
        return c && Arrived(w).count(c->ParamOr("group")) ? SolverOutcome::Stay
                                                          : SolverOutcome::Refuse;
    };
    field.stepsStayLocal = true;
    RegisterTileKind(std::move(field));

    TileKind invisible;
    invisible.token = "Iv";
    invisible.family = "warp";
    // There are no keys, check or land rule here: BuildInvisible reads no parameters, and the
    // reveal changes rendering and animation, not where one can step.
    invisible.build = BuildInvisible;
    invisible.stepsStayLocal = true;
    RegisterTileKind(std::move(invisible));
}

}  // namespace zem::scenes
