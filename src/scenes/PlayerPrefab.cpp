// The character: container, player object, base model, move models, sounds and effects.
#include "audio/SoundNames.h"
#include "board/PlayerAnimationController.h"
#include "board/TouchControl.h"
#include "engine/anim/AnimationEvents.h"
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
#include "level/Layers.h"
#include "scenes/LevelPrefabs.h"

namespace zem::scenes {

namespace {

// Builds the player as a tree of objects: a container placed in the level, the player object
// beneath it, and beneath that one model per kind of move plus effects and sounds. MakePlayer
// creates the parts first and then stores pointers to them in PlayerAnimationController and
// TouchControl, so a part has to exist before the line that hands it over. Model and Particles
// give parts a common starting setup, which MakePlayer then overrides where a part differs.
// IdleRelay carries the end of an idle animation from the idle model back up to the controller on
// the player.
constexpr Color kCharacterColor{0.98f, 0.62f, 0.36f};

// Idle animations end on the idle model; this hands the end to the character.
class IdleRelay : public Component {
    ZEM_COMPONENT(IdleRelay)
  public:
    // Looks exactly one level up, so the idle model must stay a direct child of the object holding
    // PlayerAnimationController. Without a parent or without that component the event is dropped
    // quietly.
    void FinishIdle() {
        if (Transform* p = transform().parent())
            if (auto* pac = p->gameObject()->GetComponent<PlayerAnimationController>())
                pac->FinishIdle();
    }
};
// The lambda runs while this file's globals are initialised, so the event name is known before any
// player is built. The bool only gives the call a place to run.
const bool kRelayRegistered = [] {
    AnimationEvents::Register<IdleRelay>("FinishIdle", &IdleRelay::FinishIdle);
    return true;
}();

// The size goes into the mesh and not into the transform, so children can be placed in plain
// units: a 0.8 cube has its faces at 0.4 from the centre. Passing false to SetParent keeps the
// local pose, which puts the model at its parent's origin. Each call makes its own Material, so
// changing one model's colour leaves the others alone.
GameObject* Model(Transform* parent, const char* name, Color color, Vector3 scale, float radius) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kLayerPlayer);
    go->transform().SetParent(parent, false);
    auto* mf = go->AddComponent<MeshFilter>();
    mf->sharedMesh = Mesh::CreateRoundedBox(scale, radius, 3);
    go->AddComponent<MeshRenderer>(std::make_shared<Material>(color));
    return go;
}

// Gives an effect that stays quiet until it is played and does not loop. Both start colours are
// equal here, so there is no colour spread unless the caller sets startColor2 afterwards.
ParticleSystem* Particles(Transform* parent, const char* name, Color color) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(kLayerEffect);
    go->transform().SetParent(parent, false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->startColor = color;
    ps->startColor2 = color;
    return ps;
}

std::shared_ptr<AudioClip> Clip(std::string_view name) {
    return AudioLibrary::Load(name);
}

}  // namespace

