#include "IntroScene.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "IntroDirector.h"
#include "IntroModels.h"
#include "IntroTimeline.h"
#include "IntroVideo.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"

namespace zem::intro {

namespace {

using namespace palette;

constexpr int kSkyLayer = 30;     // drawn by the sky camera only
constexpr int kEffectLayer = 29;  // blended glows, drawn over the sky
// Towards the sun: high on the left, behind the camera, so the cube's shadow falls across the
// board beside it.
const Vector3 kToSun = Vector3{-0.66f, 0.64f, -0.38f}.normalized();

// The title in blocks, five rows per letter, top row first.
using Letter = std::array<const char*, 5>;
constexpr Letter kLetterZ = {"#####", "...#.", "..#..", ".#...", "#####"};
constexpr Letter kLetterE = {"#####", "#....", "####.", "#....", "#####"};
constexpr Letter kLetterM = {"#...#", "##.##", "#.#.#", "#...#", "#...#"};

ParticleSystem* MakeParticles(const std::string& name, uint32_t seed) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kEffectLayer);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->rateOverTime = 0.0f;
    ps->randomSeed = seed;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->castShadows = false;
    ps->receiveShadows = false;
    return ps;
}

std::shared_ptr<Material> Glowing(Color c, RenderMode mode) {
    auto m = std::make_shared<Material>(c);
    m->renderMode = mode;
    m->lit = false;
    return m;
}

void BuildWorld(IntroDirector* d, Rng& rng) {
    // The board.
    for (size_t k = 0; k < kPath.size(); ++k) {
        const bool last = k + 1 == kPath.size();
        if (last) d->finalGlow = std::make_shared<Material>(Color::white());  // pulses
        GameObject* f = MakeField("Field " + std::to_string(k), last ? kFinalTop : kGrass, rng,
                                  last ? d->finalGlow : nullptr);
        f->SetActive(false);
        d->fields.push_back(f);
    }

    // Islands drifting beside and behind the board, never between it and the camera, and big
    // ones far off in the haze.
    const Vector3 centre{1.0f, 0.0f, 2.0f};
    std::vector<std::pair<Vector3, float>> taken;  // centre and radius, in the ground plane
    for (const Cell& c : kPath) taken.push_back({CellPosition(c), 0.75f});
    for (int i = 0; i < 19; ++i) {
        const bool far = i >= 8;
        Vector3 home;
        float scale = 1.0f;
        for (int attempt = 0; attempt < 200; ++attempt) {
            scale = far ? rng.Range(2.4f, 4.2f) : rng.Range(0.6f, 1.35f);
            if (far) {
                home = {rng.Range(-18.0f, 20.0f), rng.Range(-10.0f, -3.0f),
                        rng.Range(10.0f, 32.0f)};
            } else {
                // Angles measured from +z: the camera works from the -z side, about 120 degrees
                // around it are kept clear, and so is the sky behind the final field. They float
                // a little lower than the board.
                const float side = rng.Value() < 0.5f ? -1.0f : 1.0f;
                const float a = side * rng.Range(35.0f, 115.0f) * Mathf::Deg2Rad;
                const float r = rng.Range(3.6f, 7.0f);
                home = centre + Vector3{r * std::sin(a), rng.Range(-3.4f, -0.4f), r * std::cos(a)};
            }
            bool clear = true;
            for (const auto& [p, r] : taken) {
                const Vector3 gap{home.x - p.x, 0.0f, home.z - p.z};
                if (gap.magnitude() < r + 0.55f * scale + 0.8f) clear = false;
            }
            if (clear) break;
        }
        taken.push_back({home, 0.55f * scale});
        GameObject* go = MakeDecorIsland("Island " + std::to_string(i), rng);
        go->SetActive(false);
        const float appear = far ? rng.Range(0.0f, 1.5f) : rng.Range(0.6f, 4.0f);
        const float bobRate = rng.Range(0.10f, 0.22f), bobPhase = rng.Range(0.0f, 1.0f);
        const float yaw = rng.Range(0.0f, 360.0f), spin = rng.Range(-8.0f, 8.0f);
        d->decor.push_back({.go = go,
                            .home = home,
                            .scale = scale,
                            .appear = appear,
                            .bobRate = bobRate,
                            .bobPhase = bobPhase,
                            .yaw = yaw,
                            .spin = spin,
                            .drift = 0.0f});
    }

    // A sea of clouds below, drifting slowly past.
    for (int i = 0; i < 16; ++i) {
        const Vector3 home{rng.Range(-20.0f, 18.0f), rng.Range(-14.0f, -8.5f),
                           rng.Range(-10.0f, 34.0f)};
        GameObject* go = MakeCloud("Cloud " + std::to_string(i), rng);
        const float scale = rng.Range(1.6f, 3.4f);
        const float bobRate = rng.Range(0.03f, 0.06f), bobPhase = rng.Range(0.0f, 1.0f);
        // Long side across the view: seen end on from above, a cloud would stand up like a tower.
        const float yaw = rng.Range(-20.0f, 20.0f), spin = rng.Range(-0.5f, 0.5f);
        d->clouds.push_back({.go = go,
                             .home = home,
                             .scale = scale,
                             .appear = -10.0f,  // there from the start
                             .bobRate = bobRate,
                             .bobPhase = bobPhase,
                             .yaw = yaw,
                             .spin = spin,
                             .drift = rng.Range(0.12f, 0.22f)});
    }
}

