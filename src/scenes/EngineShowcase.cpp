/*
 * Assembles a demo scene from generated meshes and primitive shapes. The build list runs
 * BuildEngineShowcase when the scene loads; it resets the global render settings, then calls one
 * helper per part. The helpers pass no objects to each other and fit together only through shared
 * coordinates, mainly the field tops at y = 0.47, half the field height. If that height changes,
 * the trees, the path line and the sparkles' collision surface must move with it.
 */
#include "scenes/EngineShowcase.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "scenes/BuildList.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseUI.h"

namespace zem::scenes {

using namespace showcase;

namespace {

// Shared by the camera background and the fog, so distant objects fade into the sky without an
// edge.
constexpr Color kSky{0.78f, 0.87f, 0.93f};

MeshRenderer* AddModel(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m) {
    go->AddComponent<MeshFilter>(std::move(mesh));
    return go->AddComponent<MeshRenderer>(std::move(m));
}

// Position and scale are local, so they act as world values when there is no parent. Mesh and
// material are shared pointers, which lets many objects use one of each.
GameObject* Model(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                  Vector3 pos, Vector3 scale = Vector3::one(), Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(scale);
    AddModel(go, std::move(mesh), std::move(m));
    return go;
}

void BuildBoard() {
    GameObject* board = GameObject::Create("Board");
    auto fieldMesh = Mesh::CreateRoundedBox({0.94f, 0.94f, 0.94f}, 0.12f, 4);
    auto fieldMat = std::make_shared<Material>(kFieldColor);
    fieldMat->name = "Field";
    int half = kGridSize / 2;
    for (int z = -half; z <= half; ++z)
        for (int x = -half; x <= half; ++x) {
            GameObject* f = Model("Field", fieldMesh, fieldMat,
                                  {static_cast<float>(x), 0.0f, static_cast<float>(z)}, {1, 1, 1},
                                  &board->transform());
            // A soft checker: every other field a touch lighter (its own material copy).
            if ((x + z) % 2 != 0)
                f->GetComponent<MeshRenderer>()->material()->color =
                    Color::Lerp(kFieldColor, Color::white(), 0.12f);
        }
}

void BuildCharacter() {
    GameObject* player = GameObject::Create("Player");
    player->transform().SetPosition(kCharacterPosition);
    auto mat = std::make_shared<Material>(kCharacterColor);
    mat->name = "Character";
    Model("Cube", Mesh::CreateRoundedBox({0.86f, 0.86f, 0.86f}, 0.16f, 4), mat, {0, -0.04f, 0},
          Vector3::one(), &player->transform());
    // Two small dark eyes on the side facing the camera.
    auto eyeMat = std::make_shared<Material>(Color{0.20f, 0.16f, 0.22f});
    // The eye centres at z -0.425 lie just behind the cube's front face at -0.43, so the eyes
    // bulge out of it instead of being hidden inside.
    auto eye = Mesh::Primitive(PrimitiveType::Sphere);
    for (float x : {-0.17f, 0.17f})
        Model("Eye", eye, eyeMat, {x, 0.06f, -0.425f}, {0.11f, 0.13f, 0.05f}, &player->transform());
}

void BuildDecor() {
    // Little trees on two corners and a floating rock: low-poly cones and rounded boxes.
    auto trunk = std::make_shared<Material>(Color{0.62f, 0.48f, 0.40f});
    auto leaves = std::make_shared<Material>(Color{0.44f, 0.70f, 0.52f});
    auto cone = Mesh::CreateCone(0.5f, 1.0f, 7);
    // 0.47 is the top of a field, so the parts of a tree are measured from the ground it stands
    // on.
    for (Vector3 at : {Vector3{-2, 0.47f, 2}, Vector3{2, 0.47f, -2}}) {
        GameObject* tree = GameObject::Create("Tree");
        tree->transform().SetPosition(at);
        Model("Trunk", Mesh::Primitive(PrimitiveType::Cylinder), trunk, {0, 0.15f, 0},
              {0.14f, 0.15f, 0.14f}, &tree->transform());
        Model("Crown", cone, leaves, {0, 0.62f, 0}, {0.62f, 0.7f, 0.62f}, &tree->transform());
        Model("Top", cone, leaves, {0, 0.98f, 0}, {0.44f, 0.5f, 0.44f}, &tree->transform());
    }
    auto rock = std::make_shared<Material>(Color{0.72f, 0.74f, 0.82f});
    Model("Rock", Mesh::CreateRoundedBox({1, 1, 1}, 0.2f, 3), rock, {-2.9f, -0.9f, 3.7f},
          {0.7f, 0.5f, 0.6f});
    Model("Rock", Mesh::CreateRoundedBox({1, 1, 1}, 0.2f, 3), rock, {3.7f, -1.1f, 1.5f},
          {0.6f, 0.45f, 0.6f});
}

void BuildLine() {
    // A path from the character over three fields, like the hub's stage lines.
    GameObject* go = GameObject::Create("PathLine");
    auto* line = go->AddComponent<LineRenderer>();
    // 0.52 is 0.05 above the field tops; any lower than 0.47 and the line would vanish inside the
    // fields.
    line->SetPositions({{0, 0.52f, 0}, {1, 0.52f, 0}, {1, 0.52f, 1}, {2, 0.52f, 1}, {2, 0.52f, 2}});
    line->startWidth = line->endWidth = 0.08f;
    line->startColor = {1.0f, 1.0f, 1.0f, 0.95f};
    line->endColor = {1.0f, 0.95f, 0.70f, 0.85f};
}

void BuildParticles() {
    // Sparkles rising from a field that fall back and bounce off the board's surface.
    GameObject* surface = GameObject::Create("BoardSurface");
    // Only the transform matters here: it serves as the collision plane, level with the field
    // tops. The emitter starts 0.03 above it.
    surface->transform().SetPosition({0, 0.47f, 0});

    GameObject* go = GameObject::Create("Sparkles");
    go->transform().SetPosition({-1, 0.5f, -1});
    go->transform().SetEulerAngles({-90, 0, 0});  // the cone opens along +z: turn it up
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Cone;
    ps->shapeAngle = 18;
    ps->shapeRadius = 0.2f;
    // With lifetimes of 1.4 to 2 seconds, 28 a second keeps between about 39 and 56 sparkles
    // alive; the burst of 20 at time 0 covers the slow start.
    ps->rateOverTime = 28;
    ps->bursts = {ParticleBurst{0.0f, 20}};
    ps->startSpeed = MinMaxFloat{2.0f, 3.2f};
    ps->startLifetime = MinMaxFloat{1.4f, 2.0f};
    ps->startSize = MinMaxFloat{0.10f, 0.18f};
    ps->startColor = {1.0f, 0.90f, 0.50f, 1.0f};
    ps->startColor2 = {1.0f, 0.70f, 0.80f, 1.0f};
    ps->gravityModifier = 0.45f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    // Full alpha for the first 70% of life, then a fade to 0, so sparkles do not vanish abruptly.
    ps->colorOverLifetime.keys = {
        {0.0f, Color::white()}, {0.7f, Color::white()}, {1.0f, Color{1, 1, 1, 0}}};
    ps->sizeOverLifetime.keys = {{0.0f, 0.6f}, {0.2f, 1.0f}, {1.0f, 0.5f}};
    ps->collision.enabled = true;
    ps->collision.planes[0] = &surface->transform();
    ps->collision.bounce = 0.4f;
    ps->collision.dampen = 0.2f;
    // A fixed seed repeats the same pattern on every run.
    ps->randomSeed = 7;
}

void BuildCameraAndLight() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 38;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 100;
    cam->backgroundColor = kSky;
    camGo->transform().SetPosition({0, 11.0f, -9.5f});
    camGo->transform().LookAt({0, -0.2f, 0.9f});
    // A gentle glow and vignette.
    auto* pp = camGo->AddComponent<PostProcessVolume>();
    pp->bloomIntensity = 0.35f;
    pp->bloomThreshold = 0.8f;
    pp->vignetteIntensity = 0.25f;
    pp->vignetteColor = {0.35f, 0.40f, 0.55f};
    pp->colorFilter = Color::white();
    pp->saturation = 1.05f;

