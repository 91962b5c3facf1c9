// Ray casts, sweeps and overlaps against colliders placed and moved by code.
#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/World.h"

using namespace zem;
using zem::test::PhysicsTest;

namespace {
using QueryTest = PhysicsTest;

// Casts rays, sweeps spheres and tests overlaps against colliders that code places, moves,
// disables and destroys. Scenes are built with the Box and Sphere helpers and then queried, often
// with no engine step in between, so a change has to show in the very next query. HitDown reduces
// a downward ray to the name it hit, or an empty string for a miss, and Names does the same for a
// list of hits while keeping its order, so comparisons cover the order as well. Distances are
// worked out from unit boxes whose faces lie 0.5 from their centres.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.gameObject()->name);
    return out;
}
}  // namespace

TEST_F(QueryTest, FixedMaskLeavesLayerNineInvisible) {
    struct Case {
        int layer;
        // One bit per layer. -513 is ~(1 << 9), every bit except bit 9, and -1 is every bit.
        int mask;
        bool hit;
    };
    // Layers 8 and 10 guard against being off by one around layer 9, and layer 31 sits on the sign
    // bit of the mask.
    const Case cases[] = {
        {9, -513, false},
        {0, -513, true},
        {8, -513, true},
        {10, -513, true},
        {31, -513, true},
        {9, -1, true},
        {2, -513, true},
        // The default mask skips "Ignore Raycast" and nothing else.
        {2, Physics::DefaultRaycastLayers, false},
        {9, Physics::DefaultRaycastLayers, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " mask " << c.mask);
        // A field left over from an earlier case would stand in the same place and answer the ray
        // for the layer under test.
        Engine::Reset();
        Box("field", {0, 0, 0}, {1, 1, 1}, c.layer);
        EXPECT_EQ(Physics::Raycast({0, 2, 0}, Vector3::down(), 3, c.mask), c.hit);
    }
}

// The veil lies nearer to the ray's start than the field. It must be skipped, not end the search.
TEST_F(QueryTest, LayerNineObjectDoesNotHideWhatIsBehindIt) {
    Box("veil", {0, 1, 0}, {1, 1, 1}, 9);
    Box("field", {0, 0, 0}, {1, 0.2f, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vector3::down(), hit, 5, -513));
    EXPECT_EQ(hit.gameObject()->name, "field");
    // From y = 3 to the field's top at 0.1. A hit on the veil's top at 1.5 would give 1.5 instead.
    EXPECT_NEAR(hit.distance, 2.9f, 1e-5f);
}

TEST_F(QueryTest, RaysPassThroughTriggers) {
    GameObject* t = Box("trigger", {0, 1, 0});
    t->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Box("floor", {0, 0, 0}, {1, 0.2f, 1});
    EXPECT_EQ(HitDown({0, 3, 0}), "floor");
    // RaycastAll must leave the trigger out as well, so only the floor is counted.
    EXPECT_TRUE(Physics::RaycastAll({0, 3, 0}, Vector3::down(), 5).size() == 1);
    // The small sphere sits at the trigger's centre and ends at y = 0.8, well above the floor's
    // top at 0.1, so the trigger is all it could find.
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.2f).empty());
    // Turning the trigger into a solid collider makes it visible at once.
    t->GetComponent<BoxCollider>()->SetIsTrigger(false);
    EXPECT_EQ(HitDown({0, 3, 0}), "trigger");
}

TEST_F(QueryTest, NearestHitWinsWhateverTheCreationOrder) {
    // The far box is created first, so a search that stops at the first collider in creation order
    // would report the wrong one.
    Box("far", {0, 0, 5});
    Box("near", {0, 0, 2});
    Box("behind", {0, 0, -2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.gameObject()->name, "near");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 1.5f));
    // The normal faces back towards the ray's start, against its direction.
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    // Hits come sorted by distance, not by creation, and the box behind the origin is left out.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 10)),
              (std::vector<std::string>{"near", "far"}));
    // The near face is 1.5 away, so a ray of 1.4 falls just short.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 1.4f));
}

TEST_F(QueryTest, RayStartingInsideAColliderSeesThroughIt) {
    // The player's own cube must not hide the field below it.
    Box("player", {0, 1, 0});
    Box("field", {0, 0, 0});
    // The ray starts at the player's centre and meets the field's top after 0.5. The player's
    // lower face lies at that same height but isn't reported, because the ray starts inside it.
    EXPECT_EQ(HitDown({0, 1, 0}, 1), "field");
}

