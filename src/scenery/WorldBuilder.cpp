/*
 * Dresses a level under one root object: surface, light, fog, sky, particles, birds, pillars and a
 * bridge. The constructor turns the settings into directions relative to the camera and into size
 * units, and the placement builds on these, so the scenery suits the board's size and the viewing
 * side. Piece makes the drawn objects with common defaults, which callers then adjust, for example
 * by giving them colliders or another material. Random placement comes from a single dice stream,
 * so the order of calls and draws is part of a level's look: one extra draw shifts all that
 * follow.
 */
#include "scenery/WorldBuilder.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundNames.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "scenery/BGGenerator.h"
#include "scenery/BridgeLandingController.h"
#include "scenery/PillarWaterControl.h"
#include "scenery/SceneLights.h"
#include "scenery/Zem2_BirdController.h"

namespace zem::scenery {

namespace {
// The layer no ray of the game sees (effects and decoration).
constexpr int kLayerEffect = 12;
// The surface below the board that falling pieces land on.
constexpr float kSurfaceY = -3.0f;
}  // namespace

WorldBuilder::WorldBuilder(World world, Transform* root, const DressingSettings& s)
    : world_(world), root_(root), s_(s), dice_(s.seed * 7919u + static_cast<uint32_t>(world)) {
    // A level unit vector: at viewYaw 0 it is +x, and the right-hand direction below comes out as
    // +z.
    toCamera_ = Quaternion::Euler(0, s.viewYaw + 90.0f, 0) * Vector3::forward();
    right_ = Vector3::Cross(Vector3::up(), -toCamera_).normalized();
    R_ = std::max(2.0f, s.radius);
    // A radius of 4 gives a unit of 1, and small boards stop at 2.5 / 4 = 0.625. H_ follows it
    // only up to 1, so at radius 8 widths double while heights measured in H_ do not grow.
    U_ = std::max(2.5f, R_) / 4.0f;
    H_ = std::min(1.0f, U_);
}

// Angle 0 lies behind the board as the camera sees it, 90 to its right and 180 on the camera's
// side. The distance counts from the board's centre, while y is an absolute height.
Vector3 WorldBuilder::Around(float angle, float distance, float y) const {
    const float a = angle * Mathf::Deg2Rad;
    const Vector3 d = -toCamera_ * std::cos(a) + right_ * std::sin(a);
    return Vector3{s_.centre.x, y, s_.centre.z} + d * distance;
}

// Folds any angle into 0..180, so left and right count alike: -120 becomes 120 and is near, 270
// becomes 90 and is not.
bool WorldBuilder::NearSide(float angle) {
    float a = std::fmod(std::fabs(angle), 360.0f);
    if (a > 180) a = 360 - a;
    return a > 105;
}

// The narrower range ends before the 105 degrees at which NearSide begins, so only `anywhere` can
// put something on the camera's side.
float WorldBuilder::SomeAngle(bool anywhere) {
    return anywhere ? dice_.Range(-180, 180) : dice_.Range(-100, 100);
}

GameObject* WorldBuilder::Piece(const char* name, std::shared_ptr<Mesh> mesh,
                                std::shared_ptr<Material> mat, Vector3 pos, Quaternion rot,
                                Vector3 scale, Transform* parent) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kLayerEffect);
    go->transform().SetParent(parent ? parent : root_, false);
    // Position and rotation are world values, but the scale is local and multiplies with the
    // parent's. Callers that need a place relative to the parent set it again afterwards.
    go->transform().SetPosition(pos);
    go->transform().SetRotation(rot);
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go->AddComponent<MeshRenderer>(std::move(mat));
    // Decoration neither casts nor takes shadows: the shadow map stays on the board.
    r->castShadows = false;
    r->receiveShadows = false;
    return go;
}

