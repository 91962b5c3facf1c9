// Terraformer tiles: board tokens, prefabs and solver rules.
//
//   K   a plain field with a terraformer block standing on it. Walking onto the field pushes
//       the block one place on; it drops and turns the field it lands on into a trampoline
//       (or sinks in the water when nothing is below). Not undone.
//       at X Z drop=yes   the block instead drops in from the sky when the level starts and
//                         turns this very field into a trampoline
//
// A level with terraformers gets a water plane ("WaterSurface") under the board, unless one
// is there already.
#include <algorithm>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "level/FieldPrefabs.h"
#include "level/GroundSurface.h"
#include "level/Layers.h"
#include "level/TileKinds.h"
#include "level/TileSolverChain.h"
#include "modes/Utility.h"
#include "tiles/terraformer/TerraformerCollisionTrigger.h"
#include "tiles/terraformer/TerraformerController.h"
#include "tiles/terraformer/TerraformerIndicatorTrigger.h"

namespace zem::scenes {

namespace {

constexpr Color kBlockTone{0.66f, 0.53f, 0.42f};  // soil
constexpr Color kBandTone{0.58f, 0.82f, 0.60f};   // its grass cap: what it turns ground into
constexpr Color kPathTone{0.36f, 0.70f, 0.52f, 0.95f};

bool DropsIn(const Cell* cell) {
    if (!cell) return false;
    auto it = cell->params.find("drop");
    return it != cell->params.end() && (it->second == "yes" || it->second == "true");
}

// The token of the trampoline family, if the game has one.
const TileKind* TrampolineKind() {
    for (const TileKind& k : TileKindList())
        if (k.family == "trampoline") return &k;
    return nullptr;
}

// The field a landing block leaves behind: a trampoline, made as the trampoline family makes
// it, kept switched off as the template the block copies. Without a trampoline family the
// block leaves a plain field.
GameObject* MakeTrampolinTemplate(BuiltBoard& board, const Cell& cell) {
    GameObject* made = nullptr;
    if (const TileKind* kind = TrampolineKind()) {
        Cell c = cell;
        c.token = kind->token;
        c.params.clear();
        made = kind->build(board, c);
    } else {
        made = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    }
    if (made) {
        made->name = "TerraformTrampolin";
        made->SetActive(false);
    }
    return made;
}

LineRenderer* Line(Transform* parent, const char* name, int points, float width, Color c) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kLayerEffect);
    go->transform().SetParent(parent, false);
    auto* lr = go->AddComponent<LineRenderer>();
    lr->SetPositionCount(points);
    lr->startWidth = lr->endWidth = width;
    lr->startColor = c;
    lr->endColor = c;
    return lr;
}

// One side of the block: its volume covers the neighbouring place; its plate on the block's
// face lights up while the character stands there. The plates go with the indicator when the
// block is pushed.
void IndicatorSide(Transform* indicator, Vector3 side, LineRenderer* path, Transform* marker) {
    GameObject* go = GameObject::Create("IndicatorSide");
    go->SetLayer(kLayerTrigger);
    go->transform().SetParent(indicator, false);
    auto* volume = go->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetCenter(side);
    volume->SetSize({0.5f, 0.6f, 0.5f});
    auto* t = go->AddComponent<TerraformerIndicatorTrigger>();
    t->lr = path;
    t->marker = marker;

    static auto plate = Mesh::CreateRoundedBox({0.34f, 0.34f, 0.03f}, 0.015f, 2);
    const Quaternion facing = Quaternion::FromToRotation(Vector3::back(), side);
    GameObject* calm = MakePiece(&go->transform(), "SideCalm", plate,
                                 Color::Lerp(kBlockTone, Color::white(), 0.35f), side * 0.44f);
    calm->transform().SetLocalRotation(facing);
    GameObject* lit =
        MakePiece(&go->transform(), "SideLit", plate, {1.0f, 0.93f, 0.70f}, side * 0.445f);
    lit->transform().SetLocalRotation(facing);
    auto* litRenderer = lit->GetComponent<MeshRenderer>();
    auto glow = std::make_shared<Material>(Color{1.0f, 0.93f, 0.70f});
    glow->emission = {0.45f, 0.38f, 0.20f};
    litRenderer->sharedMaterial = glow;
    lit->SetActive(false);
    t->_inactiveGO = calm;
    t->_activeGO = lit;
}

