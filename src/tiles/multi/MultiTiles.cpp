// Multi tiles: board tokens, prefabs and solver rules.
//
//   U   a multi field: a holder carries two fields, one on top and one hanging upside down
//       below; the top one acts as the tile. Each time the character leaves, the holder turns
//       half a turn about its axle and the other field comes on top.
//       at X Z carry=A,B   the carried fields, A on top first: `#` (plain), `M` (magnet),
//                          `T` (trampoline), `X` (switcher) or `SL` (slide); default `#,#`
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
#include "tiles/multi/MulticubeControl.h"

namespace zem::scenes {

namespace {

constexpr Color kMultiTone{0.52f, 0.82f, 0.80f};
constexpr Color kAxleTone{0.36f, 0.62f, 0.66f};

// The tile kinds a holder can carry: fields whose tile acts from where it stands and leaves
// the field itself in place.
const std::vector<std::string>& CarriableTokens() {
    static const std::vector<std::string> tokens{"#", "M", "T", "X", "SL"};
    return tokens;
}

std::vector<std::string> CarriedOf(const Cell* cell) {
    std::vector<std::string> out;
    std::string spec = "#,#";
    if (cell)
        if (auto it = cell->params.find("carry"); it != cell->params.end()) spec = it->second;
    std::stringstream in(spec);
    for (std::string part; std::getline(in, part, ',');) out.push_back(part);
    return out;
}

// One carried field, built as its own kind builds it and hung into the holder. Its colliders
// are switched off: the multi field's own collider is what the character stands on, and the
// rays that find the field under the character must find the multi field.
GameObject* Carried(BuiltBoard& board, const Cell& cell, const std::string& token,
                    Transform* holder, bool top) {
    GameObject* carried = nullptr;
    if (token == "#") {
        carried = FieldBody(board.board, "CarriedField", cell.x, cell.z,
                            Color::Lerp(board.fieldColor, kMultiTone, 0.18f));
        carried->tag = "RegularField";
    } else if (const TileKind* kind = FindTileKind(token)) {
        Cell carriedCell = cell;
        carriedCell.token = token;
        carriedCell.params.clear();  // carried tiles play with their defaults
        carried = kind->build(board, carriedCell);
    }
    if (!carried) return nullptr;
    carried->transform().SetParent(holder, false);
    carried->transform().SetLocalPosition({0, top ? 0.5f : -0.5f, 0});
    carried->transform().SetLocalRotation(top ? Quaternion::identity()
                                              : Quaternion::Euler(180, 0, 0));
    for (Collider* c : carried->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    return carried;
}

GameObject* BuildMulti(BuiltBoard& board, const Cell& cell) {
    GameObject* tile = GameObject::Create("Multi");
    tile->transform().SetParent(board.board, false);
    tile->transform().SetPosition({float(cell.x), 0, float(cell.z)});
    tile->SetLayer(kLayerGround);
    tile->AddComponent<BoxCollider>();  // where the top field stands: its top at y = 0.5
    auto* multi = tile->AddComponent<MulticubeControl>();
    (void)multi;

    // The holder must stay the first child: its axle runs along x half a field down, so the
    // top field rests at the board's height and the other hangs below it.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetParent(&tile->transform(), false);
    holder->transform().SetLocalPosition({0, -0.5f, 0});
    const std::vector<std::string> carried = CarriedOf(&cell);
    for (size_t i = 0; i < carried.size() && i < 2; ++i)
        Carried(board, cell, carried[i], &holder->transform(), i == 0);

    // The axle's two caps on the sides: they show what the fields turn about.
    static auto cap = Mesh::CreateCylinder(0.16f, 0.08f, 16);
    static auto pin = Mesh::CreateCylinder(0.06f, 0.12f, 10);
    GameObject* axle = GameObject::Create("Axle");
    axle->SetLayer(kLayerEffect);
    axle->transform().SetParent(&tile->transform(), false);
    axle->transform().SetLocalPosition({0, -0.5f, 0});
    for (int side = -1; side <= 1; side += 2) {
        GameObject* c = MakePiece(&axle->transform(), side < 0 ? "CapA" : "CapB", cap, kAxleTone,
                                  {0.51f * side, 0, 0});
        c->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
        GameObject* p =
            MakePiece(&c->transform(), "Pin", pin, Color::Lerp(kAxleTone, Color::white(), 0.5f),
                      {0, 0.05f * -side, 0});
        (void)p;
    }

    // A ring of teal sparks around the top edge while the character stands on it.
    GameObject* glow = GameObject::Create("Glow");
    glow->SetLayer(kLayerEffect);
    glow->transform().SetParent(&tile->transform(), false);
    glow->transform().SetLocalPosition({0, 0.52f, 0});
    glow->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    auto* ps = glow->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = true;
    ps->rateOverTime = 18;
    ps->shape = ParticleShape::Circle;
    ps->shapeRadius = 0.5f;
    ps->startColor = {0.62f, 0.92f, 0.88f, 0.9f};
    ps->startColor2 = {1, 1, 1, 0.8f};
    ps->startSpeed = MinMaxFloat{0.05f, 0.15f};
    ps->startLifetime = MinMaxFloat{0.5f, 0.8f};
    ps->startSize = MinMaxFloat{0.05f, 0.08f};
    ps->gravityModifier = -0.04f;
    glow->SetActive(false);

    auto* anim = tile->AddComponent<Animator>();
    anim->SetRuntimeController("Multi");
    return tile;
}

bool CheckMulti(const LevelData&, const Cell& cell, std::string& reason) {
    const std::vector<std::string> carried = CarriedOf(&cell);
    if (carried.size() != 2) {
        reason = "carry needs two fields, top first, e.g. carry=#,M";
        return false;
    }
    for (const std::string& t : carried) {
        bool ok = false;
        for (const std::string& c : CarriableTokens())
            ok = ok || (c == t && (t == "#" || FindTileKind(t)));
        if (!ok) {
            reason = "a multi field cannot carry '" + Excerpt(t) + "'";
            return false;
        }
    }
    return true;
}

// The solver's state: the cells whose holder has turned an odd number of times.
bool Turned(const SolverWorld& w, int x, int z) {
    auto it = w.state.find("multi");
    if (it == w.state.end()) return false;
    return it->second.find("(" + std::to_string(x) + "," + std::to_string(z) + ")") !=
           std::string::npos;
}

void Turn(SolverWorld& w, int x, int z) {
    std::string& s = w.state["multi"];
    const std::string key = "(" + std::to_string(x) + "," + std::to_string(z) + ")";
    if (auto at = s.find(key); at != std::string::npos) {
        s.erase(at, key.size());
    } else {
        // Kept sorted so that equal boards compare equal.
        std::vector<std::string> keys;
        for (size_t i = 0; i < s.size();) {
            const size_t end = s.find(')', i);
            keys.push_back(s.substr(i, end - i + 1));
            i = end + 1;
        }
        keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        s.clear();
        for (const std::string& k : keys) s += k;
    }
    if (s.empty()) w.state.erase("multi");
}

// Turning matters only when the two carried fields differ; not keeping it otherwise keeps the
// search small.
void TurnIfItMatters(SolverWorld& w, int x, int z) {
    const std::vector<std::string> carried = CarriedOf(w.Params(x, z));
    if (carried.size() == 2 && carried[0] != carried[1]) Turn(w, x, z);
}

// Landing plays the top field's rule; a tile that throws the character on (a trampoline) makes
// the holder turn, as leaving on foot does.
SolverOutcome LandMulti(SolverWorld& w, int dx, int dz) {
    const int x = w.x, z = w.z;
    const std::vector<std::string> carried = CarriedOf(w.Params(x, z));
    if (carried.size() != 2) return SolverOutcome::Stay;
    const std::string top = carried[Turned(w, x, z) ? 1 : 0];
    const TileKind* kind = top == "#" ? nullptr : FindTileKind(top);
    if (!kind || !kind->land) return SolverOutcome::Stay;
    const std::string* own = w.cells.At(x, z);
    w.cells.Set(x, z, top);
    const SolverOutcome out = kind->land(w, dx, dz);
    if (const std::string* now = w.cells.At(x, z); now && *now == top) w.cells.Set(x, z, own);
    if (out == SolverOutcome::Stay && (w.x != x || w.z != z)) TurnIfItMatters(w, x, z);
    return out;
}

void LeaveMulti(SolverWorld& w, int fromX, int fromZ) {
    TurnIfItMatters(w, fromX, fromZ);
}

}  // namespace

void RegisterMultiTiles() {
    TileKind k;
    k.token = "U";
    k.family = "multi";
    k.keys = {"carry"};
    k.check = CheckMulti;
    k.build = BuildMulti;
    k.land = LandMulti;
    k.leave = LeaveMulti;
    RegisterTileKind(std::move(k));
}

}  // namespace zem::scenes