void WorldBuilder::Surface(const SurfaceLook& look) {
    // Reaches 120 units past the board's radius on each side.
    const float size = R_ * 2 + 240;
    const Vector3 at{s_.centre.x, kSurfaceY, s_.centre.z};
    // The plain plane hands its shape to the generator, which makes the mottled copy.
    GameObject* go = Piece("Surface", Mesh::CreatePlane({size, size}, s_.performance ? 36 : 56),
                           UnlitMaterial(), at);
    surface_ = &go->transform();
    auto* bg = go->AddComponent<BGGenerator>();
    bg->meshFilter = go->GetComponent<MeshFilter>();
    bg->vertColors = look.mottle;
    auto* waves = go->AddComponent<WaterWaves>();
    waves->source = bg;
    waves->waves = look.waves;
    // A look without waves keeps the surface still.
    waves->animate = !look.waves.empty();
    waves->updateInterval = s_.performance ? 0.05f : 0.0f;
    waves->crest = look.crest;
    waves->shading = look.shading;
    waves->centre = s_.centre;
    waves->reach = R_ + 25 * U_;
    waves->nearColor = look.nearColor;
    waves->farColor = look.farColor;
    const Vector3 sun = Quaternion::Euler(0, -35, 0) * Vector3::forward();
    // Keeps only the level part, reversed: about 0.57 in x and -0.82 in z.
    waves->sunDirection = {-sun.x, -sun.z};
    if (s_.surfaceCollider) {
        // A level that needs water gets the water tag even where the look is sand; the tag is all
        // that changes here, not the drawing.
        const bool water = look.water || s_.needsWater;
        go->tag = water ? "WaterSurface" : "DesertSurface";
        // Takes the surface off the effect layer that Piece assigned, since this one has to be
        // found by the game.
        go->SetLayer(0);
        auto* c = go->AddComponent<BoxCollider>();
        // The box is 0.1 thick and centred 0.05 down, so its top lies level with the drawn plane.
        c->SetCenter({0, -0.05f, 0});
        c->SetSize({R_ * 2 + 60, 0.1f, R_ * 2 + 60});
    }
}

void WorldBuilder::Air(const AirLook& look) {
    if (s_.makeLight) {
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetParent(root_, false);
        sun->transform().SetRotation(Quaternion::Euler(look.sunEuler));
        auto* light = sun->AddComponent<Light>();
        light->color = look.sunColor;
        light->intensity = look.sunIntensity;
        light->shadows = s_.performance ? LightShadows::None : LightShadows::Soft;
        light->shadowStrength = look.shadowStrength;
        // LightInitControl sets its own rotation and intensity when it starts, so sunEuler and
        // sunIntensity from the look last only in the other branch.
        if (look.standardLight) {
            sun->AddComponent<LightInitControl>()->ambientColor = look.ambient;
        } else {
            sun->AddComponent<AmbientLightController>()->ambientColor = look.ambient;
        }
    }
    GameObject* air = GameObject::Create("Atmosphere");
    air->transform().SetParent(root_, false);
    auto* fog = air->AddComponent<WorldAtmosphere>();
    fog->fogColor = look.fog;
    fog->focus = s_.centre;
    fog->radius = R_ + 4;
    fog->depth = look.fogDepth;
    air->AddComponent<DressingQuality>()->performance = s_.performance;

    // The sky: a vertical gradient from the horizon up, standing and facing the camera (-z).
    auto flat = ColouredPlane({1, 1}, 6, [&](float, float v) {
        // The power below 1 brings the top colour in early: halfway up, the mix is already at
        // 0.57.
        return Color::Lerp(look.skyHorizon, look.skyTop, std::pow(v, 0.8f));
    });
    auto standing = std::make_shared<Mesh>();
    // Bakes the turn into the vertices: the plane's z, along which the gradient runs, becomes
    // height, and the object itself needs no rotation.
    Append(*standing, *flat, Matrix4x4::Rotate(Quaternion::Euler(-90, 0, 0)));
    auto mat = std::make_shared<Material>(Color::white());
    mat->name = "Sky";
    mat->lit = false;
    // Fog would tint the backdrop and hide its gradient.
    mat->fog = false;
    Piece("SkyBackdrop", standing, mat, s_.centre)->AddComponent<SkyBackdrop>();
}

