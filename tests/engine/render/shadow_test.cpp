// Shadows drawn for real (offscreen): the renderer keeps the shadow map of casters that did
// not move, so a shadow must still follow every caster the frame it moves, whether the rest
// of the scene is at rest or another caster moves all the time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

using namespace zem;

namespace {
constexpr int kSize = 96;

class ShadowRender : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        std::string error;
        renderer = Renderer::CreateOffscreen(kSize, kSize, &error);
        ASSERT_TRUE(renderer) << "no GL context: " << error;
        // Straight down onto a white ground, the sun straight down too: a caster's shadow
        // lies right under it.
        GameObject* cam = GameObject::Create("Cam");
        cam->transform().SetPosition({0, 10, 0});
        cam->transform().SetEulerAngles({90, 0, 0});
        auto* c = cam->AddComponent<Camera>();
        c->cullingMask = ~(1u << 8);
        c->orthographic = true;
        c->orthographicSize = 5;
        c->backgroundColor = Color::black();
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetEulerAngles({90, 0, 0});
        auto* light = sun->AddComponent<Light>();
        light->shadows = LightShadows::Hard;
        light->shadowStrength = 1.0f;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetLocalScale({10, 0.2f, 10});
        ground->transform().SetPosition({0, -0.1f, 0});
        ground->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Box));
        ground->AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white()));
    }
    void TearDown() override {
        renderer.reset();
        Engine::Reset();
    }
    // A caster the camera does not see (layer 8 is left out of its mask): only its shadow
    // shows, right under it.
    GameObject* Caster(Vector3 at) {
        GameObject* o = GameObject::Create("Caster");
        o->SetLayer(8);
        o->transform().SetPosition(at);
        o->transform().SetLocalScale({1.5f, 0.2f, 1.5f});
        o->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Box));
        o->AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white()));
        return o;
    }
    std::vector<uint8_t> Frame() {
        Engine::Get().Step(1.0f / 60.0f);
        return renderer->ReadPixels();
    }
    // Whether the ground at world (x, z) is in shadow. Seen from above, +x is right and +z up
    // in the image, 10 world units across it; rows run top-down.
    static bool Dark(const std::vector<uint8_t>& px, float x, float z) {
        const int col = static_cast<int>((x + 5.0f) / 10.0f * kSize);
        const int row = static_cast<int>((5.0f - z) / 10.0f * kSize);
        const uint8_t* p = &px[(static_cast<size_t>(row) * kSize + col) * 4];
        return p[0] + p[1] + p[2] < 3 * 200;  // lit ground is white, shadow the ambient
    }
    std::unique_ptr<Renderer> renderer;
};
}  // namespace

TEST_F(ShadowRender, AShadowFollowsItsCasterWhenTheRestIsAtRest) {
    GameObject* a = Caster({-2, 3, -2});
    Caster({2, 3, 2});
    Frame();
    const std::vector<uint8_t> first = Frame();
    EXPECT_TRUE(Dark(first, -2, -2));
    EXPECT_TRUE(Dark(first, 2, 2));
    EXPECT_FALSE(Dark(first, -2, 2));
    EXPECT_FALSE(Dark(first, 0, 0));
    const std::vector<uint8_t> again = Frame();
    EXPECT_EQ(renderer->stats().shadowCastersDrawn, 0);
    EXPECT_EQ(first, again);  // the kept map gives the same picture

    a->transform().SetPosition({-2, 3, 2});
    const std::vector<uint8_t> moved = Frame();
    EXPECT_GT(renderer->stats().shadowCastersDrawn, 0);
    EXPECT_FALSE(Dark(moved, -2, -2));
    EXPECT_TRUE(Dark(moved, -2, 2));
    EXPECT_TRUE(Dark(moved, 2, 2));
    // Gone and back: a caster switched off takes its shadow along.
    a->SetActive(false);
    const std::vector<uint8_t> off = Frame();
    EXPECT_FALSE(Dark(off, -2, 2));
    EXPECT_TRUE(Dark(off, 2, 2));
    a->SetActive(true);
    EXPECT_TRUE(Dark(Frame(), -2, 2));
}

TEST_F(ShadowRender, ShadowsOfStillCastersStayWhileAnotherMovesEveryFrame) {
    GameObject* still = Caster({-2, 3, -2});
    GameObject* moving = Caster({2, 3, -3});
    for (int f = 0; f < 6; ++f) {
        const float z = -3.0f + 1.2f * f;
        moving->transform().SetPosition({2, 3, z});
        const std::vector<uint8_t> px = Frame();
        EXPECT_TRUE(Dark(px, -2, -2)) << "frame " << f;
        EXPECT_TRUE(Dark(px, 2, z)) << "frame " << f;
        if (f > 1) {
            EXPECT_FALSE(Dark(px, 2, z - 2.4f)) << "frame " << f;
            // Only the moving caster is drawn: the ground and the still one are kept.
            EXPECT_EQ(renderer->stats().shadowCastersDrawn, 1) << "frame " << f;
        }
    }
    // Then the still one moves too.
    still->transform().SetPosition({-2, 3, 2});
    moving->transform().SetPosition({2, 3, -3});
    const std::vector<uint8_t> px = Frame();
    EXPECT_FALSE(Dark(px, -2, -2));
    EXPECT_TRUE(Dark(px, -2, 2));
    EXPECT_TRUE(Dark(px, 2, -3));
    EXPECT_FALSE(Dark(px, 2, 3));
}
