// Trap tiles: board tokens, prefabs and solver rules.
//
//   Tp  a trap: the first time the character steps onto it, the stones hidden in it are
//       thrown into the air and the screen shakes
//       at X Z count=N          stones, 1 to 12 (default 4)
//       at X Z min=X,Y,Z        lower impulse bound per axis of the trap (default -1,5,-1)
//       at X Z max=X,Y,Z        upper impulse bound per axis (default 1,8,1)
//       at X Z lifetime=S       seconds until a thrown stone is gone; 0 keeps them (default 3)
//       at X Z shake=S,P        shake seconds and power (default 0.5,0.6)
#include <sstream>

#include "audio/SoundNames.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Utf8.h"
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
#include "tiles/trap/TrapController.h"

namespace zem::scenes {

namespace {

constexpr Color kTrapTone{0.93f, 0.82f, 0.62f};  // sand
constexpr Color kStone{0.66f, 0.60f, 0.56f};
constexpr int kMaxStones = 12;

// "a,b,c" (or "a,b") into floats; false unless exactly `n` numbers.
bool Numbers(const std::string& s, size_t n, std::vector<float>& out) {
    out.clear();
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ',')) {
        float v = 0;
        if (!ParseNumber(part, v)) return false;  // finite numbers only
        out.push_back(v);
    }
    return out.size() == n;
}

struct TrapSettings {
    int count = 4;
    Vector3 min{-1, 5, -1}, max{1, 8, 1};
    float lifetime = 3.0f;
    float shakeSeconds = 0.5f, shakePower = 0.6f;
};

bool Read(const Cell& cell, TrapSettings& s, std::string& reason) {
    std::vector<float> v;
    if (!CheckWhole(cell, "count", 1, kMaxStones, reason)) return false;
    s.count = cell.WholeOr("count", s.count);
    for (const char* key : {"min", "max"}) {
        std::string c = cell.ParamOr(key);
        if (c.empty()) continue;
        if (!Numbers(c, 3, v)) {
            reason = std::string(key) + " must be X,Y,Z, not '" + Excerpt(c) + "'";
            return false;
        }
        (key[1] == 'i' ? s.min : s.max) = {v[0], v[1], v[2]};
    }
    if (s.min.x > s.max.x || s.min.y > s.max.y || s.min.z > s.max.z) {
        reason = "min must not be above max on any axis";
        return false;
    }
    if (std::string c = cell.ParamOr("lifetime"); !c.empty()) {
        if (!Numbers(c, 1, v) || v[0] < 0 || v[0] > 60) {
            reason = "lifetime must be seconds from 0 to 60, not '" + Excerpt(c) + "'";
            return false;
        }
        s.lifetime = v[0];
    }
    if (std::string c = cell.ParamOr("shake"); !c.empty()) {
        if (!Numbers(c, 2, v) || v[0] < 0 || v[0] > 10 || v[1] < 0 || v[1] > 5) {
            reason = "shake must be SECONDS,POWER (0-10, 0-5), not '" + Excerpt(c) + "'";
            return false;
        }
        s.shakeSeconds = v[0];
        s.shakePower = v[1];
    }
    return true;
}

bool CheckTrap(const LevelData&, const Cell& cell, std::string& reason) {
    TrapSettings s;
    return Read(cell, s, reason);
}

