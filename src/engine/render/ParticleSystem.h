// Particle effects: bursts and steady emission, lifetime, speed, gravity, colour and size over
// life, world or local simulation, collision with up to two planes. Simulation runs headless
// too (game logic listens to collision events); only drawing needs a renderer.
//
// The engine steps every playing system once per frame after Update and the sequences
// (FramePhase::Animation), with Time::deltaTime.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/RendererComponent.h"

namespace zem {

class GameObject;
class Mesh;

// A constant, or a value drawn uniformly between min and max for each particle.
struct MinMaxFloat {
    float min = 0, max = 0;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle of the system
    int count = 10;
    int cycles = 1;
    float repeatInterval = 0.01f;
};

// Piecewise linear over a particle's life (t = 0..1). An empty gradient is white, an empty
// curve is 1.
struct Gradient {
    struct Key {
        float time;
        Color color;
    };
    std::vector<Key> keys;
    Color Evaluate(float t) const;
};
struct Curve {
    struct Key {
        float time, value;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
};

enum class ParticleShape {
    Point,
    Sphere,      // random directions, from within `shapeRadius`
    Hemisphere,  // like Sphere, towards local +z
    Cone,        // around local +z, opening `shapeAngle`, from a disc of `shapeRadius`
    Box,         // from within `shapeBoxSize`, towards local +z
    Circle,      // in the local XY plane, outwards
};
enum class ParticleSimulationSpace { Local, World };
enum class ParticleRenderMode { Billboard, Mesh };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0, lifetime = 1;
    float startSize = 1;
    Color startColor = Color::white();
    float rotation = 0;  // degrees
};

struct ParticleCollisionEvent {
    Vector3 intersection;      // world point on the plane where the particle touched it
    Vector3 normal;            // the plane's normal
    Vector3 velocity;          // world velocity just before the hit
    Handle<GameObject> other;  // the plane's object
    int planeIndex = 0;
};

// Components on the particle system's object (other = the plane's object) and on the plane's
// object (other = the particle system's object) hear about collisions through this, once per
// frame and object; the system's GetCollisionEvents(other) lists that frame's events.
class ParticleCollisionHandler {
  public:
    virtual ~ParticleCollisionHandler() = default;
    virtual void OnParticleCollision(GameObject* other) = 0;
};

class ParticleSystem final : public RendererComponent {
    ZEM_COMPONENT(ParticleSystem)
  public:
    ParticleSystem();
    ParticleSystem(const ParticleSystem& other) = default;  // settings only: not playing
    ~ParticleSystem() override;

    // ---- main
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the object becomes active
    float startDelay = 0.0f;
    MinMaxFloat startLifetime{5.0f};
    MinMaxFloat startSpeed{5.0f};
    MinMaxFloat startSize{1.0f};
    MinMaxFloat startRotation{0.0f};  // degrees
    Color startColor = Color::white();
    Color startColor2 = Color::white();  // each particle picks between the two
    float gravityModifier = 0.0f;        // x 9.81 m/s^2 downwards (world)
    float drag = 0.0f;                   // velocity lost per second (fraction)
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    // 0: derived from the object, still deterministic. Read on the next emission; a change
    // restarts the system's random stream.
    uint32_t randomSeed = 0;

    // ---- emission
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;

    // ---- shape
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    float shapeAngle = 25.0f;
    Vector3 shapeBoxSize{1, 1, 1};

    // ---- over lifetime
    Gradient colorOverLifetime;
    Curve sizeOverLifetime;

    // ---- collision with planes (a plane: the transform's position and its up axis; particles
    // coming from the up side bounce off it)
    struct CollisionModule {
        bool enabled = false;
        Handle<Transform> planes[2];
        float dampen = 0.0f;        // speed lost on each hit (0..1)
        float bounce = 1.0f;        // share of the normal speed reflected
        float lifetimeLoss = 0.0f;  // share of the starting lifetime lost per hit (1: dies)
        float radiusScale = 1.0f;   // particle radius = size / 2 * radiusScale
        bool sendCollisionMessages = true;
    } collision;

    // ---- drawing (the material is the renderer's: sharedMaterial / material())
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    std::shared_ptr<Mesh> mesh;  // for ParticleRenderMode::Mesh

    // ---- control; withChildren includes systems on child objects
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Advances by `dt` seconds (the engine does this each frame).
    void Simulate(float dt);

    // Playing: emitting, or particles still alive after a stop; ends by itself when a
    // non-looping system is done and its last particle has died.
    bool isPlaying() const { return rt_.state == State::Playing; }
    bool isPaused() const { return rt_.state == State::Paused; }
    bool isStopped() const { return rt_.state == State::Stopped; }
    bool isEmitting() const { return rt_.state == State::Playing && rt_.emitting; }
    int particleCount() const { return static_cast<int>(rt_.particles.size()); }
    float time() const { return rt_.time; }
    const std::vector<Particle>& particles() const { return rt_.particles; }
    Vector3 WorldPosition(const Particle& p) const;

    // Collisions of the last simulation step.
    const std::vector<ParticleCollisionEvent>& collisionEvents() const { return rt_.events; }
    int GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const;
    // Called for each collision event, after the handlers.
    struct CollisionSignal : Event<const ParticleCollisionEvent&> {
        CollisionSignal() = default;
        CollisionSignal(const CollisionSignal&) {}  // subscriptions stay with the original
        CollisionSignal& operator=(const CollisionSignal&) { return *this; }
    } onParticleCollision;

    Bounds worldBounds() const override;
    void CollectDraws(DrawListBuilder& out) const override;

    // Every enabled system on an active object.
    static const std::vector<ParticleSystem*>& allEnabled();
    // Hooks the per-frame simulation into the engine (idempotent; done on first enable).
    static void InstallSimulation();

    void OnEnable() override;
    void OnDisable() override;

  protected:
    std::shared_ptr<Material> defaultMaterial() const override {
        return Material::DefaultParticle();
    }

  private:
    enum class State { Stopped, Playing, Paused };
    void ForEachSystem(bool withChildren, void (ParticleSystem::*fn)());
    void DoPlay();
    void DoStop();
    void DoStopAndClear();
    void DoPause();
    void DoClear();
    void Spawn(int count);
    void Seed();
    float Rand01();
    float Range(const MinMaxFloat& r);
    void Deliver();
    void UpdateBounds();

    // Run-time state; a copy of the component starts without it.
    struct Runtime {
        State state = State::Stopped;
        bool emitting = false;
        float time = 0;       // since Play, delay included
        float emitAccum = 0;  // fractional particles owed by the rate
        std::vector<Particle> particles;
        std::vector<ParticleCollisionEvent> events;
        uint64_t rng = 0;
        uint32_t seed = 0;  // the randomSeed the stream was started from
        bool seeded = false;
        Bounds bounds;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    } rt_;
};

}  // namespace zem
