/*
 * Drives a ParticleSystem through the engine's own frame loop and checks what it emits, how long
 * particles live, how they move and collide, and that its randomness stays apart from the game's.
 * The tests get an already playing system from the fixture's Burst, adjust its public settings,
 * step the engine and read back the live count, positions or collision events. Settings must
 * therefore be changed before the first step that should see them. Engine::Reset separates tests,
 * and also separates the scenarios inside a test that runs several; pointers obtained before a
 * reset are not used after it.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"

using namespace zem;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Records what a component on the emitter's object hears.
class Listener : public Component, public ParticleCollisionHandler {
    ZEM_COMPONENT(Listener)
  public:
    std::vector<GameObject*> others;
    std::vector<ParticleCollisionEvent> events;
    // Hears one call per object hit, so `others` grows once per call while `events` gathers that
    // call's contacts. The events are fetched from the ParticleSystem on the same object, so a
    // Listener has to be added to the emitter itself.
    void OnParticleCollision(GameObject* other) override {
        others.push_back(other);
        std::vector<ParticleCollisionEvent> ev;
        GetComponent<ParticleSystem>()->GetCollisionEvents(other, ev);
        events.insert(events.end(), ev.begin(), ev.end());
    }
};

class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }

    // A burst-only system: `count` particles at time 0.
    ParticleSystem* Burst(int count, float lifetime = 1.0f) {
        GameObject* go = GameObject::Create("Emitter");
        // The batch ends when Burst returns, so callers receive a system that is awake and playing
        // but has not been stepped. Whatever they set afterwards changes a running system.
        Engine::Batch batch;  // settings before it wakes (and plays)
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->looping = false;
        ps->duration = 1.0f;
        ps->rateOverTime = 0;
        ps->bursts = {ParticleBurst{0.0f, count}};
        ps->startLifetime = lifetime;
        ps->startSpeed = 0;
        return ps;
    }
};

TEST_F(ParticleTest, BurstEmitsExactlyItsCountOnce) {
    ParticleSystem* ps = Burst(30);
    EXPECT_TRUE(ps->isPlaying());
    Engine::Get().Step(kDt);
    EXPECT_EQ(ps->particleCount(), 30);
    // These further frames stay within the one-second lifetime, so a count above 30 would mean the
    // burst fired again.
    Engine::Get().Run(20);
    EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleTest, BurstCyclesAndLoopsRepeat) {
    // The burst's values are time, count, cycles and interval. In the first row 5 particles times
    // 3 cycles, at 0, 0.1 and 0.2 s, make 15. The last two rows differ in looping only: 2
    // particles in 3 loops make 6, against 2 from a single pass.
    struct Case {
        bool looping;
        float duration;
        ParticleBurst burst;
        float seconds;
        int expected;
    } cases[] = {
        {false, 1.0f, {0.0f, 5, 3, 0.1f}, 0.5f, 15},  // three cycles, 0.1 s apart
        {false, 1.0f, {0.25f, 4}, 0.2f, 0},           // not yet
        {false, 1.0f, {0.25f, 4}, 0.3f, 4},
        {true, 0.5f, {0.0f, 2}, 1.2f, 6},  // at 0, 0.5 and 1.0
        {false, 0.5f, {0.0f, 2}, 1.2f, 2},
    };
    for (const Case& c : cases) {
        Engine::Reset();
        // With a lifetime of 100 s nothing dies during the run, so the live count equals the total
        // emitted. The zero-count burst is replaced below before any step runs.
        ParticleSystem* ps = Burst(0, 100.0f);
        ps->looping = c.looping;
        ps->duration = c.duration;
        ps->bursts = {c.burst};
        Engine::Get().RunFor(c.seconds, kDt);
        EXPECT_EQ(ps->particleCount(), c.expected)
            << "looping " << c.looping << " after " << c.seconds << " s";
    }
}

TEST_F(ParticleTest, RateOverTimeEmitsEvenly) {
    ParticleSystem* ps = Burst(0, 100.0f);
    ps->looping = true;
    ps->rateOverTime = 12;
    Engine::Get().Run(60, kDt);  // one second
    // 12 per second over 60 steps of 1/60 s is 12; the tolerance of one allows for rounding at the
    // last emission.
    EXPECT_NEAR(ps->particleCount(), 12, 1);
    // Another second at this rate would bring the total to about 24, so the cap is what holds it
    // at 15.
    ps->maxParticles = 15;
    Engine::Get().Run(60, kDt);
    EXPECT_EQ(ps->particleCount(), 15);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = Burst(10, 0.5f);
    Engine::Get().RunFor(0.45f, kDt);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->isPlaying());
    // Now at 0.55 s: past the 0.5 s lifetime but still inside the 1 s duration.
    Engine::Get().RunFor(0.1f, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    // A one-shot system is done once its duration is over and its last particle is gone.
    Engine::Get().RunFor(0.5f, kDt);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, StopLetsParticlesFinishUnlessCleared) {
    ParticleSystem* ps = Burst(10, 1.0f);
    ps->looping = true;
    ps->rateOverTime = 50;
    Engine::Get().RunFor(0.2f, kDt);
    // The burst gives 10 and the rate roughly 10 more in 0.2 s. The actual count is kept because
    // only its staying unchanged after Stop matters.
    int alive = ps->particleCount();
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    // At 0.7 s even the burst particles are younger than their 1 s lifetime, so neither a birth
    // nor a death may change the count.
    Engine::Get().RunFor(0.5f, kDt);
    EXPECT_EQ(ps->particleCount(), alive);  // no new ones
    // At 1.3 s the last particles, born by 0.2 s, have expired too. Only then does a stopped
    // system cease to count as playing.
    Engine::Get().RunFor(0.6f, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    Engine::Get().RunFor(0.2f, kDt);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, GravityAndSpeedMoveParticles) {
    ParticleSystem* ps = Burst(1, 10.0f);
    ps->shape = ParticleShape::Point;
    ps->startSpeed = 0;
    ps->gravityModifier = 1.0f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->gameObject()->transform().SetPosition({0, 10, 0});
    Engine::Get().Step(kDt);  // emits at the emitter
    // The whole second is taken as one step with velocity updated before position: the fall is
    // 9.81 * 1 * 1 = 9.81, where the continuous formula would give about 4.9. The 0.2 tolerance
    // leaves room for motion in the frame before.
    ps->Simulate(1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    Vector3 p = ps->WorldPosition(ps->particles()[0]);
    EXPECT_NEAR(p.y, 10 - 9.81f, 0.2f);  // one explicit step of g
    EXPECT_NEAR(p.x, 0, 1e-5f);
}

TEST_F(ParticleTest, LocalSimulationFollowsTheEmitterWorldDoesNot) {
    for (auto space : {ParticleSimulationSpace::Local, ParticleSimulationSpace::World}) {
        Engine::Reset();
        ParticleSystem* ps = Burst(1, 10.0f);
        ps->simulationSpace = space;
        Engine::Get().Step(kDt);
        // Moved after emission with no further step, so any difference comes from how
        // WorldPosition reads the stored position: relative to the emitter's current transform, or
        // already in world space.
        ps->gameObject()->transform().SetPosition({5, 0, 0});
        Vector3 p = ps->WorldPosition(ps->particles()[0]);
        if (space == ParticleSimulationSpace::Local)
            EXPECT_NEAR(p.x, 5, 1.01f);  // within the cone's radius around the emitter
        else
            EXPECT_NEAR(p.x, 0, 1.01f);
    }
}

TEST_F(ParticleTest, PlaneCollisionReportsIntersectionPoints) {
    GameObject* water = GameObject::Create("Water");
    water->tag = "WaterSurface";
    water->transform().SetPosition({0, 0.5f, 0});

    ParticleSystem* ps = Burst(8, 5.0f);
    Listener* listener = ps->gameObject()->AddComponent<Listener>();
    GameObject* go = ps->gameObject();
    go->transform().SetPosition({2, 3, -1});
    go->transform().SetEulerAngles({90, 0, 0});  // cone axis (+z) turned to point down
    ps->shape = ParticleShape::Cone;
    // Zero angle and radius put the 8 particles on one vertical line through x = 2, z = -1, which
    // is why the intersections can be checked so tightly.
    ps->shapeAngle = 0;
    ps->shapeRadius = 0.0f;
    // From y = 3 down to the water at 0.5 is 2.5 units, about 0.6 s at this speed, so the hit
    // falls within the one second run.
    ps->startSpeed = 4;
    ps->startSize = 0.2f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->collision.enabled = true;
    ps->collision.planes[0] = &water->transform();
    ps->collision.bounce = 0.5f;
    int signalled = 0;
    ps->onParticleCollision.Add(this, [&](const ParticleCollisionEvent&) { ++signalled; });

    Engine::Get().RunFor(1.0f, kDt);
    ASSERT_EQ(listener->events.size(), 8u);  // each particle hit the water once
    EXPECT_EQ(signalled, 8);
    for (const ParticleCollisionEvent& e : listener->events) {
        EXPECT_NEAR(e.intersection.y, 0.5f, 1e-3f);  // on the plane, not at the centre
        EXPECT_NEAR(e.intersection.x, 2, 1e-3f);
        EXPECT_NEAR(e.intersection.z, -1, 1e-3f);
        EXPECT_EQ(e.normal, Vector3::up());
        // The event carries the velocity from before the bounce, still pointing down.
        EXPECT_LT(e.velocity.y, 0);
        EXPECT_EQ(e.other.get(), water);
    }
    ASSERT_FALSE(listener->others.empty());
    EXPECT_EQ(listener->others[0], water);
    // They bounced: above the plane, going up or resting.
    for (const Particle& p : ps->particles()) EXPECT_GE(p.position.y, 0.5f);
}

TEST_F(ParticleTest, PlanesAreOneSidedAndLifetimeLossKills) {
    GameObject* floor = GameObject::Create("Floor");
    ParticleSystem* ps = Burst(5, 5.0f);
    // The floor stays at the origin, so at 5 units per second the particles cross it from behind
    // after about 0.4 s. That must neither raise an event nor cost a particle.
    ps->gameObject()->transform().SetPosition({0, -2, 0});
    ps->gameObject()->transform().SetEulerAngles({-90, 0, 0});  // shooting up through it
    ps->shapeAngle = 0;
    ps->shapeRadius = 0;
    ps->startSpeed = 5;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->collision.enabled = true;
    // Slot 0 is left unset on purpose: an unused slot must not stop later ones from working, and
    // planeIndex below has to report the array slot, 1.
    ps->collision.planes[1] = &floor->transform();
    Engine::Get().RunFor(1.0f, kDt);
    EXPECT_TRUE(ps->collisionEvents().empty());
    EXPECT_EQ(ps->particleCount(), 5);

    // From above, with full lifetime loss: every particle dies on the hit.
    Engine::Reset();
    floor = GameObject::Create("Floor");
    ps = Burst(5, 5.0f);
    ps->gameObject()->transform().SetPosition({0, 2, 0});
    ps->gameObject()->transform().SetEulerAngles({90, 0, 0});
    ps->shapeAngle = 0;
    ps->shapeRadius = 0;
    ps->startSpeed = 5;
    ps->collision.enabled = true;
    ps->collision.planes[1] = &floor->transform();
    ps->collision.lifetimeLoss = 1.0f;
    int hits = 0;
    ps->onParticleCollision.Add(this, [&](const ParticleCollisionEvent& e) {
        EXPECT_EQ(e.planeIndex, 1);
        ++hits;
    });
    Engine::Get().RunFor(1.0f, kDt);
    EXPECT_EQ(hits, 5);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, DeterministicAndLeavesTheGameRandomAlone) {
    // The seed is set after the system woke and started playing, as scene builders do.
    auto positions = [&](uint32_t seed) {
        Engine::Reset();
        // Puts the game's generator in a known state, so that the draw taken after the simulation
        // can be compared with the first draw of a fresh 42 sequence.
        Random::InitState(42);
        ParticleSystem* ps = Burst(20, 5.0f);
        ps->randomSeed = seed;
        // A range instead of a fixed speed, so the seed affects how far particles travel as well
        // as where they start.
        ps->startSpeed = MinMaxFloat{1, 3};
        ps->shape = ParticleShape::Sphere;
        Engine::Get().Run(10, kDt);
        std::vector<Vector3> out;
        for (auto& p : ps->particles()) out.push_back(p.position);
        out.push_back({Random::value(), 0, 0});  // the game's next draw
        return out;
    };
    auto a = positions(99), b = positions(99), other = positions(100);
    // 20 particle positions plus the one entry that holds the game's draw.
    ASSERT_EQ(a.size(), 21u);
    EXPECT_EQ(a, b);
    ASSERT_EQ(other.size(), 21u);
    EXPECT_NE(a[0], other[0]);  // the seed is what decides
    // Seeding again and drawing once gives the sequence's first value. It matches the recorded one
    // only if emitting and simulating took nothing from the game's generator.
    Random::InitState(42);
    EXPECT_EQ(a.back().x, Random::value());
}

TEST_F(ParticleTest, DeactivationClearsAndActivationReplays) {
    ParticleSystem* ps = Burst(10, 5.0f);
    Engine::Get().Step(kDt);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->gameObject()->SetActive(false);
    // Checked without a step in between: clearing happens within SetActive. The 5 s lifetime rules
    // out that the particles simply aged away.
    EXPECT_EQ(ps->particleCount(), 0);
    Engine::Get().Run(5);
    ps->gameObject()->SetActive(true);  // playOnAwake: plays again
    Engine::Get().Step(kDt);
    EXPECT_EQ(ps->particleCount(), 10);
    // A copy has the settings, not the particles.
    GameObject* copy = Instantiate(ps->gameObject());
    auto* cps = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(cps->bursts.size(), 1u);
    // Read before the copy is stepped, so its own burst has not fired yet and any particle here
    // would have been copied.
    EXPECT_EQ(cps->particleCount(), 0);
}

}  // namespace