ParticleSystem* WorldBuilder::Particles(const char* name, Vector3 pos, const ParticleLook& look,
                                        Transform* parent) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kLayerEffect);
    go->transform().SetParent(parent ? parent : root_, false);
    go->transform().SetPosition(pos);
    // The up vector must not run along the viewing direction, so a nearly vertical one takes the
    // forward axis instead.
    go->transform().SetRotation(Quaternion::LookRotation(
        look.direction.normalized(),
        std::fabs(look.direction.normalized().y) > 0.9f ? Vector3::forward() : Vector3::up()));
    auto* ps = go->AddComponent<ParticleSystem>();
    const float thin = s_.performance ? 0.35f : 1.0f;
    ps->rateOverTime = look.rate * thin;
    // The cast cuts off the fraction and the floor keeps a few particles: in performance mode a
    // maximum of 10 becomes 3.5, then 3, then 4.
    ps->maxParticles = std::max(4, static_cast<int>(look.max * thin));
    ps->startLifetime = look.lifetime;
    ps->startSpeed = look.speed;
    ps->startSize = look.size;
    ps->startColor = look.color;
    ps->startColor2 = look.color2;
    ps->shape = ParticleShape::Box;
    ps->shapeBoxSize = look.box;
    ps->gravityModifier = look.gravity;
    ps->simulationSpace = ParticleSimulationSpace::World;
    // One draw per system gives each its own pattern, repeatable for the level; adding 1 keeps the
    // seed above 0.
    ps->randomSeed = 1 + static_cast<uint32_t>(dice_.Next() * 1e6f);
    if (look.fade.keys.empty()) {
        // Without a fade of its own, a particle fades in over the first fifth of its life and out
        // over the last quarter, so none pops in or out.
        ps->colorOverLifetime.keys = {
            {0, {1, 1, 1, 0}}, {0.2f, {1, 1, 1, 1}}, {0.75f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    } else {
        ps->colorOverLifetime = look.fade;
    }
    if (look.additive) {
        // Works on a clone, so the default particle material stays as it is; all additive systems
        // share this one.
        static auto glow = [] {
            auto m = Material::DefaultParticle()->Clone();
            m->name = "SceneryGlowParticle";
            m->renderMode = RenderMode::Additive;
            return m;
        }();
        ps->sharedMaterial = glow;
    }
    ps->castShadows = ps->receiveShadows = false;
    // Already under way when the scene shows.
    ps->Simulate(look.lifetime.max);
    return ps;
}

void WorldBuilder::Birds(int count, Color body, Color wing) {
    // The two meshes are built once and shared by all birds of this call.
    auto bodyMesh = BirdBody(body);
    auto wingMesh = BirdWing(wing);
    for (int i = 0; i < count; ++i) {
        // Each bird crosses the far side on a pass of its own, turned a little.
        GameObject* anchor = GameObject::Create("BirdPath");
        anchor->transform().SetParent(root_, false);
        anchor->transform().SetPosition(
            Around(dice_.Range(-25, 25), Ring(5, 12), dice_.Range(0.5f, 2.5f)));
        // The anchor looks away from the camera, so its x axis runs across the view, and a flight
        // along x passes from side to side.
        anchor->transform().SetRotation(Quaternion::LookRotation(-toCamera_) *
                                        Quaternion::Euler(0, dice_.Range(-15, 15), 0));
        anchor->transform().SetLocalScale(Vector3::one() * U_);  // the pass and the bird
        GameObject* bird = Piece("Bird", bodyMesh, LitMaterial(), {}, Quaternion::identity(),
                                 Vector3::one() * 0.7f, &anchor->transform());
        // Relative to the anchor, and so multiplied by its scale: 40 units to the left and 6
        // towards the camera.
        bird->transform().SetLocalPosition({-40, 0, -6});
        auto* flight = bird->AddComponent<Animator>();
        flight->SetRuntimeController("Bird");
        auto* control = bird->AddComponent<Zem2_BirdController>();
        control->anim = flight;
        control->animationResetTime = {15, 24};
        auto* as = bird->AddComponent<AudioSource>();
        as->playOnAwake = false;
        as->volume = 0.35f;
        as->outputAudioMixerGroup = AudioMixer::Default()->FindGroup("Atmo");
        control->_as = as;
        for (auto name : sounds::kBirdChirps)
            control->_soundClips.push_back(AudioLibrary::Load(name));

        // The wings hang on an object with its own animator, so they beat independently of the
        // flight, and the varied speed keeps several birds out of step.
        GameObject* wings = GameObject::Create("Wings");
        wings->SetLayer(kLayerEffect);
        wings->transform().SetParent(&bird->transform(), false);
        auto* beat = wings->AddComponent<Animator>();
        beat->SetRuntimeController("BirdWings");
        beat->speed = dice_.Range(0.85f, 1.15f);
        wings->AddComponent<Zem2_BirdAudioController>()->_birdController = control;
        for (const char* side : {"WingL", "WingR"}) {
            GameObject* w = Piece(side, wingMesh, LitMaterial(), {}, Quaternion::identity(),
                                  Vector3::one(), &wings->transform());
            // Reads the fifth letter of the name, so the two names must keep L or R in that place.
            w->transform().SetLocalPosition({side[4] == 'L' ? 0.12f : -0.12f, 0.05f, 0});
        }
    }
}

namespace {
// Sea-worn grey stone with a mossy top: darker and cooler than the island's pale fields, so
// the pillars stand back behind the board instead of reading as more of it.
const Color kPillarStone{0.56f, 0.53f, 0.50f}, kPillarTop{0.64f, 0.66f, 0.52f};
}  // namespace

void WorldBuilder::Pillars(int count) {
    const Color stone = kPillarStone, top = kPillarTop;
    for (int i = 0; i < count; ++i) {
        // Pillars 0, 3, 6 and so on may stand on any side; the others stay behind or beside the
        // board.
        float angle = SomeAngle(i % 3 == 0);
        const float dist = Ring(4, 12);
        // Tall ones behind the board (below its top while near it); on the camera's side only
        // stumps.
        const float height = KeepLow(angle)       ? dice_.Range(0.4f, 1.0f)
                             : dist < R_ + 5 * U_ ? dice_.Range(1.2f, 2.6f)
                                                  : dice_.Range(2.0f, 3.0f + U_);
        const float radius = dice_.Range(0.35f, 0.7f) * U_;
        // The foot starts 0.3 below the surface, which hides its edge and leaves that much less of
        // the height in view.
        GameObject* p = Piece("Pillar", Pillar(radius, height, stone, top), LitMaterial(),
                              Around(angle, dist, kSurfaceY - 0.3f),
                              Quaternion::Euler(0, dice_.Range(0, 360), 0));
        // The water spout on its top edge: the emitter's forward axis points up, so turning it
        // about that axis sends the spout round to another side.
        GameObject* emitter = GameObject::Create("Emitter");
        emitter->transform().SetParent(&p->transform(), false);
        emitter->transform().SetLocalPosition({0, height + 0.2f, 0});
        emitter->transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
        p->AddComponent<PillarWaterControl>()->emitter = &emitter->transform();
        ParticleLook drip;
        // At 9 a second, living at most 1.4 s, about 13 drops are in the air, well under the
        // maximum of 40.
        drip.rate = 9;
        drip.lifetime = {1.0f, 1.4f};
        drip.speed = {0.6f, 1.1f};
        drip.size = {0.07f * U_, 0.14f * U_};
        drip.color = {0.85f, 0.95f, 1.0f, 0.9f};
        drip.color2 = {1, 1, 1, 0.9f};
        drip.box = {0.4f, 0.1f, 0.1f};
        drip.gravity = 0.45f;
        drip.max = 40;
        ParticleSystem* ps = Particles("Spout", {}, drip, &emitter->transform());
        // Particles placed the system in world space, so its place on the emitter is set here. At
        // 0.9 of the radius off the turning axis, it moves round near the rim as the emitter
        // turns.
        ps->transform().SetLocalPosition({radius * 0.9f, 0, 0});
        ps->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));  // outwards along x
        ps->simulationSpace = ParticleSimulationSpace::World;
    }
}