void BuildEffects(IntroDirector* d) {
    // The ring and the beam over the final field.
    d->ringGlow = Glowing(kGlow, RenderMode::Additive);
    GameObject* ring =
        MakeMeshObject("Final Ring", Mesh::CreateTorus(0.4f, 0.05f, 48, 8), d->ringGlow);
    ring->GetComponent<MeshRenderer>()->castShadows = false;
    ring->SetLayer(kEffectLayer);
    ring->SetActive(false);
    d->ring = ring;

    d->beamGlow = Glowing(kGlow, RenderMode::Additive);
    d->beamGlow->doubleSided = true;
    GameObject* beam = MakeMeshObject("Final Beam", MakeShaft(0.3f, 3.2f, 24), d->beamGlow);
    beam->GetComponent<MeshRenderer>()->castShadows = false;
    beam->SetLayer(kEffectLayer);
    beam->SetActive(false);
    d->beam = beam;

    // Dust where the cube touches down.
    ParticleSystem* dust = MakeParticles("Dust", 0x51A7u);
    dust->transform().SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    dust->shape = ParticleShape::Circle;
    dust->shapeRadius = 0.42f;
    dust->startLifetime = {0.6f, 1.0f};
    dust->startSpeed = {0.5f, 1.3f};
    dust->startSize = {0.10f, 0.22f};
    dust->drag = 2.5f;
    dust->gravityModifier = -0.01f;
    dust->startColor = {1.0f, 0.98f, 0.94f, 0.8f};
    dust->startColor2 = {0.96f, 0.90f, 0.84f, 0.8f};
    dust->colorOverLifetime.keys = {{0.0f, Color::white()}, {1.0f, {1, 1, 1, 0}}};
    dust->sizeOverLifetime.keys = {{0.0f, 0.6f}, {1.0f, 1.4f}};
    d->dust = dust;

    // Sparkles rising from the final field when the cube arrives.
    ParticleSystem* sparkles = MakeParticles("Sparkles", 0x5CA7u);
    sparkles->transform().SetPosition(CellPosition(kPath.back()) + Vector3{0.0f, 0.1f, 0.0f});
    sparkles->transform().SetRotation(Quaternion::LookRotation(Vector3::up(), Vector3::forward()));
    sparkles->shape = ParticleShape::Cone;
    sparkles->shapeAngle = 30.0f;
    sparkles->shapeRadius = 0.4f;
    sparkles->startLifetime = {1.2f, 2.2f};
    sparkles->startSpeed = {1.2f, 3.2f};
    sparkles->startSize = {0.06f, 0.15f};
    sparkles->drag = 1.2f;
    sparkles->gravityModifier = -0.02f;
    sparkles->startColor = {0.55f, 1.0f, 0.92f, 1.0f};
    sparkles->startColor2 = {1.0f, 0.92f, 0.60f, 1.0f};
    sparkles->colorOverLifetime.keys = {
        {0.0f, Color::white()}, {0.7f, Color::white()}, {1.0f, {1, 1, 1, 0}}};
    sparkles->sharedMaterial = Glowing(Color::white(), RenderMode::Additive);
    d->sparkles = sparkles;

    // Motes of light drifting up through the whole scene.
    ParticleSystem* motes = MakeParticles("Motes", 0x307Eu);
    motes->transform().SetPosition({1.0f, -2.5f, 3.0f});
    motes->transform().SetRotation(Quaternion::LookRotation(Vector3::up(), Vector3::forward()));
    motes->shape = ParticleShape::Box;
    motes->shapeBoxSize = {12.0f, 12.0f, 3.0f};
    motes->looping = true;
    motes->playOnAwake = true;
    motes->rateOverTime = 9.0f;
    motes->startLifetime = {5.0f, 7.0f};
    motes->startSpeed = {0.15f, 0.4f};
    motes->startSize = {0.05f, 0.10f};
    motes->startColor = {1.0f, 0.95f, 0.80f, 0.8f};
    motes->colorOverLifetime.keys = {
        {0.0f, {1, 1, 1, 0}}, {0.3f, Color::white()}, {0.7f, Color::white()}, {1.0f, {1, 1, 1, 0}}};
    motes->sharedMaterial = Glowing(Color::white(), RenderMode::Additive);
    motes->maxParticles = 200;
}