// The hit names two levels: collider and gameObject are the child that was struck, while rigidbody
// and transform belong to the body above it.
TEST_F(QueryTest, CompoundHitReportsChildColliderAndBodyTransform) {
    GameObject* root = GameObject::Create("body");
    root->transform().SetPosition({0, 5, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    GameObject* left = Box("left", {-2, 0, 0}, {1, 1, 1}, 0, &root->transform());
    Box("right", {2, 0, 0}, {1, 1, 1}, 0, &root->transform());
    GameObject* loose = Box("loose", {6, 5, 0});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-2, 10, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.collider, left->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject(), left);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, &root->transform());
    EXPECT_EQ(left->GetComponent<BoxCollider>()->attachedRigidbody(), rb);

    ASSERT_TRUE(Physics::Raycast({6, 10, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.rigidbody, nullptr);
    // With no body above it, transform falls back to the collider's own.
    EXPECT_EQ(hit.transform, &loose->transform());

    // Removing the body leaves the children as static colliders of their own.
    rb->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({-2, 10, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The children stay where they were and can still be hit, but now each answers for itself.
    EXPECT_EQ(hit.transform, &left->transform());
}

TEST_F(QueryTest, TransformsMovedByCodeAreSeenByTheNextRay) {
    GameObject* board = GameObject::Create("board");
    GameObject* field = Box("field", {0, 0, 0}, {1, 1, 1}, 0, &board->transform());
    GameObject* solo = Box("solo", {5, 0, 0});
    EXPECT_EQ(HitDown({0, 2, 0}), "field");

    solo->transform().SetPosition({3, 0, 0});
    EXPECT_EQ(HitDown({3, 2, 0}), "solo");
    // The old place must be empty too; a stale copy left there would still be hit.
    EXPECT_EQ(HitDown({5, 2, 0}), "");

    // A moved parent carries its child collider along.
    board->transform().SetPosition({0, 0, 7});
    EXPECT_EQ(HitDown({0, 2, 0}), "");
    EXPECT_EQ(HitDown({0, 2, 7}), "field");
    // Rotation and scale of the parent too.
    board->transform().SetLocalScale({1, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 7}, Vector3::down(), hit, 10));
    // The parent's scale of 4 stretches the half height from 0.5 to 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-5f);
    // The local offset is added to the board's place, so the field ends up at x = 2, z = 7.
    field->transform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(HitDown({2, 5, 7}), "field");
}

// Takes three colliders out in different ways: by their own object, by an inactive parent and by
// the component alone. Each must vanish at once and come back when switched on again.
TEST_F(QueryTest, DeactivatedDisabledOrDestroyedCollidersAreNotHit) {
    GameObject* a = Box("a", {0, 0, 0});
    GameObject* parent = GameObject::Create("parent");
    GameObject* b = Box("b", {3, 0, 0}, {1, 1, 1}, 0, &parent->transform());
    GameObject* c = Box("c", {6, 0, 0});

    a->SetActive(false);
    parent->SetActive(false);
    c->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(HitDown({0, 2, 0}), "");
    EXPECT_EQ(HitDown({3, 2, 0}), "");
    EXPECT_EQ(HitDown({6, 2, 0}), "");

    // Moved while inactive, back where it now is.
    a->transform().SetPosition({0, 0, 4});
    a->SetActive(true);
    parent->SetActive(true);
    c->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(HitDown({0, 2, 4}), "a");
    EXPECT_EQ(HitDown({3, 2, 0}), "b");
    EXPECT_EQ(HitDown({6, 2, 0}), "c");

    // DestroyImmediate removes the collider at once, while Destroy leaves it in place until the
    // frame ends.
    DestroyImmediate(b);
    Destroy(c);
    EXPECT_EQ(HitDown({3, 2, 0}), "");
    EXPECT_EQ(HitDown({6, 2, 0}), "c");  // Destroy takes effect at the end of the frame
    // One frame is enough to carry out the pending Destroy.
    Engine::Get().Step(1 / 60.0f);
    EXPECT_EQ(HitDown({6, 2, 0}), "");
}

TEST_F(QueryTest, BoxColliderAddedAtRunTimeIsHit) {
    GameObject* go = GameObject::Create("late");
    go->transform().SetPosition({0, 0.5f, 0});
    // Lets the engine run first, so the collider joins a scene that is already under way.
    Engine::Get().Run(3);
    auto* box = go->AddComponent<BoxCollider>();
    // Without a size it is the unit cube.
    EXPECT_EQ(box->size(), Vector3::one());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vector3::down(), hit, 5));
    EXPECT_EQ(hit.collider, box);
    // The cube is centred at y = 0.5, so its top is at 1 and the ray from 3 travels 2.
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
    box->SetSize({1, 3, 1});
    box->SetCenter({0, 0.5f, 0});
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vector3::down(), hit, 5));
    // The local centre lifts the box to y = 1 and the half height is now 1.5, so its top is at
    // 2.5.
    EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);
    EXPECT_EQ(box->bounds().center, Vector3(0, 1, 0));
    EXPECT_EQ(box->bounds().extents, Vector3(0.5f, 1.5f, 0.5f));
}