GameObject* BuildTerraformer(BuiltBoard& board, const Cell& cell) {
    GameObject* field = MakeField(board.board, cell.x, cell.z, board.fieldColor);
    const bool drop = DropsIn(&cell);

    GameObject* block = GameObject::Create("Terraformer");
    block->transform().SetParent(board.board, false);
    block->transform().SetPosition({float(cell.x), 1.0f, float(cell.z)});
    auto* controller = block->AddComponent<TerraformerController>();
    controller->layerMask = kGroundMask;
    controller->triggerOnStart = drop;
    controller->trampolinField = MakeTrampolinTemplate(board, cell);

    // The look comes first: the splash takes its colour from the first child's renderer.
    static auto heavy = Mesh::CreateRoundedBox({0.86f, 0.86f, 0.86f}, 0.12f, 3);
    static auto band = Mesh::CreateRoundedBox({0.90f, 0.16f, 0.90f}, 0.05f, 2);
    GameObject* look =
        MakePiece(&block->transform(), "TerraformerLook", heavy, kBlockTone, {0, 0, 0});
    MakePiece(&look->transform(), "Grass", band, kBandTone, {0, 0.37f, 0});

    GameObject* volume = GameObject::Create("TerraformerTrigger");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(&block->transform(), false);
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({0.6f, 0.6f, 0.6f});
    auto* trigger = volume->AddComponent<TerraformerCollisionTrigger>();
    trigger->tController = controller;

    if (drop) {
        // A faint guide from the falling block to where it will land.
        LineRenderer* guide = Line(&block->transform(), "DropLine", 2, 0.05f, {1, 1, 1, 0.5f});
        guide->SetPositions({block->transform().position(), block->transform().position()});
        controller->lr = guide;
        return field;
    }

    GameObject* indicator = GameObject::Create("Indicator");
    indicator->transform().SetParent(&block->transform(), false);
    trigger->tIndicator = indicator;
    LineRenderer* path = Line(&indicator->transform(), "IndicatorLine", 3, 0.09f, kPathTone);
    path->SetEnabled(false);
    GameObject* marker = GameObject::Create("IndicatorMarker");
    marker->transform().SetParent(&indicator->transform(), false);
    static auto ring = Mesh::CreateTorus(0.26f, 0.04f, 24, 6);
    static auto dot = Mesh::CreateCylinder(0.09f, 0.02f, 16);
    GameObject* markRing =
        MakePiece(&marker->transform(), "MarkerRing", ring, kPathTone, {0, 0.04f, 0});
    (void)markRing;
    MakePiece(&marker->transform(), "MarkerDot", dot, kPathTone, {0, 0.03f, 0});
    marker->SetActive(false);
    const Vector3 sides[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& s : sides)
        IndicatorSide(&indicator->transform(), s, path, &marker->transform());
    return field;
}

bool CheckTerraformer(const LevelData&, const Cell& cell, std::string& reason) {
    auto it = cell.params.find("drop");
    if (it == cell.params.end()) return true;
    const std::string& v = it->second;
    if (v != "yes" && v != "no" && v != "true" && v != "false") {
        reason = "drop must be yes or no";
        return false;
    }
    return true;
}

// The water: a calm plane under the whole board whose surface the sinking blocks splash on
// (shared with the destroyers' debris).
void LinkTerraformers(BuiltBoard& board) {
    EnsureGroundSurface(board, GroundSurface::Water);
}

// The solver's push: the block goes one place on and drops; a field there becomes a trampoline
// (a block's field keeps its block on top, so it stays a block), the void swallows it. The
// field the block stood on is a plain field from then on.
SolverOutcome LandTerraformer(SolverWorld& w, int dx, int dz) {
    const TileKind* trampoline = TrampolineKind();
    if (DropsIn(w.Params(w.x, w.z))) {
        // It came down at the start: this is a trampoline.
        if (trampoline && trampoline->land) return trampoline->land(w, dx, dz);
        return SolverOutcome::Stay;
    }
    w.cells.Set(w.x, w.z, "#");
    if (const std::string* ahead = w.cells.At(w.x + dx, w.z + dz); ahead && *ahead != "B")
        w.cells.Set(w.x + dx, w.z + dz, trampoline ? std::string_view(trampoline->token) : "#");
    return SolverOutcome::Stay;
}

}  // namespace

void RegisterTerraformerTiles() {
    TileKind k;
    k.token = "K";
    k.family = "terraformer";
    k.keys = {"drop"};
    k.check = CheckTerraformer;
    k.build = BuildTerraformer;
    k.link = LinkTerraformers;
    k.land = LandTerraformer;
    k.needsWater = true;  // the blocks sink
    RegisterTileKind(std::move(k));
}

}  // namespace zem::scenes