void BuildTitle(IntroDirector* d, Transform* cameraTransform) {
    // Hangs in front of the camera, built block by block from the left.
    GameObject* titleRoot = GameObject::Create("Title");
    titleRoot->transform().SetParent(cameraTransform, false);
    titleRoot->SetActive(false);
    d->title = titleRoot;
    auto material = std::make_shared<Material>(kTitle);
    material->emission = {0.16f, 0.08f, 0.04f, 1.0f};
    auto block = Mesh::CreateRoundedBox(Vector3::one(), 0.2f, 2);
    const std::array<const Letter*, 3> letters = {&kLetterZ, &kLetterE, &kLetterM};
    constexpr float kPitch = 0.18f;
    constexpr float kLetterGap = 0.3f;
    const float width = 3 * 5 * kPitch + 2 * kLetterGap - kPitch;
    for (size_t l = 0; l < letters.size(); ++l)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 5; ++col) {
                if ((*letters[l])[row][col] != '#') continue;
                GameObject* v =
                    MakeMeshObject("Title Block", block, material, &titleRoot->transform());
                const Vector3 home{-width * 0.5f + (l * 5 + col) * kPitch + l * kLetterGap,
                                   (2 - row) * kPitch, 0.0f};
                v->GetComponent<MeshRenderer>()->castShadows = false;
                v->SetActive(false);
                const float delay = kTitleStart + (l * 5 + col) * 0.05f + row * 0.03f;
                d->voxels.push_back({v, home, delay});
            }
}

}  // namespace

void BuildIntroScene() {
    const Color fog = SkyColor({0.0f, -0.35f, 1.0f}, kToSun);
    RenderSettings::Reset();
    RenderSettings::ambientLight = {0.58f, 0.57f, 0.72f, 1.0f};
    RenderSettings::ambientHemisphere = 0.3f;
    RenderSettings::fog = true;
    RenderSettings::fogColor = fog;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.024f;
    RenderSettings::shadowDistance = 30.0f;

    Engine::Batch batch;  // every field set before anything wakes
    GameObject* directorObject = GameObject::Create("Intro Director");
    auto* d = directorObject->AddComponent<IntroDirector>();

    auto* post = directorObject->AddComponent<PostProcessVolume>();
    post->bloomIntensity = 0.55f;
    post->bloomThreshold = 0.82f;
    post->vignetteIntensity = 0.28f;
    post->vignetteColor = {0.20f, 0.16f, 0.32f, 1.0f};
    post->colorFilter = {1.0f, 0.98f, 0.95f, 1.0f};
    post->saturation = 1.08f;

    // Three cameras looking the same way share one depth buffer: the world first, then the sky
    // only where nothing was drawn (so the software renderer shades each background pixel once),
    // then the glows and the fade on top of both.
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 44.0f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 150.0f;
    cam->backgroundColor = fog;
    cam->cullingMask = ~((1u << kSkyLayer) | (1u << kEffectLayer));
    d->camera = cam;

    auto addCamera = [&](const char* name, float depth, float farClip, int layer) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&camObject->transform(), false);
        auto* c = go->AddComponent<Camera>();
        c->fieldOfView = cam->fieldOfView;
        c->nearClipPlane = cam->nearClipPlane;
        c->farClipPlane = farClip;
        c->depth = depth;
        c->clearFlags = CameraClearFlags::Nothing;
        c->cullingMask = 1u << layer;
    };
    // The dome is 5 units away, so with the far plane just behind it its depth is almost 1:
    // it loses against everything the world camera drew and covers only the cleared pixels.
    addCamera("Sky Camera", 1.0f, 5.05f, kSkyLayer);
    addCamera("Effects Camera", 2.0f, cam->farClipPlane, kEffectLayer);
    GameObject* sky = MakeSkyDome(5.0f, kToSun);
    sky->SetLayer(kSkyLayer);
    d->sky = sky;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Quaternion::LookRotation(kToSun * -1.0f));
    auto* light = sun->AddComponent<Light>();
    light->color = kSun;
    light->intensity = 0.95f;
    light->shadows = LightShadows::Soft;
    light->shadowStrength = 0.65f;

    Rng rng(kSeed);
    BuildWorld(d, rng);

    GameObject* cube =
        MakeMeshObject("Cube", Mesh::CreateRoundedBox(Vector3::one() * kCube, 0.12f, 3),
                       std::make_shared<Material>(kCharacter));
    cube->GetComponent<MeshRenderer>()->sharedMaterial->emission = {0.12f, 0.05f, 0.02f, 1.0f};
    cube->SetActive(false);
    d->cube = cube;

    BuildEffects(d);
    BuildTitle(d, &camObject->transform());

    // Fades from and to black: a quad just in front of the lens, over everything.
    d->fade = Glowing(Color::black(), RenderMode::Transparent);
    GameObject* fade = MakeMeshObject("Fade", Mesh::Primitive(PrimitiveType::Quad), d->fade,
                                      &camObject->transform());
    fade->transform().SetLocalPosition({0.0f, 0.0f, 0.2f});
    fade->SetLayer(kEffectLayer);
    auto* fadeRenderer = fade->GetComponent<MeshRenderer>();
    fadeRenderer->castShadows = false;
    fadeRenderer->receiveShadows = false;
    fadeRenderer->sortingOrder = 1000;
}

}  // namespace zem::intro
