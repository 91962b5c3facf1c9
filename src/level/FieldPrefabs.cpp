// Fields: the plain field, the final field with its portal glow, and obstacle blocks.
#include <cstdio>

#include "audio/SoundNames.h"
#include "board/LevelEntryExit.h"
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
#include "modes/Utility.h"

namespace zem::scenes {

namespace {

// Built on the first call and then shared. At 0.94 wide on a grid of 1, neighbouring fields show a
// gap of 0.06, while their colliders of size 1 still meet.
std::shared_ptr<Mesh> FieldMesh() {
    static std::shared_ptr<Mesh> mesh = Mesh::CreateRoundedBox({0.94f, 0.94f, 0.94f}, 0.10f, 2);
    return mesh;
}

// Shared like the field mesh, so all blocks of a level are one draw.
std::shared_ptr<Mesh> BlockMesh() {
    static std::shared_ptr<Mesh> mesh = Mesh::CreateRoundedBox({0.84f, 0.84f, 0.84f}, 0.16f, 2);
    return mesh;
}

}  // namespace

// One material per colour: fields of a level share theirs, so they batch.
std::shared_ptr<Material> SharedMaterial(Color c) {
    // The cache is static and nothing here removes entries, so a material lives on across levels.
    // Changing a returned material changes every object made with that colour; a piece that needs
    // its own emission has to create its own material.
    static std::vector<std::pair<Color, std::shared_ptr<Material>>> cache;
    for (auto& [color, m] : cache)
        if (color == c) return m;
    cache.push_back({c, std::make_shared<Material>(c)});
    return cache.back().second;
}

// Makes a visible part with no collider, so it does not take part in physics. The position is
// relative to the parent, unlike in FieldBody and MakeBlock, which place by world coordinates.
GameObject* MakePiece(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> mat, Vector3 localPos, int layer) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(localPos);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>(std::move(mat));
    return go;
}

// Takes its material from the shared cache, so the result must not be recoloured through that
// material.
GameObject* MakePiece(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh, Color c,
                      Vector3 localPos, int layer) {
    return MakePiece(parent, name, std::move(mesh), SharedMaterial(c), localPos, layer);
}

// The common body of plain and final fields; the callers set the tag that tells them apart. The
// world position is set after parenting, so x and z are grid cells wherever the parent stands:
// cell (3, 5) is centred on (3, 0, 5).
GameObject* FieldBody(Transform* parent, const char* name, int x, int z, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(parent, false);
    go->transform().SetPosition({static_cast<float>(x), 0.0f, static_cast<float>(z)});
    go->SetLayer(kLayerGround);
    go->AddComponent<BoxCollider>();  // 1x1x1: the top is at y = 0.5
    go->AddComponent<MeshFilter>()->sharedMesh = FieldMesh();
    go->AddComponent<MeshRenderer>(SharedMaterial(color));
    return go;
}

Color FieldColorFor(const std::string& colourCode) {
    // The fields are a deeper, calmer tone of the background.
    Color bg = Utility::GetColorForStage(colourCode);
    // All four channels at zero count as no colour and become a light grey. Opaque black has alpha
    // 1 and is kept.
    if (bg.a == 0.0f && bg.r == 0.0f && bg.g == 0.0f && bg.b == 0.0f) bg = {0.93f, 0.93f, 0.93f, 1};
    // The grey 0.93 becomes about (0.80, 0.84, 0.82), and white becomes (0.86, 0.90, 0.88).
    // Channels from 0 to 1 therefore stay in range without clamping.
    Color tone{bg.r * 0.80f + 0.06f, bg.g * 0.84f + 0.06f, bg.b * 0.80f + 0.08f, 1.0f};
    return tone;
}

GameObject* MakeField(Transform* parent, int x, int z, Color color) {
    GameObject* go = FieldBody(parent, "RegularField", x, z, color);
    go->tag = "RegularField";
    return go;
}

// The centre is at y = 1, so the collider of size 1 reaches from 0.5 to 1.5 and stands exactly on
// the field's top. The fixed colour gives all blocks one material.
GameObject* MakeBlock(Transform* parent, int x, int z) {
    GameObject* go = GameObject::Create("Block");
    go->transform().SetParent(parent, false);
    go->transform().SetPosition({static_cast<float>(x), 1.0f, static_cast<float>(z)});
    go->SetLayer(kLayerObstacle);
    go->AddComponent<BoxCollider>();
    go->AddComponent<MeshFilter>()->sharedMesh = BlockMesh();
    go->AddComponent<MeshRenderer>(SharedMaterial({0.55f, 0.57f, 0.62f}));
    return go;
}

