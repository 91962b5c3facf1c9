// Rigid bodies: gravity, landing, force modes, contacts, kinematic bodies.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/Collision.h"

using namespace zem;
using zem::test::PhysicsTest;

namespace {

// Runs rigid bodies through fixed physics steps and checks their velocities, resting places and
// collision callbacks. Each test builds its scene, advances it with Seconds or Step, then reads
// the bodies, their transforms and the contact list. CollisionLog components append to the global
// g_contacts while the steps run, and BodyTest::SetUp empties that list, so tests read only their
// own entries. Expected values come from hand-worked mechanics, with tolerances for what the
// solver leaves over.
struct Contact {
    std::string receiver, other;
    Collision collision;
};
// Holds entries in the order the callbacks ran. It is global because the components that write it
// are created by the engine and have no link to the test object.
std::vector<Contact> g_contacts;

class CollisionLog : public Component {
    ZEM_COMPONENT(CollisionLog)
  public:
    // Copies the collision, as the reference is only known to be good during the callback. With
    // freezeOnContact set, the object must also carry a Rigidbody, since the result of
    // GetComponent is used without a check.
    void OnCollisionEnter(const Collision& c) override {
        g_contacts.push_back({gameObject()->name, c.collider->gameObject()->name, c});
        if (freezeOnContact) GetComponent<Rigidbody>()->SetIsKinematic(true);
    }
    // Off by default, so that logging alone leaves the simulation as it is.
    bool freezeOnContact = false;
};

// Raises its kinematic body by `step` every physics step.
class Lift : public Component {
    ZEM_COMPONENT(Lift)
  public:
    // The target is taken from the body's current position, so the rise adds up: 50 steps of 0.01
    // give 0.5.
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + Vector3{0, step, 0});
    }
    // Distance per fixed step, not per second: 0.01 every 0.02 s is a speed of 0.5 m/s.
    float step = 0.01f;
};

struct BodyTest : PhysicsTest {
    // The base class resets the engine but knows nothing of g_contacts, so the list has to be
    // cleared here as well.
    void SetUp() override {
        PhysicsTest::SetUp();
        g_contacts.clear();
    }
    static void Seconds(float s) { Engine::Get().RunFor(s); }
};

// Must agree with the engine's default gravity, which the free-fall checks compare against.
const float kG = 9.81f;

}  // namespace

// Runs the same drop for a box and a sphere. Both reach 0.5 below their centre, so one set of
// expected heights serves for both.
TEST_F(BodyTest, FallsUnderGravityAndComesToRestOnABox) {
    for (bool sphere : {false, true}) {
        SCOPED_TRACE(sphere ? "sphere" : "box");
        // SetUp ran once for the whole test. Without this reset the second pass would start with
        // the first pass's ground and faller still in place.
        Engine::Reset();
        Box("ground", {0, 0, 0}, {4, 1, 4});
        GameObject* faller = sphere ? Sphere("faller", {0, 3, 0}, 0.5f) : Box("faller", {0, 3, 0});
        auto* rb = faller->AddComponent<Rigidbody>();

        // 0.2 s of free fall: ten fixed steps of 0.02 s.
        Seconds(0.2f);
        // Ten steps of 9.81 * 0.02 add up to about -1.96 m/s, with no drag taken off.
        EXPECT_NEAR(rb->velocity().y, -kG * 0.2f, 1e-3f);
        EXPECT_LT(faller->transform().position().y, 3.0f);

        // The centre drops 2 m from y = 3 to y = 1, which takes about 0.64 s, so more than two
        // seconds are left to settle.
        Seconds(3.0f);
        Vector3 p = faller->transform().position();
        EXPECT_NEAR(p.y, 1.0f, 0.02f);  // resting on the top face at y = 0.5
        EXPECT_NEAR(p.x, 0.0f, 0.01f);
        EXPECT_NEAR(p.z, 0.0f, 0.01f);
        EXPECT_LT(rb->velocity().magnitude(), 0.05f);
        // The transform is where the body is: a ray finds the resting object there.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10));
        EXPECT_EQ(hit.gameObject(), faller);
        EXPECT_EQ(hit.rigidbody, rb);
        EXPECT_NEAR(hit.point.y, p.y + 0.5f, 1e-4f);
    }
}

