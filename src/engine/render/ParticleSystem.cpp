/*
 * Simulates and draws particle systems. A shared list of enabled systems is stepped once per frame
 * by a callback that OnEnable installs on first use. Simulate emits through Spawn, then moves,
 * collides and retires the particles, refreshes the bounds, and at the very end delivers collision
 * events, because a callback may destroy the system. Control calls go through ForEachSystem to the
 * Do functions, which change the run-time state in rt_. CollectDraws later reads the same
 * particles without changing them, so simulation does not depend on drawing.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"

namespace zem {
namespace {
constexpr float kGravity = 9.81f;

// Built on first use, so it exists whenever a system is first enabled. It holds raw pointers, so a
// system must be taken out before it dies; OnDisable and the destructor both do this.
std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> v;
    return v;
}

// Advances s and returns a scrambled copy of it. Seed passes its value through here so that
// neighbouring seeds such as 1 and 2 do not start similar streams.
uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

// Scans for the first key at or after t and blends from the key before it, so keys must be in
// rising time order. Outside the keys the nearest end colour holds. With keys at 0.2 and 0.6, t =
// 0.5 gives u = 0.3 / 0.4 = 0.75.
Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            // Two keys with the same time make a hard step: t at that time still ends on the first
            // of them, and a later t blends from the second.
            float span = keys[i].time - keys[i - 1].time;
            float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return Color::Lerp(keys[i - 1].color, keys[i].color, u);
        }
    return keys.back().color;
}

// Same walk as Gradient::Evaluate and the same need for sorted keys. The empty result is 1 because
// callers multiply startSize by it.
float Curve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return Mathf::Lerp(keys[i - 1].value, keys[i].value, u);
        }
    return keys.back().value;
}

ParticleSystem::ParticleSystem() {
    castShadows = false;
    receiveShadows = false;
}

ParticleSystem::~ParticleSystem() {
    // A second removal after OnDisable finds nothing and is harmless; without it, a system
    // destroyed while still listed would leave a dangling pointer for the next frame.
    std::erase(Systems(), this);
}

const std::vector<ParticleSystem*>& ParticleSystem::allEnabled() {
    return Systems();
}

void ParticleSystem::InstallSimulation() {
    static int id = 0;
    if (id) return;
    // After Update and sequences, before LateUpdate: game scripts see this frame's
    // collisions in LateUpdate and next frame's Update.
    id = Engine::Get().AddSystem(
        FramePhase::Animation,
        [] {
            // Works on a copy made of handles: a collision callback inside Simulate can enable,
            // disable or destroy systems and so change Systems() during the loop. A destroyed one
            // comes back null, and one enabled meanwhile waits for the next frame.
            std::vector<Handle<ParticleSystem>> list(Systems().begin(), Systems().end());
            for (auto& h : list) {
                ParticleSystem* ps = h.get();
                if (!ps || !ps->isActiveAndEnabled()) continue;
                ps->Simulate(ps->useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
            }
        },
        100);
}

void ParticleSystem::OnEnable() {
    RendererComponent::OnEnable();
    InstallSimulation();
    auto& v = Systems();
    // A system listed twice would be stepped twice per frame.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    if (playOnAwake) DoPlay();
}

void ParticleSystem::OnDisable() {
    RendererComponent::OnDisable();
    std::erase(Systems(), this);
    // Leaves the state Stopped, so enabling again with playOnAwake starts from time 0 instead of
    // resuming.
    DoStopAndClear();
}

// ---------------------------------------------------------------- control

void ParticleSystem::ForEachSystem(bool withChildren, void (ParticleSystem::*fn)()) {
    // Without an object there is no hierarchy to search, so the call applies to this system alone.
    if (!withChildren || !gameObject()) {
        (this->*fn)();
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        (ps->*fn)();
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoPlay);
}
void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior b) {
    ForEachSystem(withChildren, b == ParticleStopBehavior::StopEmitting
                                    ? &ParticleSystem::DoStop
                                    : &ParticleSystem::DoStopAndClear);
}
void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoPause);
}
void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoClear);
}

void ParticleSystem::DoPlay() {
    // Resuming keeps time, the emission remainder and the emitting flag, so a system that was
    // stopped and then paused goes on without emitting.
    if (rt_.state == State::Paused) {
        rt_.state = State::Playing;
        return;
    }
    // Play on a system that is already emitting changes nothing. One that is only letting its last
    // particles die restarts its clock and keeps those particles.
    if (rt_.state == State::Playing && rt_.emitting) return;
    rt_.state = State::Playing;
    rt_.emitting = true;
    rt_.time = 0;
    rt_.emitAccum = 0;
}

void ParticleSystem::Seed() {
    // Seeded on the first draw, not on Play: objects wake (and play) inside AddComponent, before
    // their creator had a chance to set `randomSeed`. A changed seed restarts the stream.
    if (rt_.seeded && rt_.seed == randomSeed) return;
    uint64_t seed = randomSeed ? randomSeed : 0xA24BAED4963EE407ull + GetInstanceID();
    // The stream's state must not be 0, since xorshift would then return 0 forever; setting the
    // lowest bit rules that out.
    rt_.rng = SplitMix(seed) | 1;
    rt_.seed = randomSeed;
    rt_.seeded = true;
}

void ParticleSystem::DoStop() {
    rt_.emitting = false;
    // With particles alive the state stays as it is, and Simulate sets Stopped once the last one
    // has died.
    if (rt_.particles.empty()) rt_.state = State::Stopped;
}

void ParticleSystem::DoStopAndClear() {
    rt_.emitting = false;
    rt_.particles.clear();
    rt_.state = State::Stopped;
    UpdateBounds();
}

void ParticleSystem::DoPause() {
    if (rt_.state == State::Playing) rt_.state = State::Paused;
}

void ParticleSystem::DoClear() {
    rt_.particles.clear();
    UpdateBounds();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Spawn(count);
    // Simulate skips systems that are not Playing, so a stopped one has to be woken for its
    // particles to move. emitting stays false, so it stops by itself when they are gone.
    if (rt_.state == State::Stopped && !rt_.particles.empty()) rt_.state = State::Playing;
    UpdateBounds();
}

// ---------------------------------------------------------------- simulation

float ParticleSystem::Rand01() {
    // xorshift64*: the system's own stream, so effects never disturb the game's random draws.
    uint64_t& x = rt_.rng;
    // The shifts only permute nonzero states, so the state never reaches 0. The top 24 bits of the
    // product, divided by 2^24, give a value from 0 up to but not including 1, which a float holds
    // exactly.
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return static_cast<float>((x * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

float ParticleSystem::Range(const MinMaxFloat& r) {
    // Equal ends draw no random number, so giving a constant some width shifts the values that all
    // later draws receive.
    return r.min == r.max ? r.min : r.min + (r.max - r.min) * Rand01();
}

void ParticleSystem::Spawn(int count) {
    Seed();
    // Particles above maxParticles are dropped, not queued: with 995 of 1000 alive, a request for
    // 20 spawns 5. A limit lowered below the live count gives a room of 0.
    int room = std::max(0, maxParticles - static_cast<int>(rt_.particles.size()));
    count = std::min(count, room);
    bool world = simulationSpace == ParticleSimulationSpace::World && gameObject();
    Matrix4x4 toWorld = gameObject() ? transform().localToWorldMatrix() : Matrix4x4::Identity();
    for (int i = 0; i < count; ++i) {
        Vector3 pos, dir{0, 0, 1};
        auto randomUnit = [&] {
            // A uniform z with a uniform angle spreads directions evenly over the sphere. max
            // guards the square root against a slightly negative argument from rounding.
            float z = Rand01() * 2 - 1, a = Rand01() * 2 * Mathf::PI;
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            return Vector3{r * std::cos(a), r * std::sin(a), z};
        };
        switch (shape) {
            case ParticleShape::Point:
                dir = randomUnit();
                break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere: {
                dir = randomUnit();
                if (shape == ParticleShape::Hemisphere && dir.z < 0) dir.z = -dir.z;
                // The cube root keeps the density even through the volume: a draw of 0.125 gives
                // half the radius, which encloses one eighth of the sphere.
                pos = dir * (shapeRadius * std::cbrt(Rand01()));
                break;
            }
            case ParticleShape::Cone: {
                // The square root spreads points evenly over the disc. The same point also sets
                // the tilt, so particles from the centre fly straight along z and those at the rim
                // lean out by the full shapeAngle.
                float a = Rand01() * 2 * Mathf::PI, rr = std::sqrt(Rand01());
                Vector3 disc{std::cos(a) * rr, std::sin(a) * rr, 0};
                pos = disc * shapeRadius;
                // The clamp stays below 90 degrees, where the tangent grows without bound. At 25
                // degrees the spread is about 0.466, so a point halfway out (rr = 0.5) tilts by
                // about 13 degrees.
                float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
                dir = Vector3{disc.x * spread, disc.y * spread, 1}.normalized();
                break;
            }
            case ParticleShape::Box:
                pos = {(Rand01() - 0.5f) * shapeBoxSize.x, (Rand01() - 0.5f) * shapeBoxSize.y,
                       (Rand01() - 0.5f) * shapeBoxSize.z};
                break;
            case ParticleShape::Circle: {
                float a = Rand01() * 2 * Mathf::PI;
                dir = {std::cos(a), std::sin(a), 0};
                pos = dir * (shapeRadius * std::sqrt(Rand01()));
                break;
            }
        }
        Particle p;
        float speed = Range(startSpeed);
        // World particles are placed and aimed once, here, and later movement of the object does
        // not carry them along. Local ones stay in the object's space and are converted when read,
        // by WorldPosition.
        if (world) {
            p.position = toWorld.MultiplyPoint3x4(pos);
            p.velocity = (transform().rotation() * dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        // Keeps lifetime above 0, since age / lifetime is computed for drawing and for collision.
        p.lifetime = std::max(1e-4f, Range(startLifetime));
        p.startSize = Range(startSize);
        p.rotation = Range(startRotation);
        p.startColor =
            startColor == startColor2 ? startColor : Color::Lerp(startColor, startColor2, Rand01());
        rt_.particles.push_back(p);
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSimulationSpace::World || !gameObject()) return p.position;
    return transform().localToWorldMatrix().MultiplyPoint3x4(p.position);
}

void ParticleSystem::Simulate(float dt) {
    // Cleared before the early return, so a paused or stopped system does not go on reporting the
    // collisions of an earlier step.
    rt_.events.clear();
    if (rt_.state != State::Playing || dt <= 0) return;
    dt *= simulationSpeed;

    // Emission over [t0, t1) of the system's clock, after the start delay.
    float t0 = rt_.time - startDelay, t1 = t0 + dt;
    rt_.time += dt;
    if (rt_.emitting && emissionEnabled && t1 > 0) {
        // Cuts off the part of the step before the delay ended: with t0 = -0.02 and t1 = 0.03,
        // emission covers 0.03 seconds.
        float a = std::max(0.0f, t0), b = t1;
        float cycle = std::max(1e-4f, duration);
        if (!looping) b = std::min(b, cycle);
        if (b > a) {
            // The fraction is carried over so that low rates still emit: at 10 per second, a 0.25
            // s step adds 2.5, spawns 2 and keeps 0.5 for the next step.
            rt_.emitAccum += rateOverTime * (b - a);
            int n = static_cast<int>(rt_.emitAccum);
            rt_.emitAccum -= static_cast<float>(n);
            for (const ParticleBurst& burst : bursts) {
                // A step may cross into the next cycle. With a cycle of 5 and a step from 4.9 to
                // 5.1, loops 0 and 1 are both checked, and a burst at time 0 fires at 5.0. The end
                // of the step is excluded, so a burst exactly on a boundary fires once.
                int firstLoop = looping ? static_cast<int>(std::floor(a / cycle)) : 0;
                int lastLoop = looping ? static_cast<int>(std::floor(b / cycle)) : 0;
                for (int loop = firstLoop; loop <= lastLoop; ++loop)
                    for (int c = 0; c < std::max(1, burst.cycles); ++c) {
                        float at = loop * cycle + burst.time + c * burst.repeatInterval;
                        if (at >= a && at < b) n += burst.count;
                    }
            }
            if (n > 0) Spawn(n);
        }
        if (!looping && t1 >= cycle) rt_.emitting = false;
    }

    bool world = simulationSpace == ParticleSimulationSpace::World || !gameObject();
    Vector3 gravity = Vector3::down() * (kGravity * gravityModifier);
    Matrix4x4 toWorld, toLocal;
    // Local particles are integrated in the object's space, so world gravity is turned into it.
    // The matrices are computed once per step and shared by the particles.
    if (!world) {
        toWorld = transform().localToWorldMatrix();
        toLocal = toWorld.inverse();
        gravity = toLocal.MultiplyVector(gravity);
    }
    struct Plane {
        Vector3 point, normal;
        GameObject* object;
        int slot;  // index in collision.planes, as events report it
    };
    // Resolved once per step. An unset plane is skipped, so the position in this list can differ
    // from the slot that events report.
    std::vector<Plane> planes;
    if (collision.enabled)
        for (int k = 0; k < 2; ++k)
            if (Transform* t = collision.planes[k].get())
                planes.push_back({t->position(), t->up(), t->gameObject(), k});

    // The floor at 0 makes a strong drag stop the particles instead of reversing them. A drag of 2
    // with a step of 0.25 s halves the speed.
    float damp = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : rt_.particles) {
        p.age += dt;
        // A particle that has reached its lifetime is not moved and cannot collide; the erase
        // after the loop removes it.
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.velocity *= damp;
        Vector3 next = p.position + p.velocity * dt;
        if (!planes.empty()) {
            Vector3 a = world ? p.position : toWorld.MultiplyPoint3x4(p.position);
            Vector3 b = world ? next : toWorld.MultiplyPoint3x4(next);
            float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
            float radius =
                p.startSize * sizeOverLifetime.Evaluate(t) * 0.5f * collision.radiusScale;
            for (size_t k = 0; k < planes.size(); ++k) {
                const Plane& pl = planes[k];
                float da = Vector3::Dot(a - pl.point, pl.normal) - radius;
                float db = Vector3::Dot(b - pl.point, pl.normal) - radius;
                if (!(da >= 0 && db < 0)) continue;  // planes are one-sided
                // da and db are the gaps between the particle's surface and the plane at both ends
                // of the step. With da = 0.3 and db = -0.1 the contact lies at u = 0.75 of the
                // way.
                float u = da / (da - db);
                Vector3 centre = a + (b - a) * u;
                Vector3 vWorld = (b - a) / dt;
                ParticleCollisionEvent ev;
                ev.intersection = centre - pl.normal * radius;
                ev.normal = pl.normal;
                ev.velocity = vWorld;
                ev.other = pl.object;
                ev.planeIndex = pl.slot;
                rt_.events.push_back(ev);
                // Splits off the part of the velocity along the normal and returns it scaled by
                // bounce. Velocity (3, -4, 0) on a floor with bounce 1 becomes (3, 4, 0); a dampen
                // of 0.5 then makes it (1.5, 2, 0).
                Vector3 vn = pl.normal * Vector3::Dot(vWorld, pl.normal);
                Vector3 v = (vWorld - vn - vn * collision.bounce) * (1.0f - collision.dampen);
                // Resting slightly above the contact keeps the start of the next step on the up
                // side, which the one-sided test requires.
                Vector3 rest = centre + pl.normal * 1e-4f;
                // A loss of 1 brings lifetime to 0, so the particle is erased at the end of this
                // step.
                p.lifetime -= collision.lifetimeLoss * p.lifetime;
                b = rest;
                if (world) {
                    next = rest;
                    p.velocity = v;
                } else {
                    next = toLocal.MultiplyPoint3x4(rest);
                    p.velocity = toLocal.MultiplyVector(v);
                }
            }
        }
        p.position = next;
    }
    std::erase_if(rt_.particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!rt_.emitting && rt_.particles.empty()) rt_.state = State::Stopped;
    UpdateBounds();
    // Must stay last: a callback may destroy this object, and no member may be touched afterwards.
    if (!rt_.events.empty() && collision.sendCollisionMessages) Deliver();
}

void ParticleSystem::Deliver() {
    // Callbacks may stop, clear, deactivate or destroy us: work from a copy.
    auto events = rt_.events;
    // The token outlives the system, so checking it after each callback tells whether members and
    // the loop may still be used.
    auto alive = lifeToken();
    GameObject* self = gameObject();
    // Gathers each plane object once, however many particles hit it, so handlers hear once per
    // object and not once per event.
    std::vector<GameObject*> others;
    for (auto& e : events)
        if (GameObject* o = e.other.get();
            o && std::find(others.begin(), others.end(), o) == others.end())
            others.push_back(o);
    for (GameObject* other : others) {
        Handle<GameObject> otherH(other);
        if (self)
            for (ParticleCollisionHandler* h : self->GetComponents<ParticleCollisionHandler>()) {
                h->OnParticleCollision(other);
                if (!alive->object) return;
            }
        if (GameObject* o = otherH.get())
            for (ParticleCollisionHandler* h : o->GetComponents<ParticleCollisionHandler>()) {
                h->OnParticleCollision(self);
                if (!alive->object) return;
            }
    }
    for (auto& e : events) {
        onParticleCollision.Invoke(e);
        if (!alive->object) return;
    }
}

int ParticleSystem::GetCollisionEvents(GameObject* other,
                                       std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (auto& e : rt_.events)
        if (e.other.get() == other) out.push_back(e);
    return static_cast<int>(out.size());
}

// ---------------------------------------------------------------- drawing

void ParticleSystem::UpdateBounds() {
    Vector3 origin = gameObject() ? transform().position() : Vector3::zero();
    if (rt_.particles.empty()) {
        rt_.bounds = {origin, {}};
        return;
    }
    Vector3 lo = WorldPosition(rt_.particles[0]), hi = lo;
    float maxSize = 0;
    for (const Particle& p : rt_.particles) {
        Vector3 w = WorldPosition(p);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
        maxSize = std::max(maxSize, p.startSize);
    }
    // 0.75 of the size slightly exceeds half the diagonal of a square of that side (0.707), so a
    // rotated sprite stays inside: size 2 pads by 1.5 against 1.41.
    float pad = maxSize * 0.75f;
    rt_.bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3{pad, pad, pad}};
}

Bounds ParticleSystem::worldBounds() const {
    return rt_.bounds;
}

void ParticleSystem::CollectDraws(DrawListBuilder& out) const {
    if (rt_.particles.empty()) return;
    auto mat = effectiveMaterial();
    if (renderMode == ParticleRenderMode::Mesh && mesh) {
        for (const Particle& p : rt_.particles) {
            float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
            float size = p.startSize * sizeOverLifetime.Evaluate(t);
            Color c = p.startColor * colorOverLifetime.Evaluate(t);
            Vector3 w = WorldPosition(p);
            Quaternion q = Quaternion::Euler(0, 0, p.rotation);
            // Particle rotation turns about the local z axis, so in local space the object's own
            // rotation is put in front of it. World particles ignore the object's rotation.
            if (simulationSpace == ParticleSimulationSpace::Local && gameObject())
                q = transform().rotation() * q;
            out.AddMesh(mesh, mat, Matrix4x4::TRS(w, q, {size, size, size}), c, receiveShadows,
                        sortingOrder, w);
        }
        return;
    }
    // Billboards are left out of shadow passes; particles drawn as meshes have already been added
    // above.
    if (out.shadowPass()) return;
    std::vector<BillboardInstance> items = out.TakeBillboards();
    items.reserve(rt_.particles.size());
    for (const Particle& p : rt_.particles) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        BillboardInstance b;
        b.position = WorldPosition(p);
        b.size = p.startSize * sizeOverLifetime.Evaluate(t);
        // The material's colour is multiplied in per particle here, while the mesh path hands over
        // the particle colour and the material separately.
        b.color = p.startColor * colorOverLifetime.Evaluate(t) * mat->color;
        b.rotation = p.rotation * Mathf::Deg2Rad;
        items.push_back(b);
    }
    out.AddBillboards(mat, std::move(items), sortingOrder, rt_.bounds.center);
}

}  // namespace zem