// Builds the goal as a field body with its control, plus child objects for the trigger volume,
// inlay, sparkles, beam and resting marker. The children are placed relative to the field, whose
// centre is at y = 0. The parts are created first and handed to the trigger afterwards, and the
// control receives the trigger last.
GameObject* MakeFinalField(Transform* parent, const LevelData& level, int x, int z, Color color) {
    GameObject* field = FieldBody(parent, "FinalField", x, z, color);
    field->tag = "FinalField";
    auto* anim = field->AddComponent<Animator>();
    anim->SetRuntimeController("FinalField");
    // The word final is special in C++ only in certain places, so it is a legal variable name
    // here.
    auto* final = field->AddComponent<FinalCubeControl>();
    final->NextLevelName = level.nextLevelName;
    final->_nextLevel = level.nextLevel;
    final->returnToLevelSelect = level.returnToLevelSelect;
    // This source is for the goal's own sound; the looping hum gets a separate one on the glow, so
    // the two can sound together.
    auto* sfx = field->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    final->_as = sfx;
    final->_final = AudioLibrary::Load(sounds::kFinal);

    // The glow: a sinking inlay, sparkles and a beam, woken by a volume above the field.
    GameObject* glow = GameObject::Create("PortalGlow");
    glow->transform().SetParent(&field->transform(), false);
    glow->transform().SetLocalPosition({0, 1.0f, 0});
    glow->SetLayer(kLayerTrigger);
    auto* volume = glow->AddComponent<BoxCollider>();
    // A trigger reports what enters it without blocking, so the character can still move onto the
    // field.
    volume->SetIsTrigger(true);
    // Centred at y = 1, the volume spans 0.5 to 1.5, directly above the field's top. It is 0.05
    // narrower than the cell on each side, so it does not touch the neighbouring cells.
    volume->SetSize({0.9f, 1.0f, 0.9f});
    auto* trigger = glow->AddComponent<FinalCubeEffectTrigger>();

    GameObject* inlay = GameObject::Create("PortalInlay");
    inlay->transform().SetParent(&field->transform(), false);
    inlay->transform().SetLocalPosition({0, 0.47f, 0});
    inlay->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateCylinder(0.36f, 0.08f, 24);
    // A material of its own, because the emission set next would otherwise light up everything
    // sharing that colour.
    std::shared_ptr<Material> inlayMat = std::make_shared<Material>(Color{1.0f, 0.93f, 0.70f});
    inlayMat->emission = {0.35f, 0.30f, 0.18f};
    inlay->AddComponent<MeshRenderer>(inlayMat);

    GameObject* sparkle = GameObject::Create("PortalEffect");
    sparkle->transform().SetParent(&field->transform(), false);
    sparkle->transform().SetLocalPosition({0, 0.55f, 0});
    sparkle->SetLayer(kLayerEffect);
    auto* ps = sparkle->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->startColor = {1.0f, 0.92f, 0.65f, 0.9f};
    ps->startColor2 = {1.0f, 1.0f, 1.0f, 0.8f};
    ps->startSpeed = MinMaxFloat{0.8f};
    ps->startLifetime = MinMaxFloat{1.2f};
    ps->startSize = MinMaxFloat{0.10f};
    ps->rateOverTime = 25.0f;
    // The sparkles and the beam start switched off; the trigger receives both below.
    sparkle->SetActive(false);

    GameObject* beam = GameObject::Create("PortalBeam");
    beam->transform().SetParent(&field->transform(), false);
    beam->transform().SetLocalPosition({0, 0.5f, 0});
    auto* line = beam->AddComponent<LineRenderer>();
    // Points are local, so the beam stays with its field. Both are at the origin, which gives it
    // no length until they are moved.
    line->useWorldSpace = false;
    line->SetPositions({{0, 0, 0}, {0, 0, 0}});
    line->startWidth = line->endWidth = 0.5f;
    // The alpha runs from 0.8 at the start to 0 at the end, so the beam fades out along its
    // length.
    line->startColor = {1.0f, 0.95f, 0.75f, 0.8f};
    line->endColor = {1.0f, 0.95f, 0.75f, 0.0f};
    beam->SetActive(false);

    auto* hum = glow->AddComponent<AudioSource>();
    hum->playOnAwake = false;
    hum->loop = true;
    hum->clip = AudioLibrary::Load(sounds::kPortalHum);
    trigger->Effect = sparkle;
    trigger->line = line;
    trigger->TriggerObject = inlay;
    trigger->_as = hum;
    trigger->_activateSound = AudioLibrary::Load(sounds::kPortalIntro01);
    trigger->_deactivateSound = AudioLibrary::Load(sounds::kWooshOut);
    // At rest the goal still reads as the goal: a warm ring with a few slow motes, shown
    // shortly after the level starts.
    GameObject* marker = GameObject::Create("PortalMarker");
    marker->transform().SetParent(&field->transform(), false);
    marker->transform().SetLocalPosition({0, 0.53f, 0});
    marker->SetLayer(kLayerEffect);
    // Again not from the shared cache, because of the emission.
    std::shared_ptr<Material> ringMat = std::make_shared<Material>(Color{0.96f, 0.58f, 0.30f});
    ringMat->emission = {0.18f, 0.10f, 0.04f};
    // The ring is a child of the marker and the motes are a component on it, so switching the
    // marker shows or hides both.
    MakePiece(&marker->transform(), "Ring", Mesh::CreateTorus(0.34f, 0.035f, 32, 8), ringMat,
              {0, 0, 0});
    auto* motes = marker->AddComponent<ParticleSystem>();
    motes->playOnAwake = true;
    motes->startColor = {0.98f, 0.66f, 0.36f, 0.9f};
    motes->startColor2 = {1.0f, 1.0f, 1.0f, 0.7f};
    motes->startSpeed = MinMaxFloat{0.25f, 0.45f};
    motes->startLifetime = MinMaxFloat{1.2f, 1.8f};
    motes->startSize = MinMaxFloat{0.05f, 0.09f};
    // At 6 a second and a life of 1.2 to 1.8 s, about 7 to 11 motes are alive at once, against
    // some 30 sparkles (25 a second for 1.2 s) in the woken glow.
    motes->rateOverTime = 6.0f;
    marker->SetActive(false);
    trigger->_triggerOnStartEffect = marker;
    trigger->triggerOnStart = true;
    final->Effect = trigger;
    return field;
}

}  // namespace zem::scenes