// Applies one push per case to a fresh body and compares the velocity after exactly one step with
// a value worked out from mass, inertia and step length.
TEST_F(BodyTest, ForceModesChangeVelocityAsExpected) {
    // Mass 2, no gravity, one physics step of 0.02 s.
    struct Case {
        const char* what;
        ForceMode mode;
        bool torque;
        float expected;  // velocity along x (linear) or y (angular) after the step
    };
    // Works out to 1 / 1.001, about 0.999. For the torque impulse it turns 3 into 2.997, a
    // difference larger than the 1e-3 tolerance, so it can't be dropped.
    const float angularDamping = 1.0f / (1.0f + 0.05f * 0.02f);  // default angular drag
    // The linear rows come to 0.1, 0.2, 5 and 10: only Force and Impulse divide by the mass, and
    // only Force and Acceleration scale with the step.
    const Case cases[] = {
        {"force", ForceMode::Force, false, 10.0f / 2.0f * 0.02f},
        {"acceleration", ForceMode::Acceleration, false, 10.0f * 0.02f},
        {"impulse", ForceMode::Impulse, false, 10.0f / 2.0f},
        {"velocity change", ForceMode::VelocityChange, false, 10.0f},
        // A unit cube of mass 2 has the moment of inertia 2/6 about each axis.
        {"torque impulse", ForceMode::Impulse, true, 1.0f / (2.0f / 6.0f) * angularDamping},
        {"angular velocity change", ForceMode::VelocityChange, true, 1.0f * angularDamping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        GameObject* go = Box("body", {0, 0, 0});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        if (c.torque)
            rb->AddTorque({0, c.torque ? 1.0f : 0, 0}, c.mode);
        else
            rb->AddForce({10, 0, 0}, c.mode);
        // Gathered, not applied before the step.
        EXPECT_EQ(rb->velocity(), Vector3::zero());
        // The expected values hold for one fixed step only, so the count is asserted before any
        // velocity is compared.
        Engine::Get().Step(0.02f);
        ASSERT_EQ(Engine::Get().fixedStepCount(), 1);
        if (c.torque)
            EXPECT_NEAR(rb->angularVelocity().y, c.expected, 1e-3f);
        else
            EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
        // A force acts for one step only; an impulse's velocity stays.
        Engine::Get().Step(0.02f);
        // Spin is left out because angular drag takes its share again in the second step, so
        // c.expected would no longer be the exact value.
        if (!c.torque) {
            EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
        }
    }
}

// Both objects carry a log, though only the cube has a Rigidbody, so the test sees the same
// landing from both sides.
TEST_F(BodyTest, OnCollisionEnterFiresOnceOnLanding) {
    GameObject* ground = Box("ground", {0, 0, 0}, {4, 1, 4});
    ground->AddComponent<CollisionLog>();
    GameObject* cube = Box("cube", {0, 2, 0});
    auto* rb = cube->AddComponent<Rigidbody>();
    cube->AddComponent<CollisionLog>();
    // The 1 m fall takes about 0.45 s. The remaining time at rest would expose an enter event that
    // repeats while the boxes stay in touch.
    Seconds(3.0f);

    // One entry per side. This is an assert because the next lines index both entries.
    ASSERT_EQ(g_contacts.size(), 2u);
    // Sorts the pair by receiver, so the test doesn't depend on which side is told first.
    const Contact& mine = g_contacts[0].receiver == "cube" ? g_contacts[0] : g_contacts[1];
    const Contact& theirs = g_contacts[0].receiver == "cube" ? g_contacts[1] : g_contacts[0];
    EXPECT_EQ(mine.other, "ground");
    EXPECT_EQ(theirs.other, "cube");
    EXPECT_EQ(mine.collision.collider, ground->GetComponent<BoxCollider>());
    // The ground has no Rigidbody, so the field is null and gameObject is the collider's own
    // object.
    EXPECT_EQ(mine.collision.rigidbody, nullptr);
    EXPECT_EQ(mine.collision.gameObject, ground);
    EXPECT_EQ(theirs.collision.rigidbody, rb);
    EXPECT_EQ(theirs.collision.transform, &cube->transform());
    // Falling 1 m gives about 4.4 m/s; the ground comes up at the cube, as the cube sees it.
    EXPECT_GT(mine.collision.relativeVelocity.y, 4.0f);
    EXPECT_LT(mine.collision.relativeVelocity.y, 5.0f);
    EXPECT_EQ(theirs.collision.relativeVelocity, -mine.collision.relativeVelocity);
    // Without this, an empty contact list would let the loop below pass without checking anything.
    ASSERT_GT(mine.collision.contactCount(), 0);
    for (const ContactPoint& p : mine.collision.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // away from the ground, towards the cube
        EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
        EXPECT_EQ(p.thisCollider, cube->GetComponent<BoxCollider>());
    }
    // The same contact seen from the ground: the normal is flipped and points down, from the cube
    // towards the ground.
    EXPECT_NEAR(theirs.collision.GetContact(0).normal.y, -1.0f, 1e-3f);
}

TEST_F(BodyTest, ContactNamesTheChildColliderOfACompoundBody) {
    GameObject* ground = Box("ground", {0, 0, 0}, {8, 1, 2});
    ground->AddComponent<CollisionLog>();
    GameObject* root = GameObject::Create("root");
    root->transform().SetPosition({0, 2, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    root->AddComponent<CollisionLog>();
    GameObject* left = Box("left", {-2, 0, 0}, {1, 1, 1}, 0, &root->transform());
    GameObject* right = Box("right", {2, 0, 0}, {1, 1, 1}, 0, &root->transform());
    // With three equal cubes the centroid is x = (-2 + 2 + 2) / 3 and y = 2 + (0 + 0 + 1) / 3.
    GameObject* top = Box("top", {2, 1, 0}, {1, 1, 1}, 0, &root->transform());
    // The centre of mass is the colliders' centroid: a third of the way towards the right.
    EXPECT_EQ(rb->worldCenterOfMass(), Vector3(2.0f / 3.0f, 2 + 1.0f / 3.0f, 0));
    // Without the top cube the body is symmetric about x = 0, so it falls level and both feet
    // touch down in the same step. The new centre of mass has to show before any step runs.
    DestroyImmediate(top);
    EXPECT_EQ(rb->worldCenterOfMass(), Vector3(0, 2, 0));
    Seconds(3.0f);

    std::vector<std::string> groundSaw, rootSaw;
    for (const Contact& c : g_contacts) {
        if (c.receiver == "ground") {
            groundSaw.push_back(c.other);
            // The collider names the child that touched, while rigidbody and gameObject name the
            // body that owns it.
            EXPECT_EQ(c.collision.rigidbody, rb);
            EXPECT_EQ(c.collision.gameObject, root);
        }
        if (c.receiver == "root") rootSaw.push_back(c.other);
    }
    // Both land in the same step: one contact each, in creation order.
    EXPECT_EQ(groundSaw, (std::vector<std::string>{"left", "right"}));
    // The root gets one event per pair of colliders, so the single ground object appears twice.
    EXPECT_EQ(rootSaw, (std::vector<std::string>{"ground", "ground"}));
    EXPECT_NEAR(left->transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(right->transform().position().y, 1.0f, 0.03f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndCarriesADynamicOne) {
    GameObject* platform = Box("platform", {0, 0, 0}, {4, 1, 4});
    auto* prb = platform->AddComponent<Rigidbody>();
    prb->SetIsKinematic(true);
    GameObject* crate = Box("crate", {0, 1, 0});
    crate->AddComponent<Rigidbody>();
    Seconds(0.5f);
    EXPECT_NEAR(platform->transform().position().y, 0.0f, 1e-6f);  // no gravity on it
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.02f);

    platform->AddComponent<Lift>()->step = 0.01f;
    Seconds(1.0f);  // about 50 steps up
    float py = platform->transform().position().y;
    EXPECT_NEAR(py, 0.5f, 0.03f);
    // The crate's centre stays one unit above the platform's, half a unit for each box, so it must
    // have risen along with it.
    EXPECT_NEAR(crate->transform().position().y, py + 1.0f, 0.03f);

    // Moved by code: placed there at once, for queries and for the simulation.
    DestroyImmediate(platform->GetComponent<Lift>());
    platform->transform().SetPosition({10, 0, 0});
    EXPECT_EQ(HitDown({10, 5, 0}), "platform");
    Seconds(0.5f);
    // The crate's centre starts about 1 m above py. Free fall covers about 1.2 m in half a second,
    // enough to bring it below the platform's old centre.
    EXPECT_LT(crate->transform().position().y, py);  // nothing under it any more
}

TEST_F(BodyTest, DynamicBodyMovedByCodeContinuesFromThere) {
    GameObject* ball = Sphere("ball", {0, 10, 0}, 0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    Seconds(0.2f);
    float v = rb->velocity().y;
    ball->transform().SetPosition({5, 20, 0});
    EXPECT_EQ(HitDown({5, 30, 0}), "ball");
    Engine::Get().Step(0.02f);
    EXPECT_NEAR(ball->transform().position().x, 5.0f, 1e-4f);
    // The step updates the velocity first and moves the ball with the new value: from about -1.96
    // to -2.16 m/s, so it ends near y = 19.957.
    EXPECT_NEAR(ball->transform().position().y, 20.0f + (v - kG * 0.02f) * 0.02f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, v - kG * 0.02f, 1e-3f);
}

TEST_F(BodyTest, ChildBodyUnderAMovedParentIsWrittenBackInWorldSpace) {
    GameObject* holder = GameObject::Create("holder");
    holder->transform().SetPosition({3, 0, 0});
    // The turned and shifted parent makes local and world coordinates differ. A world position
    // written back as a local one would put the ball in the wrong place.
    holder->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* ball = Sphere("ball", {3, 5, 0}, 0.5f);
    ball->transform().SetParent(&holder->transform(), true);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Seconds(1.0f);
    // One second at 1 m/s along world x, from 3 to 4, whatever way the parent faces.
    EXPECT_NEAR(ball->transform().position().x, 4.0f, 0.01f);
    EXPECT_NEAR(ball->transform().position().y, 5.0f, 1e-4f);
    // The holder moved by code takes the ball along (a teleport), keeping its velocity.
    holder->transform().SetPosition({3, 0, 10});
    Seconds(1.0f);
    EXPECT_NEAR(ball->transform().position().x, 5.0f, 0.02f);
    EXPECT_NEAR(ball->transform().position().z, 10.0f, 0.01f);
}

TEST_F(BodyTest, ConstraintsAndGravitySettings) {
    GameObject* go = Box("body", {0, 0, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    // Locks x and all rotation but leaves y free, so the same run can check gravity too.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX |
                       RigidbodyConstraints::FreezeRotation);
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 0, 3}, ForceMode::VelocityChange);
    Physics::gravity = {0, -1, 0};
    Seconds(0.2f);
    // Physics::gravity is static and outlives this body, so the usual value is put back for
    // whatever runs next.
    Physics::gravity = {0, -9.81f, 0};
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(rb->velocity().y, -0.2f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR(go->transform().position().x, 0.0f, 1e-6f);

    rb->SetUseGravity(false);
    // Switching gravity off doesn't take away the speed already gained, about -0.2 m/s, so it is
    // cleared first.
    rb->SetVelocity(Vector3::zero());
    Seconds(0.2f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

TEST_F(BodyTest, TurningKinematicInsideOnCollisionEnterStopsTheBody) {
    Box("ground", {0, 0, 0}, {4, 1, 4});
    GameObject* cube = Box("cube", {0, 3, 0});
    auto* rb = cube->AddComponent<Rigidbody>();
    cube->AddComponent<CollisionLog>()->freezeOnContact = true;
    Seconds(2.0f);
    // Only the cube has a log, so one landing gives one entry.
    ASSERT_EQ(g_contacts.size(), 1u);
    EXPECT_TRUE(rb->isKinematic());
    float y = cube->transform().position().y;
    // The tolerance is wider than for a settled box, since the cube is frozen where the first
    // contact found it.
    EXPECT_NEAR(y, 1.0f, 0.1f);
    Seconds(1.0f);
    // Compared exactly: a kinematic body that nobody moves must not drift at all.
    EXPECT_EQ(cube->transform().position().y, y);
    EXPECT_EQ(g_contacts.size(), 1u);
}