// Returns the player object, not the container; the container is its parent. The position and the
// starting rotation are set on the container, while the player keeps a neutral local pose under
// it.
GameObject* MakePlayer(Transform* levelRoot, Vector3 containerPos, bool instantSpawn) {
    GameObject* box = GameObject::Create("PlayerContainer");
    box->tag = "PlayerContainer";
    box->SetLayer(kLayerPlayer);
    box->transform().SetParent(levelRoot, false);
    // This is a world position, set after parenting, so containerPos holds wherever levelRoot
    // stands.
    box->transform().SetPosition(containerPos);
    // Facing +z at the start (the container's local -x points along a step).
    box->transform().SetRotation(Quaternion::Euler(0, 90, 0));

    GameObject* player = GameObject::Create("Player");
    player->tag = "Player";
    player->SetLayer(kLayerPlayer);
    player->transform().SetParent(&box->transform(), false);
    auto* col = player->AddComponent<BoxCollider>();
    // Matches the 0.8 body models. Change the two together, or the shape that physics sees will
    // differ from the one drawn.
    col->SetSize({0.8f, 0.8f, 0.8f});

    GameObject* base =
        Model(&player->transform(), "BaseModel", kCharacterColor, {0.8f, 0.8f, 0.8f}, 0.12f);
    // The move models take the base model's place for the length of a move.
    GameObject* laser =
        Model(&player->transform(), "LaserCube", {0.95f, 0.45f, 0.42f}, {0.8f, 0.8f, 0.8f}, 0.12f);
    // The laser model carries a glowing emitter on its face (local -x, the way it steps) and
    // kicks back when it fires.
    {
        GameObject* muzzle = GameObject::Create("Muzzle");
        muzzle->SetLayer(kLayerPlayer);
        muzzle->transform().SetParent(&laser->transform(), false);
        // The body's face is at -0.4. A cylinder 0.10 long centred on -0.42 reaches from -0.37 to
        // -0.47, so it is sunk slightly into the face and leaves no gap.
        muzzle->transform().SetLocalPosition({-0.42f, 0.04f, 0});
        muzzle->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));  // the cylinder along x
        muzzle->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateCylinder(0.13f, 0.10f, 16);
        auto lens = std::make_shared<Material>(Color{1.0f, 0.86f, 0.80f});
        lens->emission = {0.9f, 0.45f, 0.40f};
        muzzle->AddComponent<MeshRenderer>(lens);
        laser->AddComponent<Animator>()->SetRuntimeController("destroyer/PlayerLaser");
    }
    GameObject* hover =
        Model(&player->transform(), "HoverCube", {0.70f, 0.88f, 0.98f}, {0.9f, 0.08f, 0.9f}, 0.03f);
    // The plate is 0.08 thick, so it spans -0.49 to -0.41, just under the 0.8 body's underside at
    // -0.4.
    hover->transform().SetLocalPosition({0, -0.45f, 0});
    GameObject* switcher = Model(&player->transform(), "SwitcherCube", {0.96f, 0.78f, 0.40f},
                                 {0.8f, 0.8f, 0.8f}, 0.12f);
    GameObject* trampolin =
        Model(&player->transform(), "TrampolinCube", kCharacterColor, {0.8f, 0.8f, 0.8f}, 0.12f);
    GameObject* slide =
        Model(&player->transform(), "SlideCube", {0.98f, 0.70f, 0.50f}, {0.8f, 0.8f, 0.8f}, 0.12f);
    GameObject* magnet =
        Model(&player->transform(), "MagnetCube", {0.55f, 0.62f, 0.95f}, {0.8f, 0.8f, 0.8f}, 0.12f);
    // The character starts with the magnet model put away (its controller hides the others).
    magnet->SetActive(false);
    magnet->AddComponent<Animator>()->SetRuntimeController("PlayerMagnet");
    // A coral ring on its back, as on the magnet fields.
    GameObject* magnetRing = GameObject::Create("MagnetRing");
    magnetRing->SetLayer(kLayerPlayer);
    // As a child of the magnet model, the ring is shown and hidden with it.
    magnetRing->transform().SetParent(&magnet->transform(), false);
    magnetRing->transform().SetLocalPosition({0, 0.42f, 0});
    magnetRing->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreateTorus(0.2f, 0.06f, 20, 8);
    magnetRing->AddComponent<MeshRenderer>(std::make_shared<Material>(Color{0.95f, 0.52f, 0.50f}));
    GameObject* idle =
        Model(&player->transform(), "Idle", kCharacterColor, {0.8f, 0.8f, 0.8f}, 0.12f);
    // The relay sits on the same object as the idle Animator, where the end of the animation is
    // raised.
    idle->AddComponent<IdleRelay>();
    auto* idleAnim = idle->AddComponent<Animator>();
    idleAnim->SetRuntimeController("PlayerIdle");
    auto* trampolinAnim = trampolin->AddComponent<Animator>();
    trampolinAnim->SetRuntimeController("PlayerTrampolin");
    slide->AddComponent<Animator>()->SetRuntimeController("PlayerSlide");
    // The hover plate streams a little air from under the character while it glides.
    ParticleSystem* air = Particles(&hover->transform(), "HoverAir", {0.92f, 0.97f, 1.0f, 0.7f});
    // These two lines undo the defaults from Particles. The stream needs no explicit start and,
    // being a child of the plate, is present only while the plate is active.
    air->looping = true;
    air->playOnAwake = true;
    air->rateOverTime = 30.0f;
    air->startLifetime = MinMaxFloat{0.25f, 0.45f};
    air->startSpeed = MinMaxFloat{0.6f, 1.2f};
    air->startSize = MinMaxFloat{0.06f, 0.12f};
    air->shape = ParticleShape::Circle;
    air->shapeRadius = 0.42f;
    // In world space the motes stay where they were emitted and trail behind, instead of being
    // carried along with the gliding character.
    air->simulationSpace = ParticleSimulationSpace::World;
    // A quarter turn about x points the emitter's local z straight down.
    air->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    switcher->AddComponent<Animator>()->SetRuntimeController("PlayerSwitcher");

    auto* anim = player->AddComponent<Animator>();
    anim->SetRuntimeController("Player");

    auto* pac = player->AddComponent<PlayerAnimationController>();
    // From here the controller holds pointers to the models made above, and it can switch them
    // without searching by name.
    pac->baseRenderer = base;
    pac->LaserCube = laser;
    pac->HoverCube = hover;
    pac->SwitcherCube = switcher;
    pac->TrampolinCube = trampolin;
    pac->SlideCube = slide;
    pac->MagnetCube = magnet;
    pac->Idle = idle;
    pac->IdleAnimations = {"Look", "Hop", "Spin"};
    // The beam belongs to the laser model: it goes when the model is put away.
    GameObject* beam = GameObject::Create("LaserBeam");
    beam->transform().SetParent(&laser->transform(), false);
    beam->transform().SetLocalPosition({-0.46f, 0.04f, 0});  // from the emitter
    auto* laserLine = beam->AddComponent<LineRenderer>();
    laserLine->SetPositionCount(2);
    laserLine->startWidth = 0.12f;
    laserLine->endWidth = 0.07f;
    laserLine->startColor = laserLine->endColor = {1.0f, 0.35f, 0.30f, 0.9f};
    pac->Laser = laserLine;
    // Both emitters hang from the player and not from the laser model, so hiding that model does
    // not switch them off and its kick does not move them.
    pac->LaserEmitter = Particles(&player->transform(), "LaserEmitter", {1.0f, 0.5f, 0.4f});
    pac->LaserHitEmitter = Particles(&player->transform(), "LaserHitEmitter", {1.0f, 0.7f, 0.5f});
    // Muzzle glow at the emitter, and sparks spraying back off whatever the beam hits (the hit
    // emitter is turned to look along the hit normal).
    pac->LaserEmitter->transform().SetLocalPosition({-0.46f, 0.04f, 0});
    for (ParticleSystem* fx : {pac->LaserEmitter.get(), pac->LaserHitEmitter.get()}) {
        // One loop sets up both effects, and this flag picks the values. The hit sparks are many,
        // fast and pulled down by gravity; the muzzle glow is larger, slow and weightless.
        const bool hit = fx == pac->LaserHitEmitter.get();
        // Looping without playOnAwake means the effect runs from an explicit start until an
        // explicit stop.
        fx->looping = true;
        fx->shape = hit ? ParticleShape::Cone : ParticleShape::Sphere;
        fx->shapeAngle = 55.0f;
        fx->shapeRadius = hit ? 0.05f : 0.06f;
        fx->rateOverTime = hit ? 70.0f : 30.0f;
        fx->startSpeed = hit ? MinMaxFloat{1.5f, 3.5f} : MinMaxFloat{0.1f, 0.4f};
        fx->startLifetime = hit ? MinMaxFloat{0.2f, 0.45f} : MinMaxFloat{0.12f, 0.25f};
        fx->startSize = hit ? MinMaxFloat{0.05f, 0.11f} : MinMaxFloat{0.14f, 0.24f};
        // Replaces the copy of the start colour made in Particles, giving a range from the tint to
        // near white.
        fx->startColor2 = {1.0f, 0.95f, 0.85f, 0.95f};
        fx->gravityModifier = hit ? 0.4f : 0.0f;
        // Each particle shrinks to a fifth of its size over its life.
        fx->sizeOverLifetime = Curve{{{0, 1}, {1, 0.2f}}};
        fx->simulationSpace = ParticleSimulationSpace::World;
    }
    pac->MagnetEmitterLong =
        Particles(&player->transform(), "MagnetEmitterLong", {0.6f, 0.7f, 1.0f});
    pac->MagnetEmitterShort =
        Particles(&player->transform(), "MagnetEmitterShort", {0.6f, 0.7f, 1.0f});
    // The magnet's beam: a narrow stream of motes ahead (local -x), reaching far or near.
    for (ParticleSystem* beamFx : {pac->MagnetEmitterLong.get(), pac->MagnetEmitterShort.get()}) {
        const bool far = beamFx == pac->MagnetEmitterLong.get();
        // Turns the emitter's local z, the cone's axis, onto local -x, the way the character
        // steps.
        beamFx->transform().SetLocalRotation(Quaternion::Euler(0, -90, 0));
        beamFx->looping = true;
        beamFx->shape = ParticleShape::Cone;
        beamFx->shapeAngle = 6.0f;
        beamFx->shapeRadius = 0.2f;
        beamFx->rateOverTime = far ? 60.0f : 40.0f;
        // Speed times lifetime sets the reach: 9 * 0.9 is about 8.1 units for the long beam, and 4
        // * 0.5 is 2 units for the short one. Change either value and the visible reach changes
        // too.
        beamFx->startSpeed = MinMaxFloat{far ? 9.0f : 4.0f};
        beamFx->startLifetime = MinMaxFloat{far ? 0.9f : 0.5f};
        beamFx->startSize = MinMaxFloat{0.08f, 0.16f};
        beamFx->startColor2 = {0.95f, 0.97f, 1.0f, 0.9f};
        beamFx->simulationSpace = ParticleSimulationSpace::World;
    }
    // The revive and death effects keep the defaults from Particles: one run for each start, in a
    // single colour.
    pac->_reviveEmitter = Particles(&player->transform(), "ReviveEmitter", {1.0f, 0.9f, 0.7f});
    pac->_deathEmitter = Particles(&player->transform(), "DeathEmitter", kCharacterColor);

    // This source is shared by the step sounds and TouchControl's general sounds. The arrival
    // sound gets the second source, so its playback can be controlled apart from them.
    auto* sfx = player->AddComponent<AudioSource>();
    sfx->playOnAwake = false;
    auto* startSfx = player->AddComponent<AudioSource>();
    startSfx->playOnAwake = false;
    auto* steps = player->AddComponent<PlayerAudioControl>();
    steps->_as = sfx;
    steps->_stepSounds = {Clip(sounds::kStep01), Clip(sounds::kStep02)};

    // The intro portal: a beam from above and a sparkle around the arrival.
    GameObject* portal = GameObject::Create("IntroPortalEffect");
    portal->transform().SetParent(&player->transform(), false);
    portal->SetLayer(kLayerEffect);
    auto* portalFx = portal->AddComponent<ParticleSystem>();
    // Particles is not used here because the portal should play by itself. The object is put away
    // below, so activating it is what starts the sparkle.
    portalFx->playOnAwake = true;
    portalFx->looping = true;
    portalFx->startColor = {1.0f, 0.95f, 0.75f, 0.9f};
    portalFx->startColor2 = {0.75f, 0.90f, 1.0f, 0.9f};
    portalFx->startLifetime = MinMaxFloat{0.8f};
    portalFx->startSpeed = MinMaxFloat{1.2f};
    portalFx->startSize = MinMaxFloat{0.12f};
    portalFx->rateOverTime = 40.0f;
    portalFx->shape = ParticleShape::Circle;
    portalFx->shapeRadius = 0.5f;
    portal->SetActive(false);
    GameObject* introBeam = GameObject::Create("IntroBeam");
    introBeam->transform().SetParent(&player->transform(), false);
    auto* beamLine = introBeam->AddComponent<LineRenderer>();
    // The two points are local, so the beam follows the player. It rises 3 units and fades from
    // 0.85 alpha at the foot to nothing at the top.
    beamLine->useWorldSpace = false;
    beamLine->SetPositions({{0, 0, 0}, {0, 3, 0}});
    beamLine->startWidth = beamLine->endWidth = 0.35f;
    beamLine->startColor = {1.0f, 0.97f, 0.85f, 0.85f};
    beamLine->endColor = {1.0f, 0.97f, 0.85f, 0.0f};

    auto* foot = Particles(&player->transform(), "FootPrint", {0.95f, 0.95f, 0.92f, 0.8f});
    foot->startLifetime = MinMaxFloat{0.6f};
    foot->startSpeed = MinMaxFloat{0.4f};
    foot->startSize = MinMaxFloat{0.15f};
    // With no steady rate, the burst at time 0 is the only source: each play gives eight particles
    // and then ends.
    foot->rateOverTime = 0;
    foot->bursts = {ParticleBurst{0, 8}};
    // The puff stays on the field where it was made while the character moves on.
    foot->simulationSpace = ParticleSimulationSpace::World;

    // Comes last because it takes the portal, the beam, the foot effect, the controller and both
    // audio sources, which must all exist by now.
    auto* touch = player->AddComponent<TouchControl>();
    touch->instantSpawn = instantSpawn;
    touch->Effect = portalFx;
    touch->EffectLine = beamLine;
    touch->animationController = pac;
    touch->FootPrint = foot;
    // Two separate masks: one for what blocks the target field, the other for the ground that must
    // lie under it.
    touch->_layerMaskCheckTargetField = kObstacleMask;
    touch->_layerMaskCheckTargetGroundField = kGroundMask;
    touch->_as = sfx;
    touch->_startAnimationAS = startSfx;
    touch->_start = Clip(sounds::kPlayerArrive);
    touch->_idle = Clip(sounds::kIdle);
    touch->_noStepSound = Clip(sounds::kNoStep);
    touch->_dropSound = Clip(sounds::kDrop);
    return player;
}

}  // namespace zem::scenes
