// The view's still image drawn for real (offscreen): what stood still is drawn once and copied
// in, the rest on top. Whatever moves, changes colour, goes, or whenever the camera moves, the
// picture must be the one the whole view drawn afresh gives, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace zem;

namespace {
constexpr int kSize = 96;

struct Shot {
    std::vector<uint8_t> pixels;
    int stillInstances = 0;
};

// Seen from above, 10 world units across: +x right, +z up in the image, rows top-down.
const uint8_t* At(const std::vector<uint8_t>& px, float x, float z) {
    const int col = static_cast<int>((x + 5.0f) / 10.0f * kSize);
    const int row = static_cast<int>((5.0f - z) / 10.0f * kSize);
    return &px[(static_cast<size_t>(row) * kSize + col) * 4];
}
bool Reddish(const uint8_t* p) {
    return p[0] > 2 * p[2] && p[0] > 2 * p[1];
}
bool Bluish(const uint8_t* p) {
    return p[2] > 2 * p[0] && p[2] > 2 * p[1];
}
bool Yellowish(const uint8_t* p) {
    return p[0] > 2 * p[2] && p[1] > 2 * p[2];
}

GameObject* Box(const char* name, Vector3 at, Vector3 size, Color c) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(size);
    o->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Box));
    o->AddComponent<MeshRenderer>(std::make_shared<Material>(c));
    return o;
}

// One run of the same frames, with the still image or with every view drawn whole.
std::vector<Shot> RunFrames(bool stillImage) {
    Engine::Reset();
    Input::Install();
    // Forced either way: by default it depends on the rasteriser's threads.
    setenv("ZEM_STILL_SCENE", stillImage ? "on" : "off", 1);
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(kSize, kSize, &error);
    unsetenv("ZEM_STILL_SCENE");
    if (!renderer) {
        ADD_FAILURE() << "no GL context: " << error;
        return {};
    }
    GameObject* cam = GameObject::Create("Cam");
    cam->transform().SetPosition({0, 10, 0});
    cam->transform().SetEulerAngles({90, 0, 0});
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 5;
    c->backgroundColor = Color::black();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({60, 30, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::None;
    Box("Ground", {0, -0.1f, 0}, {10, 0.2f, 10}, Color::white());
    GameObject* red = Box("Red", {-2, 1, -2}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
    // Below the red box's top as it passes it (hidden there), then out in the open.
    GameObject* blue = Box("Blue", {-4, 0.5f, -2}, {1, 1, 1}, {0.1f, 0.1f, 0.9f, 1});

    const std::vector<std::function<void()>> frames = {
        [] {},
        [] {},
        [] {},  // at rest
        [&] {
            blue->transform().SetPosition({-3, 0.5f, -2});
        },  // under the red box
        [&] {
            blue->transform().SetPosition({-2, 0.5f, -2});
        },
        [&] {
            blue->transform().SetPosition({1, 0.5f, -2});
        },      // in the open
        [] {},  // came to rest
        [] {},
        [&] {
            red->GetComponent<MeshRenderer>()->sharedMaterial->color = {0.9f, 0.9f, 0.1f, 1};
        },
        [&] {
            cam->transform().SetPosition({0.5f, 10, 0});
        },  // the view moves
        [] {},
        [] {},
        [&] { red->SetActive(false); },
        [] {},
    };
    std::vector<Shot> shots;
    for (const auto& change : frames) {
        change();
        Engine::Get().Step(1.0f / 60.0f);
        shots.push_back({renderer->ReadPixels(), renderer->stats().stillInstances});
    }
    renderer.reset();
    Engine::Reset();
    return shots;
}
}  // namespace

TEST(StillScene, EveryFrameLooksAsIfTheViewWereDrawnWhole) {
    const std::vector<Shot> still = RunFrames(true);
    const std::vector<Shot> whole = RunFrames(false);
    ASSERT_EQ(still.size(), 14u);
    ASSERT_EQ(whole.size(), still.size());
    for (size_t f = 0; f < still.size(); ++f) {
        EXPECT_TRUE(still[f].pixels == whole[f].pixels) << "frame " << f;
        EXPECT_EQ(whole[f].stillInstances, 0) << "frame " << f;
    }
    // The picture is the scene's: red box, the blue one hidden under it, then beside it.
    EXPECT_TRUE(Reddish(At(still[2].pixels, -2, -2)));
    EXPECT_TRUE(Reddish(At(still[4].pixels, -2, -2)));
    EXPECT_TRUE(Bluish(At(still[5].pixels, 1, -2)));
    EXPECT_FALSE(Bluish(At(still[5].pixels, -3.6f, -2)));      // where it stood first
    EXPECT_TRUE(Yellowish(At(still[8].pixels, -2, -2)));       // turned yellow
    EXPECT_TRUE(Yellowish(At(still[11].pixels, -2.5f, -2)));   // the view moved by 0.5
    EXPECT_FALSE(Yellowish(At(still[12].pixels, -2.5f, -2)));  // gone

    // What was drawn from the still image: ground and red box at rest, with the blue one
    // moving beside them, the blue one too once it came to rest; nothing while the view moves.
    EXPECT_EQ(still[2].stillInstances, 3);
    EXPECT_EQ(still[4].stillInstances, 2);
    EXPECT_EQ(still[7].stillInstances, 3);
    EXPECT_EQ(still[9].stillInstances, 0);
    EXPECT_EQ(still[11].stillInstances, 3);
    EXPECT_EQ(still[13].stillInstances, 2);
}