void WorldBuilder::Bridge() {
    // Two pillars behind the board and a plank that drops onto them when the level starts; a
    // second after it lands it stays where it is and the builders' ramp is taken away.
    const Color stone = kPillarStone, top = kPillarTop;
    const Vector3 mid = Around(dice_.Range(-35, 35), Ring(6, 7), kSurfaceY);
    // At a unit of 1 the pillars are 2.2 high, 0.45 in radius and stand 1.5 to either side of the
    // middle.
    const float h = 2.2f * H_, span = 1.5f * U_, r = 0.45f * U_;
    for (float side : {-1.0f, 1.0f}) {
        GameObject* p = Piece("BridgePillar", Pillar(r, h, stone, top), LitMaterial(),
                              mid + right_ * (side * span));
        auto* c = p->AddComponent<BoxCollider>();
        // The box reaches 0.15 above the pillar's height, close to the top of the rounded cap at
        // that radius (0.16), so the plank comes to rest about where the stone ends.
        c->SetCenter({0, h, 0});
        c->SetSize({r * 2, 0.3f, r * 2});
    }
    // Turns the long z axis of the ramp and the plank along the line from pillar to pillar.
    const Quaternion along = Quaternion::LookRotation(right_);
    GameObject* ramp =
        Piece("Ramp", Mesh::CreateRoundedBox({0.35f * U_, 0.06f, 1.6f * U_}, 0.03f, 2),
              LitMaterial(), mid + right_ * (span + r + 0.5f * U_) + Vector3{0, h * 0.5f, 0},
              along * Quaternion::Euler(-50, 0, 0));
    // Replaces the shared white material Piece was given; changing that one's colour instead would
    // recolour the other scenery using it.
    ramp->GetComponent<MeshRenderer>()->sharedMaterial = [] {
        static auto wood = std::make_shared<Material>(Color{0.62f, 0.46f, 0.32f});
        return wood;
    }();
    // Ends 0.8 of a pillar radius beyond each pillar's centre: at a unit of 1 it is 3.72 long and
    // still rests within both boxes.
    const Vector3 deck{0.6f * U_, 0.12f, span * 2 + r * 1.6f};
    // Starts with its centre 2.5 above the pillars' height and falls from there by its rigidbody.
    GameObject* plank = Piece("Bridge", Mesh::CreateRoundedBox(deck, 0.04f, 2), LitMaterial(),
                              mid + Vector3{0, h + 2.5f, 0}, along);
    plank->GetComponent<MeshRenderer>()->sharedMaterial =
        ramp->GetComponent<MeshRenderer>()->sharedMaterial;
    plank->AddComponent<BoxCollider>()->SetSize(deck);
    auto* body = plank->AddComponent<Rigidbody>();
    auto* landing = plank->AddComponent<BridgeLandingController>();
    // The plank's own body serves as the parent body, so both freeze steps of the controller act
    // on the same one.
    landing->parentBody = body;
    landing->Ramp = ramp;
    // Touching the ramp must not count as the landing, or the countdown would start while the
    // plank is still falling.
    landing->ignoreList = {ramp};
}

}  // namespace zem::scenery