    GameObject* lightGo = GameObject::Create("Directional Light");
    lightGo->transform().SetEulerAngles({52, 28, 0});  // from above, front left
    auto* light = lightGo->AddComponent<Light>();
    light->color = {1.0f, 0.97f, 0.92f};
    light->intensity = 0.65f;
    light->shadows = LightShadows::Soft;
    light->shadowStrength = 0.8f;

    RenderSettings::ambientLight = {0.44f, 0.46f, 0.52f};
    RenderSettings::ambientHemisphere = 0.22f;
    RenderSettings::fog = true;
    RenderSettings::fogColor = kSky;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    // Squared exponential fog keeps exp(-(d * density)^2) of an object's colour. The point the
    // camera looks at is about 15.3 units away, so roughly 75% remains there and the rest is sky.
    RenderSettings::fogDensity = 0.035f;
}

}  // namespace

void BuildEngineShowcase() {
    // Must come first: the settings are static and may still hold another scene's values, and
    // BuildCameraAndLight sets ambient light and fog right after.
    RenderSettings::Reset();
    BuildCameraAndLight();
    BuildBoard();
    BuildCharacter();
    BuildDecor();
    BuildLine();
    BuildParticles();
    BuildShowcasePanel();
}

// Writes one map entry under a fixed name, so a second call just stores the same function again.
void RegisterEngineShowcase() {
    SetSceneBuilder("EngineShowcase", BuildEngineShowcase);
}

}  // namespace zem::scenes
