// Gate tiles: board tokens, prefabs and solver rules.
//
//   Gt  a gate trigger: a pressure plate whose volume reaches over the fields around it.
//       Coming into it opens its gates marked `any`, and the one gate on the side opposite to
//       where the character came in (from the south: its `top` gate, from the west: `right`)
//   Gg  a closed gate standing on a field; it blocks the way until its trigger opens it
//       at X Z trigger=X,Z  the `Gt` that opens it (required)
//       at X Z side=S       top (+z), bottom (-z), right (+x), left (-x) or any (default any);
//                           each side of a trigger has at most one gate
//   Gf  a gate field (tag "GateCube"): landing lowers its arch; the character waits there
//       until the arch has folded away
//       at X Z answer=yes   the character may go on at once instead (default no)
#include <set>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/Utf8.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "level/FieldPrefabs.h"
#include "level/Layers.h"
#include "level/ShapeCues.h"
#include "level/TileKinds.h"
#include "tiles/gate/Gate02Control.h"
#include "tiles/gate/GateControl.h"

namespace zem::scenes {

namespace {

constexpr Color kGateTone{0.95f, 0.72f, 0.74f};  // rose
constexpr Color kBarTone{0.70f, 0.56f, 0.62f};
// The trigger's volume reaches the centres of the eight fields around it.
constexpr float kTriggerReach = 1.1f;

bool ParsePos(const std::string& s, int& x, int& z) {
    const size_t comma = s.find(',');
    return comma != std::string::npos && ParseWhole(s.substr(0, comma), x) &&
           ParseWhole(s.substr(comma + 1), z);
}

bool CheckGate(const LevelData& level, const Cell& cell, std::string& reason) {
    int tx = 0, tz = 0;
    const std::string trigger = cell.ParamOr("trigger");
    if (!ParsePos(trigger, tx, tz)) {
        reason = trigger.empty() ? "'Gg' needs trigger=X,Z"
                                 : "trigger must be X,Z, not '" + Excerpt(trigger) + "'";
        return false;
    }
    const Cell* t = level.CellAt(tx, tz);
    if (!t || t->token != "Gt") {
        reason = "no gate trigger 'Gt' at " + trigger;
        return false;
    }
    const std::string side = cell.ParamOr("side", "any");
    if (side != "any" && side != "top" && side != "bottom" && side != "left" && side != "right") {
        reason = "side must be top, bottom, left, right or any, not '" + Excerpt(side) + "'";
        return false;
    }
    if (side != "any")
        for (const Cell& c : level.cells)
            if (&c != &cell && c.token == "Gg" && c.ParamOr("trigger") == trigger &&
                c.ParamOr("side", "any") == side) {
                reason =
                    "the trigger at " + trigger + " has a second gate on its " + side + " side";
                return false;
            }
    return true;
}

bool CheckGateField(const LevelData&, const Cell& cell, std::string& reason) {
    const std::string a = cell.ParamOr("answer", "no");
    if (a != "yes" && a != "no") {
        reason = "answer must be yes or no, not '" + Excerpt(a) + "'";
        return false;
    }
    return true;
}

GameObject* BuildTrigger(BuiltBoard& board, const Cell& cell) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    field->name = "GateTriggerField";
    static auto plate = Mesh::CreateRoundedBox({0.62f, 0.06f, 0.62f}, 0.02f, 2);
    static auto dot = Mesh::CreateCylinder(0.08f, 0.02f, 12);
    MakePiece(&field->transform(), "Plate", plate, kGateTone, {0, 0.5f, 0});
    for (int i = 0; i < 4; ++i) {
        const float a = 1.5707963f * float(i);
        MakePiece(&field->transform(), "PlateMark", dot, kBarTone,
                  {0.2f * std::cos(a), 0.535f, 0.2f * std::sin(a)});
    }
    GameObject* volume = GameObject::Create("GateTrigger");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(&field->transform(), false);
    volume->transform().SetLocalPosition({0, 1.0f, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({2 * kTriggerReach, 1.0f, 2 * kTriggerReach});
    volume->AddComponent<GateControl>();
    return field;
}

GameObject* BuildGate(BuiltBoard& board, const Cell& cell) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    field->name = "GateFieldBase";
    GameObject* gate = GameObject::Create("Gate");
    gate->transform().SetParent(&field->transform(), false);
    gate->transform().SetLocalPosition({0, 0.5f, 0});
    static auto post = Mesh::CreateRoundedBox({0.14f, 1.1f, 0.14f}, 0.05f, 2);
    static auto bar = Mesh::CreateCylinder(0.045f, 0.95f, 8);
    static auto lintel = Mesh::CreateRoundedBox({0.98f, 0.12f, 0.16f}, 0.05f, 2);
    // Posts and lintel stay; the bars sink into the field when the gate opens.
    MakePiece(&gate->transform(), "PostA", post, kGateTone, {-0.42f, 0.55f, 0});
    MakePiece(&gate->transform(), "PostB", post, kGateTone, {0.42f, 0.55f, 0});
    MakePiece(&gate->transform(), "Lintel", lintel, kGateTone, {0, 1.12f, 0});
    GameObject* bars = GameObject::Create("Bars");
    bars->SetLayer(kLayerObstacle);
    bars->transform().SetParent(&gate->transform(), false);
    bars->transform().SetLocalPosition({0, 0.5f, 0});
    bars->AddComponent<BoxCollider>()->SetSize({0.8f, 0.9f, 0.8f});
    for (int i = 0; i < 4; ++i)
        MakePiece(&bars->transform(), "Bar", bar, kBarTone, {-0.27f + 0.18f * i, 0, 0});
    // Bars across the way the gate faces: turn the gate along its trigger's axis.
    int tx = 0, tz = 0;
    if (ParsePos(cell.ParamOr("trigger"), tx, tz) && tx != cell.x && tz == cell.z)
        gate->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    auto* anim = gate->AddComponent<Animator>();
    anim->SetRuntimeController("gate/Gate");
    return field;
}

GameObject* BuildGateField(BuiltBoard& board, const Cell& cell) {
    GameObject* field = FieldBody(board.board, "GateCube", cell.x, cell.z,
                                  Color::Lerp(board.fieldColor, kGateTone, 0.3f));
    field->tag = "GateCube";
    auto* g = field->AddComponent<Gate02Control>();
    g->wasActivated = cell.ParamOr("answer", "no") == "yes";
    static auto glowMesh = Mesh::CreateCylinder(0.36f, 0.03f, 24);
    GameObject* glow = MakePiece(&field->transform(), "Glow", glowMesh, kGateTone, {0, 0.48f, 0});
    glow->GetComponent<MeshRenderer>()->sharedMaterial = std::make_shared<Material>(kGateTone);
    // The arch over the field, which folds away once the character has arrived.
    GameObject* arch = GameObject::Create("GateArch");
    arch->transform().SetParent(&field->transform(), false);
    arch->transform().SetLocalPosition({0, 0.5f, 0});
    static auto post = Mesh::CreateRoundedBox({0.10f, 1.2f, 0.10f}, 0.04f, 2);
    static auto top = Mesh::CreateTorus(0.42f, 0.05f, 24, 6);
    MakePiece(&arch->transform(), "ArchPostA", post, kGateTone, {-0.42f, 0.6f, 0});
    MakePiece(&arch->transform(), "ArchPostB", post, kGateTone, {0.42f, 0.6f, 0});
    GameObject* ring = MakePiece(&arch->transform(), "ArchTop", top, kGateTone, {0, 1.2f, 0});
    ring->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    auto* archAnim = arch->AddComponent<Animator>();
    archAnim->SetRuntimeController("gate/GateArch");
    g->gate = arch;
    auto* anim = field->AddComponent<Animator>();
    anim->SetRuntimeController("gate/GateField");
    return field;
}

void LinkGates(BuiltBoard& board) {
    // A plate and the gates it opens carry the same shape: the plates' order in the level.
    std::vector<std::pair<int, int>> plates;
    for (const Cell& c : board.level->cells) {
        if (c.token != "Gt") continue;
        plates.push_back({c.x, c.z});
        if (GameObject* f = board.At(c.x, c.z))
            AddShapeCue(&f->transform(),
                        PairCue(static_cast<int>(plates.size()) - 1, CueFamily::Gate),
                        {0, 0.54f, 0}, 0.42f);
    }
    for (const Cell& c : board.level->cells) {
        if (c.token != "Gg") continue;
        int tx = 0, tz = 0;
        if (!ParsePos(c.ParamOr("trigger"), tx, tz)) continue;
        GameObject* tf = board.At(tx, tz);
        GameObject* gf = board.At(c.x, c.z);
        auto* control = tf ? tf->GetComponentInChildren<GateControl>(true) : nullptr;
        Transform* gate = gf ? gf->transform().Find("Gate") : nullptr;
        if (!control || !gate) continue;
        for (size_t i = 0; i < plates.size(); ++i)
            if (plates[i] == std::pair<int, int>{tx, tz})
                AddShapeCue(gate, PairCue(static_cast<int>(i), CueFamily::Gate), {0, 1.19f, 0},
                            0.4f);
        const std::string side = c.ParamOr("side", "any");
        GameObject* g = gate->gameObject();
        if (side == "top")
            control->gateToTheTop = g;
        else if (side == "bottom")
            control->gateToTheBottom = g;
        else if (side == "left")
            control->gateToTheLeft = g;
        else if (side == "right")
            control->gateToTheRight = g;
        else
            control->unspecificGates.push_back(g);
    }
}

// Solver state: the open gates, as "x,z;".
std::set<std::string> OpenGates(const SolverWorld& w) {
    std::set<std::string> out;
    auto it = w.state.find("gate");
    if (it == w.state.end()) return out;
    const std::string& s = it->second;
    for (size_t i = 0; i < s.size();) {
        const size_t end = std::min(s.find(';', i), s.size());
        if (end > i) out.insert(s.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

bool Inside(int px, int pz, int tx, int tz) {
    return std::abs(px - tx) <= 1 && std::abs(pz - tz) <= 1;
}

// Coming into a trigger's reach opens its gates, as the volume does in play.
void GateMoved(SolverWorld& w, int fromX, int fromZ) {
    if (!w.level) return;
    std::set<std::string> open;
    bool read = false;
    size_t before = 0;
    for (int ti : w.level->CellsWith("Gt")) {
        const Cell& t = w.level->cells[size_t(ti)];
        if (!Inside(w.x, w.z, t.x, t.z) || Inside(fromX, fromZ, t.x, t.z)) continue;
        if (!read) {
            open = OpenGates(w);
            before = open.size();
            read = true;
        }
        using Side = GateControl::Side;
        const Side side =
            GateControl::SideFor({float(t.x), 0, float(t.z)}, {float(w.x), 0, float(w.z)});
        const char* name = side == Side::Top      ? "top"
                           : side == Side::Bottom ? "bottom"
                           : side == Side::Left   ? "left"
                           : side == Side::Right  ? "right"
                                                  : "";
        const std::string key = std::to_string(t.x) + "," + std::to_string(t.z);
        for (int gi : w.level->CellsWith("Gg")) {
            const Cell& g = w.level->cells[size_t(gi)];
            if (g.ParamOr("trigger") != key) continue;
            const std::string s = g.ParamOr("side", "any");
            if (s == "any" || s == name)
                open.insert(std::to_string(g.x) + "," + std::to_string(g.z));
        }
    }
    if (!read || open.size() == before) return;
    std::string s;
    for (const std::string& g : open) s += g + ";";
    w.state["gate"] = s;
}

}  // namespace

void RegisterGateTiles() {
    TileKind trigger;
    trigger.token = "Gt";
    trigger.family = "gate";
    trigger.build = BuildTrigger;
    trigger.link = LinkGates;
    trigger.moved = GateMoved;
    trigger.stepsStayLocal = true;
    RegisterTileKind(std::move(trigger));

    TileKind gate;
    gate.token = "Gg";
    gate.family = "gate";
    gate.keys = {"trigger", "side"};
    gate.check = CheckGate;
    gate.build = BuildGate;
    gate.link = LinkGates;
    gate.land = [](SolverWorld& w, int, int) {
        // A closed gate stops the character in front of it.
        const std::string here = std::to_string(w.x) + "," + std::to_string(w.z);
        return OpenGates(w).count(here) ? SolverOutcome::Stay : SolverOutcome::Refuse;
    };
    gate.stepsStayLocal = true;
    RegisterTileKind(std::move(gate));

    TileKind field;
    field.token = "Gf";
    field.family = "gate";
    field.keys = {"answer"};
    field.check = CheckGateField;
    field.build = BuildGateField;
    field.stepsStayLocal = true;
    RegisterTileKind(std::move(field));
}

}  // namespace zem::scenes
