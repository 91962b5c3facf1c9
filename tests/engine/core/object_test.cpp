/*
 * Checks objects, their hierarchy and the handles that refer to them. The tests build small trees
 * through GameObject and Transform, change them, and look at placement, lookup, activation,
 * copying and destruction. The engine is a global singleton, so the fixture resets it on both
 * sides of each test. Destruction takes effect only when the engine is stepped, and those tests
 * therefore look through handles before and after a step.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"

using namespace zem;

namespace {
// Carries one of each kind of field that copying has to treat: two single handles, a list of
// handles and a plain value.
class Follower : public Component {
    ZEM_COMPONENT(Follower)
  public:
    Handle<GameObject> target;
    Handle<Transform> outside;
    std::vector<Handle<Component>> list;
    int value = 0;
};

struct EngineFixture : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};
using ObjectTest = EngineFixture;
}  // namespace

TEST_F(ObjectTest, ReparentingKeepsWorldPlacement) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child");
    // Placed 4 units along world z from the parent, before it is attached.
    child->transform().SetPosition({10, 0, 4});
    child->transform().SetParent(&parent->transform());
    EXPECT_EQ(child->transform().position(), Vector3(10, 0, 4));
    // +z world is -x in the parent's rotated frame, halved by its scale.
    EXPECT_EQ(child->transform().localPosition(), Vector3(-2, 0, 0));
    EXPECT_EQ(parent->transform().TransformPoint({-2, 0, 0}), Vector3(10, 0, 4));
    EXPECT_EQ(parent->transform().InverseTransformPoint({10, 0, 4}), Vector3(-2, 0, 0));
    EXPECT_EQ(parent->transform().forward(), Vector3::right());
    EXPECT_EQ(parent->transform().right(), Vector3::back());

    parent->transform().SetPosition({0, 5, 0});  // children follow at once
    // The local offset is still (-2, 0, 0); scaled by 2 and turned by 90 degrees it is 4 along
    // world z, added to the parent's new position.
    EXPECT_EQ(child->transform().position(), Vector3(0, 5, 4));

    child->transform().SetParent(nullptr, false);  // keeps local values instead
    // With its old local position and no parent, the child's local and world positions are now the
    // same.
    EXPECT_EQ(child->transform().position(), Vector3(-2, 0, 0));
}

TEST_F(ObjectTest, ChildOrderFindAndCycles) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    a->transform().SetParent(&root->transform());
    b->transform().SetParent(&root->transform());
    c->transform().SetParent(&b->transform());
    EXPECT_EQ(root->transform().GetChild(0), &a->transform());
    EXPECT_EQ(root->transform().Find("b/c"), &c->transform());
    EXPECT_EQ(root->transform().Find("b/x"), nullptr);
    // Moves b ahead of a, which had been first because it was attached first.
    b->transform().SetSiblingIndex(0);
    EXPECT_EQ(root->transform().GetChild(0), &b->transform());
    // c sits below root by way of b, so root would become its own ancestor. The call leaves the
    // hierarchy as it was.
    root->transform().SetParent(&c->transform());  // refused: would be a cycle
    EXPECT_EQ(root->transform().parent(), nullptr);
}

TEST_F(ObjectTest, FindByNameAndTagSkipsInactive) {
    GameObject* p = GameObject::Create("Player");
    p->tag = "Player";
    EXPECT_EQ(GameObject::Find("Player"), p);
    EXPECT_EQ(GameObject::FindWithTag("Player"), p);
    p->SetActive(false);
    EXPECT_EQ(GameObject::Find("Player"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Player").empty());
}

TEST_F(ObjectTest, ActivationAcrossHierarchy) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&root->transform());
    root->SetActive(false);
    // The child's own flag is untouched by the parent; only its effective state changes, and it
    // returns with the parent.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    root->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    child->SetActive(false);
    auto* f = child->AddComponent<Follower>();
    // The search skips inactive objects unless its argument asks for them.
    EXPECT_EQ(root->GetComponentInChildren<Follower>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Follower>(true), f);
    // The upward search starts at the object itself, so it finds the child's own transform first.
    EXPECT_EQ(child->GetComponentInParent<Transform>(), &child->transform());
}

TEST_F(ObjectTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
    GameObject* outsider = GameObject::Create("outsider");
    GameObject* tmpl = GameObject::CreateTemplate("Field");
    tmpl->tag = "RegularField";
    tmpl->SetLayer(8);
    GameObject* inner = GameObject::CreateTemplate("Inner");
    inner->transform().SetParent(&tmpl->transform());
    inner->transform().SetLocalPosition({0, 1, 0});
    auto* f = tmpl->AddComponent<Follower>();
    f->value = 7;
    f->target = inner;
    f->outside = &outsider->transform();
    // A handle to the component itself, stored in a list, to check that remapping also reaches
    // into containers.
    f->list.push_back(f);

    EXPECT_EQ(GameObject::Find("Field"), nullptr);  // templates are not in the scene
    GameObject* copy = Instantiate(tmpl, {3, 0, 0}, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Field(Clone)");
    EXPECT_EQ(copy->tag, "RegularField");
    EXPECT_EQ(copy->layer(), 8);
    auto* cf = copy->GetComponent<Follower>();
    ASSERT_NE(cf, nullptr);
    EXPECT_EQ(cf->value, 7);
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject* copiedInner = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(cf->target.get(), copiedInner);              // inside: remapped
    EXPECT_EQ(cf->outside.get(), &outsider->transform());  // outside: kept
    EXPECT_EQ(cf->list[0].get(), cf);
    // The copy was placed at (3, 0, 0) and the inner object keeps its local (0, 1, 0).
    EXPECT_EQ(copiedInner->transform().position(), Vector3(3, 1, 0));
    EXPECT_TRUE(cf->awakened());
    EXPECT_FALSE(f->awakened());  // the template never runs
}

TEST_F(ObjectTest, HandlesReadMissingAfterDestroyAtEndOfFrame) {
    GameObject* go = GameObject::Create("doomed");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&go->transform());
    auto* f = child->AddComponent<Follower>();
    Handle<GameObject> h = go;
    Handle<Follower> hf = f;
    // Only the parent is named, yet the child and its component have to go with it.
    Destroy(go);
    EXPECT_TRUE(h);  // still there for the rest of the frame
    Engine::Get().Step(1 / 60.f);
    EXPECT_FALSE(h);
    // The raw pointers above must not be used from here on; handles report the loss by reading as
    // empty.
    EXPECT_FALSE(hf);
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(GameObject::Find("child"), nullptr);

    GameObject* later = GameObject::Create("later");
    Handle<GameObject> hl = later;
    Destroy(later, 0.5f);
    // 0.45 s falls just short of the 0.5 s delay, and the further 0.1 s below goes past it.
    Engine::Get().RunFor(0.45f);
    EXPECT_TRUE(hl);
    Engine::Get().RunFor(0.1f);
    EXPECT_FALSE(hl);
}

TEST_F(ObjectTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = GameObject::Create("x");
    auto* f = go->AddComponent<Follower>();
    Handle<Follower> hf = f;
    // Given a component, Destroy removes just that component, again only once the frame has ended.
    Destroy(f);
    Engine::Get().Step(1 / 60.f);
    EXPECT_FALSE(hf);
    EXPECT_EQ(go->GetComponent<Follower>(), nullptr);
    EXPECT_TRUE(go->alive());
}
