// What a view draws, worked out headless: culling, instanced batches, blended order.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using namespace zem;

namespace {

class DrawListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Screen::Set(1080, 1920, 440);
        GameObject* go = GameObject::Create("Cam");
        go->transform().SetPosition({7, 30, -20});
        go->transform().LookAt({7, 0, 7});
        cam = go->AddComponent<Camera>();
    }
    void TearDown() override { Engine::Reset(); }

    MeshRenderer* Thing(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 at) {
        GameObject* go = GameObject::Create("Thing");
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>(std::move(mesh));
        return go->AddComponent<MeshRenderer>(std::move(mat));
    }
    // A board of `n` x `n` fields sharing one mesh and one material, as levels build them.
    std::vector<MeshRenderer*> Board(int n) {
        std::vector<MeshRenderer*> out;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                out.push_back(
                    Thing(fieldMesh, fieldMat, {static_cast<float>(x), 0, static_cast<float>(z)}));
        return out;
    }
    DrawList Draw() { return BuildDrawList(View::FromCamera(*cam)); }

    Camera* cam = nullptr;
    std::shared_ptr<Mesh> fieldMesh = Mesh::CreateRoundedBox({0.94f, 0.94f, 0.94f}, 0.1f, 3);
    std::shared_ptr<Material> fieldMat = std::make_shared<Material>(Color{0.6f, 0.8f, 0.7f});
};

TEST_F(DrawListTest, ABoardOfSharedFieldsIsOneInstancedDraw) {
    auto fields = Board(15);
    // Own copies with other colours still batch: colour travels per instance.
    for (size_t i = 0; i < fields.size(); i += 2) fields[i]->material()->color = Color::red();
    DrawList list = Draw();
    EXPECT_EQ(list.visibleRenderers, 225);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_TRUE(list.transparent.empty());
    ASSERT_EQ(list.opaque[0].instances.size(), 225u);
    int red = 0;
    for (const InstanceData& d : list.opaque[0].instances) red += d.color == Color::red();
    EXPECT_EQ(red, 113);
    EXPECT_EQ(list.triangles, 225LL * fieldMesh->triangleCount());
    // Nearest first, so the depth test spares the shading of what lies behind.
    const View v = View::FromCamera(*cam);
    float last = -1e9f;
    for (const InstanceData& d : list.opaque[0].instances) {
        const float depth =
            Vector3::Dot(Vector3{d.model[12], d.model[13], d.model[14]} - v.position, v.forward);
        EXPECT_GE(depth, last);
        last = depth;
    }

    DrawList shadows = BuildShadowCasterList();
    ASSERT_EQ(shadows.opaque.size(), 1u);
    EXPECT_EQ(shadows.opaque[0].instances.size(), 225u);
}

TEST_F(DrawListTest, RenderStateAndMeshSplitBatches) {
    Board(3);
    auto block = Mesh::CreateRoundedBox({0.8f, 0.8f, 0.8f}, 0.16f, 3);
    auto unlit = std::make_shared<Material>(Color::white());
    unlit->lit = false;
    Thing(block, fieldMat, {0, 1, 0});
    Thing(block, fieldMat, {1, 1, 0});
    Thing(fieldMesh, unlit, {2, 1, 0});
    MeshRenderer* noShadow = Thing(fieldMesh, fieldMat, {2, 1, 1});
    noShadow->receiveShadows = false;
    noShadow->castShadows = false;
    DrawList list = Draw();
    // fields (+ nothing else), blocks, unlit, not receiving shadows
    ASSERT_EQ(list.opaque.size(), 4u);
    std::vector<size_t> sizes;
    for (const DrawBatch& b : list.opaque) sizes.push_back(b.instances.size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 2, 9}));
    // The shadow pass keys on the mesh only and leaves out what casts none.
    DrawList shadows = BuildShadowCasterList();
    ASSERT_EQ(shadows.opaque.size(), 2u);
    EXPECT_EQ(shadows.opaque[0].instances.size(), 10u);
}

TEST_F(DrawListTest, BlendedDrawsGoBackToFrontAndNeighboursMerge) {
    auto glass = std::make_shared<Material>(Color{1, 1, 1, 0.5f});
    glass->renderMode = RenderMode::Transparent;
    auto glow = std::make_shared<Material>(Color{1, 1, 0, 1});
    glow->renderMode = RenderMode::Additive;
    Thing(fieldMesh, glass, {7, 0, 2});   // near
    Thing(fieldMesh, glass, {7, 0, 12});  // far
    Thing(fieldMesh, glass, {7, 0, 11});  // far, next to the one above in depth
    Thing(fieldMesh, glow, {7, 0, 7});    // middle, another blend mode
    DrawList list = Draw();
    EXPECT_TRUE(list.opaque.empty());
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_EQ(list.transparent[0].instances.size(), 2u);  // the two far ones, one draw
    EXPECT_EQ(list.transparent[1].key.mode, RenderMode::Additive);
    EXPECT_EQ(list.transparent[2].instances.size(), 1u);
    EXPECT_GT(list.transparent[0].depth, list.transparent[1].depth);
    EXPECT_GT(list.transparent[1].depth, list.transparent[2].depth);
    // Nothing blended casts a shadow.
    EXPECT_TRUE(BuildShadowCasterList().opaque.empty());
}

TEST_F(DrawListTest, CullingByLayerMaskAndFrustum) {
    Thing(fieldMesh, fieldMat, {7, 0, 7});
    MeshRenderer* hidden = Thing(fieldMesh, fieldMat, {6, 0, 7});
    hidden->gameObject()->SetLayer(5);
    Thing(fieldMesh, fieldMat, {7, 0, -40});  // behind the camera
    Thing(fieldMesh, fieldMat, {300, 0, 7});  // far off to the side
    cam->cullingMask = ~(1u << 5);
    DrawList list = Draw();
    EXPECT_EQ(list.visibleRenderers, 1);
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].instances.size(), 1u);
    cam->cullingMask = 0xFFFFFFFFu;
    EXPECT_EQ(Draw().visibleRenderers, 2);
    // Disabled renderers and inactive objects draw nothing.
    hidden->SetEnabled(false);
    EXPECT_EQ(Draw().visibleRenderers, 1);
    hidden->SetEnabled(true);
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(Draw().visibleRenderers, 1);
}

}  // namespace
