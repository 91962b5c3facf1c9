/*
 * Checks when renderers and mesh filters share an asset and when they get a copy of their own.
 * Writing through a shared pointer reaches every user of it, while material() and mesh() copy the
 * asset on first use, put the copy in the shared slot and return that same copy afterwards.
 * Assigning the slot again ends this, so the next call copies anew. The engine is reset around
 * each test, and Make builds the object under test.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using namespace zem;

namespace {

class MaterialTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }

    // A null material is allowed: effectiveMaterial() then falls back to the default one.
    MeshRenderer* Make(std::shared_ptr<Material> m) {
        GameObject* go = GameObject::Create("Thing");
        go->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Box));
        return go->AddComponent<MeshRenderer>(std::move(m));
    }
};

TEST_F(MaterialTest, SharedMaterialIsSharedMaterialIsOwn) {
    auto shared = std::make_shared<Material>(Color::red());
    MeshRenderer* a = Make(shared);
    MeshRenderer* b = Make(shared);

    shared->color = Color::green();  // everyone who shares it sees the change
    EXPECT_EQ(a->effectiveMaterial()->color, Color::green());
    EXPECT_EQ(b->effectiveMaterial()->color, Color::green());

    Material* own = a->material();  // a copy, once
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own);
    // The copy takes the place of the shared material in the renderer's slot, so a no longer
    // follows changes to the original, while b still does.
    EXPECT_EQ(a->sharedMaterial.get(), own);
    EXPECT_EQ(own->color, Color::green());
    own->color = Color::blue();
    EXPECT_EQ(shared->color, Color::green());
    EXPECT_EQ(b->effectiveMaterial()->color, Color::green());

    // Handing it a shared material again: the next material() copies that one.
    a->sharedMaterial = shared;
    Material* second = a->material();
    EXPECT_NE(second, own);
    EXPECT_NE(second, shared.get());
    EXPECT_EQ(second->color, Color::green());
    second->color = Color::red();
    EXPECT_EQ(shared->color, Color::green());
    EXPECT_EQ(b->effectiveMaterial()->color, Color::green());
}

TEST_F(MaterialTest, AFreshSharedMaterialIsNeverTakenForTheOwnCopy) {
    // The own copy is dropped, then a new shared material is made (the allocator likes to put
    // it where the copy lived): handed to the renderer, it must still be copied, not edited in
    // place for everyone who shares it.
    MeshRenderer* r = Make(nullptr);
    // One round might miss a reused address, so the swap is repeated. From the second round on,
    // the first call to material() returns the copy left by the round before.
    for (int i = 0; i < 16; ++i) {
        r->material()->color = Color::blue();
        r->sharedMaterial = nullptr;
        auto shared = std::make_shared<Material>(Color::green());
        r->sharedMaterial = shared;
        // If the renderer knew its copy by address alone, a reused address would let this red
        // reach the shared material.
        r->material()->color = Color::red();
        ASSERT_EQ(shared->color, Color::green()) << "round " << i;
        ASSERT_EQ(r->effectiveMaterial()->color, Color::red());
    }
}

TEST_F(MaterialTest, AFreshSharedMeshIsNeverTakenForTheOwnCopy) {
    MeshRenderer* r = Make(nullptr);
    auto* f = r->GetComponent<MeshFilter>();
    for (int i = 0; i < 16; ++i) {
        // Emptying the mesh is the marker here: had the filter mistaken the shared mesh for its
        // own, the second call below would leave that one with no vertices.
        f->mesh()->SetVertices({});
        f->sharedMesh = nullptr;
        // A private duplicate of the box, because Mesh::Primitive hands out one instance to
        // everybody.
        auto shared = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Box));
        f->sharedMesh = shared;
        f->mesh()->SetVertices({});
        ASSERT_GT(shared->vertexCount(), 0) << "round " << i;
    }
}

TEST_F(MaterialTest, WithoutAMaterialTheCopyIsOfTheDefault) {
    MeshRenderer* r = Make(nullptr);
    EXPECT_EQ(r->effectiveMaterial(), Material::Default());
    // The default is shared by renderers that have no material, so colouring one of them must not
    // turn the default yellow.
    r->material()->color = Color::yellow();
    EXPECT_EQ(Material::Default()->color, Color::white());
}

TEST_F(MaterialTest, CopiesOfAnObjectShareUntilTheyAskForTheirOwn) {
    MeshRenderer* original = Make(std::make_shared<Material>(Color::white()));
    Material* own = original->material();
    own->color = Color::red();
    // Instantiate copies the pointer but not the claim to own it; otherwise blue below would
    // recolour the original too.
    GameObject* copy = Instantiate(original->gameObject());
    auto* cr = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(cr->sharedMaterial.get(), own);  // shared with the original's own copy
    Material* copyOwn = cr->material();
    EXPECT_NE(copyOwn, own);
    copyOwn->color = Color::blue();
    EXPECT_EQ(original->effectiveMaterial()->color, Color::red());
}

TEST_F(MaterialTest, AnimatedColourGoesThroughTheOwnMaterial) {
    auto shared = std::make_shared<Material>(Color::white());
    MeshRenderer* a = Make(shared);
    MeshRenderer* b = Make(shared);
    ColorAnimatable* anim = a;
    // Animating a alone must split it from the shared material first, or b would fade along with
    // it.
    anim->SetAnimatedColor({1, 1, 1, 0.5f});
    EXPECT_EQ(anim->GetAnimatedColor(), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(b->effectiveMaterial()->color, Color::white());
    EXPECT_EQ(shared->color, Color::white());
}

TEST_F(MaterialTest, MeshFilterMeshIsAnOwnCopy) {
    MeshRenderer* r = Make(nullptr);
    auto* f = r->GetComponent<MeshFilter>();
    auto prim = Mesh::Primitive(PrimitiveType::Box);
    Mesh* own = f->mesh();
    EXPECT_NE(own, prim.get());
    EXPECT_EQ(f->mesh(), own);
    own->SetVertices({});
    EXPECT_GT(prim->vertexCount(), 0);
}

}  // namespace
