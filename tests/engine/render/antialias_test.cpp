// Edge antialiasing in each of the renderer's modes, drawn for real (offscreen): a white
// square turned 30 degrees on black must show in-between shades along its edges, and none
// without antialiasing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace zem;

namespace {
// Pixels that are neither background nor square: what smoothing makes of an edge.
int InBetweenPixels(const std::vector<uint8_t>& rgba) {
    int n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] > 24 && rgba[i] < 231) ++n;
    return n;
}

int RenderTurnedSquare(const char* mode, std::string& description) {
    Engine::Reset();
    Input::Install();
    setenv("ZEM_AA", mode, 1);
    std::string error;
    auto renderer = Renderer::CreateOffscreen(160, 160, &error);
    unsetenv("ZEM_AA");
    if (!renderer) {
        ADD_FAILURE() << "no GL context: " << error;
        return -1;
    }
    description = renderer->glDescription();
    GameObject* cam = GameObject::Create("Cam");
    cam->transform().SetPosition({0, 0, -5});
    auto* c = cam->AddComponent<Camera>();
    c->backgroundColor = Color::black();
    GameObject* sq = GameObject::Create("Square");
    sq->transform().SetEulerAngles({0, 0, 30});
    sq->transform().SetLocalScale({3, 3, 1});
    sq->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Quad));
    auto mat = std::make_shared<Material>(Color::white());
    mat->lit = false;
    sq->AddComponent<MeshRenderer>(mat);
    Engine::Get().Step(1.0f / 60.0f);
    const int n = InBetweenPixels(renderer->ReadPixels());
    renderer.reset();
    Engine::Reset();
    return n;
}
}  // namespace

TEST(Antialiasing, EveryModeSmoothsEdgesAndOffDoesNot) {
    std::string desc;
    EXPECT_LT(RenderTurnedSquare("off", desc), 8);
    EXPECT_NE(desc.find("no antialiasing"), std::string::npos) << desc;
    // The outline is about 4 x 150 px long: each mode must soften a good part of it (MSAA 4x
    // gives some 200 in-between pixels here, the smoothing passes more).
    const struct {
        const char* mode;
        const char* name;
    } modes[] = {{"msaa", "MSAA 4x"}, {"fxaa", "FXAA"}, {"edge", "edge smoothing"}};
    for (const auto& m : modes) {
        const int n = RenderTurnedSquare(m.mode, desc);
        EXPECT_GT(n, 120) << m.mode;
        EXPECT_NE(desc.find(m.name), std::string::npos) << desc;
    }
}