GameObject* BuildTrap(BuiltBoard& board, const Cell& cell) {
    TrapSettings s;
    std::string ignored;
    Read(cell, s, ignored);
    GameObject* field =
        MakeField(board.board, cell.x, cell.z, Color::Lerp(board.fieldColor, kTrapTone, 0.35f));
    field->name = "TrapField";
    // Cracks in the top give the trap away to a careful eye.
    static auto crack = Mesh::CreateRoundedBox({0.55f, 0.015f, 0.05f}, 0.005f, 1);
    for (int i = 0; i < 3; ++i) {
        GameObject* c = GameObject::Create("TrapCrack");
        c->SetLayer(kLayerEffect);
        c->transform().SetParent(&field->transform(), false);
        c->transform().SetLocalPosition({-0.12f + 0.12f * i, 0.475f, -0.1f + 0.1f * i});
        c->transform().SetLocalRotation(Quaternion::Euler(0, 25.0f + 55.0f * i, 0));
        c->AddComponent<MeshFilter>()->sharedMesh = crack;
        c->AddComponent<MeshRenderer>(SharedMaterial(Color::Lerp(kTrapTone, kStone, 0.7f)));
    }

    GameObject* volume = GameObject::Create("TrapTrigger");
    volume->SetLayer(kLayerTrigger);
    volume->transform().SetParent(&field->transform(), false);
    volume->transform().SetLocalPosition({0, 1.0f, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({0.9f, 1.0f, 0.9f});
    auto* trap = volume->AddComponent<TrapController>();
    trap->startForceA = s.min;
    trap->startForceB = s.max;
    trap->lifetime = s.lifetime;
    trap->screenshakeDuration = s.shakeSeconds;
    trap->screenshakePower = s.shakePower;

    // The stones, waiting inside the field's top.
    static auto stoneMesh = Mesh::CreateRoundedBox({0.22f, 0.18f, 0.20f}, 0.06f, 2);
    for (int i = 0; i < s.count; ++i) {
        // Round the rim of the field, clear of the character standing in the middle.
        const float u = 4.0f * float(i) / float(s.count);
        const int side = static_cast<int>(u);
        const float f = (u - float(side)) * 2.0f - 1.0f, r = 0.56f;
        const Vector3 rim = side == 0   ? Vector3{r, 0, f * r}
                            : side == 1 ? Vector3{-f * r, 0, r}
                            : side == 2 ? Vector3{-r, 0, -f * r}
                                        : Vector3{f * r, 0, -r};
        GameObject* stone = GameObject::Create("TrapStone");
        stone->SetLayer(kLayerEffect);
        stone->transform().SetParent(&volume->transform(), false);
        stone->transform().SetLocalPosition(rim + Vector3(0, -0.35f, 0));
        stone->transform().SetLocalRotation(Quaternion::Euler(0, 40.0f * i, 0));
        stone->AddComponent<MeshFilter>()->sharedMesh = stoneMesh;
        stone->AddComponent<MeshRenderer>(
            SharedMaterial(Color::Lerp(kStone, kTrapTone, 0.15f * float(i % 3))));
        stone->AddComponent<BoxCollider>()->SetSize({0.22f, 0.18f, 0.20f});
        stone->AddComponent<Rigidbody>()->SetMass(1.0f);
        trap->TrapObjects.push_back(stone);
    }
    // A puff of sand and the crack of the stones go off with them.
    GameObject* dust = GameObject::Create("TrapDust");
    dust->SetLayer(kLayerEffect);
    dust->transform().SetParent(&volume->transform(), false);
    dust->transform().SetLocalPosition({0, -0.45f, 0});
    dust->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    auto* ps = dust->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->looping = false;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 36}};
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 50;
    ps->shapeRadius = 0.35f;
    ps->startSpeed = MinMaxFloat{1.0f, 3.0f};
    ps->startLifetime = MinMaxFloat{0.6f, 1.2f};
    ps->startSize = MinMaxFloat{0.12f, 0.28f};
    ps->gravityModifier = 0.4f;
    ps->startColor = kTrapTone;
    ps->startColor2 = Color::Lerp(kTrapTone, Color::white(), 0.5f);
    ps->simulationSpace = ParticleSimulationSpace::World;
    auto* sfx = dust->AddComponent<AudioSource>();
    sfx->playOnAwake = true;
    sfx->clip = AudioLibrary::Load(sounds::kKnock);
    trap->TrapObjects.push_back(dust);
    return field;
}

}  // namespace

void RegisterTrapTiles() {
    TileKind trap;
    trap.token = "Tp";
    trap.family = "trap";
    trap.keys = {"count", "min", "max", "lifetime", "shake"};
    trap.check = CheckTrap;
    trap.build = BuildTrap;
    // The stones fly up and away; the field itself stays a plain field to walk on.
    trap.stepsStayLocal = true;
    RegisterTileKind(std::move(trap));
}

}  // namespace zem::scenes