TEST_F(QueryTest, SphereCastAllReportsEverythingTheSweepTouches) {
    // A 5x1 row of fields ahead of a sphere that already overlaps the first two.
    for (int i = 0; i < 5; ++i) Box("f" + std::to_string(i), {0, 0, static_cast<float>(i)});
    // Its near side is at x = 4.5, far beyond the 1.2 the sweep reaches sideways.
    Box("aside", {5, 0, 2});
    Box("ignored", {0, 0, 2}, {0.2f, 0.2f, 0.2f}, 2);
    std::vector<RaycastHit> hits = Physics::SphereCastAll({0, 0, 0}, 1.2f, Vector3::forward(), 2);
    // At the start the sphere reaches z = 1.2 and already overlaps f0 and f1. The near faces of f2
    // and f3 are 0.3 and 1.3 away; f4's would need 2.3, beyond the sweep's 2.
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"f0", "f1", "f2", "f3"}));
    // Overlapping at the start: distance 0, point zero, normal against the sweep.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vector3::zero());
    EXPECT_EQ(hits[0].normal, Vector3::back());
    // f2's near face (z = 1.5) is 0.3 beyond the sphere's reach.
    EXPECT_NEAR(hits[2].distance, 0.3f, 1e-4f);
    EXPECT_NEAR(hits[2].point.z, 1.5f, 1e-4f);
    EXPECT_EQ(hits[2].normal, Vector3::back());
    // Against all layers the small box on "Ignore Raycast" is found too.
    EXPECT_EQ(Physics::SphereCastAll({0, 0, 0}, 1.2f, Vector3::forward(), 2, -1).size(), 5u);

    // The single sweep skips what it starts in and reports the first thing it meets.
    RaycastHit first;
    // Unlike SphereCastAll, this call leaves out f0 and f1, which the sphere overlaps at the
    // start.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1.2f, Vector3::forward(), first, 2));
    EXPECT_EQ(first.gameObject()->name, "f2");
}

TEST_F(QueryTest, OverlapSphereFindsInterpenetratingCollidersOnly) {
    for (int x = -1; x <= 1; ++x) Box("f" + std::to_string(x + 1), {static_cast<float>(x), 0, 0});
    Sphere("ball", {0, 2, 0}, 0.5f);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject()->name);
        return out;
    };
    // Radius 0.5 at the middle field's centre only touches its neighbours' faces.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.5f)), (std::vector<std::string>{"f1"}));
    // The neighbours begin at x = -0.5 and 0.5, so a radius of 0.6 reaches 0.1 into both.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f)),
              (std::vector<std::string>{"f0", "f1", "f2"}));
    // The sphere spans y = 0.8 to 1.6, which clears the fields' tops at 0.5 and enters the ball,
    // whose lowest point is 1.5.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1.2f, 0}, 0.4f)),
              (std::vector<std::string>{"ball"}));
    EXPECT_TRUE(Physics::CheckSphere({0, 1.2f, 0}, 0.4f));
    EXPECT_FALSE(Physics::CheckSphere({0, 5, 0}, 0.4f));
}

TEST_F(QueryTest, DegenerateQueriesFindNothing) {
    Box("field", {0, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, Vector3::zero(), 10));
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, Vector3::down(), -1.0f));
    // Comparisons with NaN are false, so a check that only looks for a negative distance would let
    // it through.
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, Vector3::down(), std::nanf("")));
    EXPECT_TRUE(Physics::Raycast({0, 2, 0}, Vector3::down()));   // infinite by default
    // The top face is 1.5 away, within the limit of 1.6, which counts in world units and not in
    // multiples of the direction.
    EXPECT_TRUE(Physics::Raycast({0, 2, 0}, {0, -7, 0}, 1.6f));  // direction length ignored
    EXPECT_TRUE(Physics::SphereCastAll({0, 2, 0}, -1, Vector3::down(), 5).empty());
}

TEST_F(QueryTest, LayerMaskNames) {
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // A name that isn't found adds no bit, so the result is 1 + 32 = 33. Its index of -1 must not
    // be used as a shift.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Nope"}), (1 << 0) | (1 << 5));
    LayerMask::SetLayerName(9, "Decor");
    EXPECT_EQ(LayerMask::GetMask({"Decor"}), 1 << 9);
    // This is where the -513 used by HitDown comes from: every layer except 9.
    EXPECT_EQ(~LayerMask::GetMask({"Decor"}), -513);
    LayerMask::SetLayerName(9, "");
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
}

TEST_F(QueryTest, ResetLeavesNoWorldBehind) {
    Box("a", {0, 0, 0});
    GameObject* b = Box("b", {0, 3, 0});
    b->AddComponent<Rigidbody>();
    Engine::Get().Run(5);
    ASSERT_NE(phys::World::Instance(), nullptr);
    // Ends the life of the objects above as well, so b must not be used after this line.
    Engine::Reset();
    EXPECT_EQ(phys::World::Instance(), nullptr);
    // A query without a world reports a miss and doesn't need a collider to have been made first.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
    // A fresh world after the reset works as before.
    Box("c", {0, 0, 0});
    EXPECT_EQ(HitDown({0, 2, 0}), "c");
}
