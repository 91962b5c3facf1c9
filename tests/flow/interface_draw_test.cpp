// The in-level interface drawn through the real GL renderer at 540x960: a pressed button's face
// darkens, a disabled button's icon fades, and both read on the world behind them. The frames
// are written as PNGs for a look (ZEM_INTERFACE_SHOTS, default <build>/interface_shots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "LevelFixture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UI.h"

using namespace zem;
using namespace zem::testing;

namespace {

constexpr int kW = 540, kH = 960;

class InterfaceDrawTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        std::string error;
        renderer_ = Renderer::CreateOffscreen(kW, kH, &error);
        ASSERT_NE(renderer_, nullptr) << "no GL context: " << error;
        Screen::Set(kW, kH, 220);  // a phone of this size
    }
    void TearDown() override {
        renderer_.reset();
        LevelFixture::TearDown();
    }
    std::vector<uint8_t> Draw(const char* shot) {
        renderer_->RenderFrame();
        std::vector<uint8_t> px = renderer_->ReadPixels();
        const char* dir = std::getenv("ZEM_INTERFACE_SHOTS");
        const std::string folder = dir ? dir : ZEM_INTERFACE_SHOTS_DIR;
        std::filesystem::create_directories(folder);
        WritePNG(folder + "/" + shot + ".png", kW, kH, px.data());
        return px;
    }
    // The element's rectangle on the screen (pixels, origin bottom left).
    static Rect ScreenRect(const char* name) {
        const auto c = RectTransform::Of(GameObject::Find(name)).GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    static Color At(const std::vector<uint8_t>& px, Vector2 p) {
        const size_t o =
            (static_cast<size_t>(kH - 1 - static_cast<int>(p.y)) * kW + static_cast<size_t>(p.x)) *
            4;
        return Color::FromBytes(px[o], px[o + 1], px[o + 2]);
    }
    // Dark ink pixels inside a rectangle (the icons are dark on light faces).
    static int Ink(const std::vector<uint8_t>& px, Rect r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const Color c = At(px, {static_cast<float>(x), static_cast<float>(y)});
                n += (c.r + c.g + c.b) / 3 < 0.45f;
            }
        return n;
    }
    std::unique_ptr<Renderer> renderer_;
};

TEST_F(InterfaceDrawTest, PressedFacesDarkenAndDisabledIconsFade) {
    Load("stars 2 4\nboard\nF\n#\nS\nend\n", 3);  // the island world
    Run(0.5f);
    const Rect back = ScreenRect("LevelSelectBtn"), reload = ScreenRect("ReloadBtn");
    // A point of the face clear of its icon: near the rim, left of the centre.
    auto face = [](Rect r) { return Vector2{r.x + r.width * 0.16f, r.y + r.height * 0.5f}; };
    auto inner = [](Rect r) {
        return Rect{r.x + r.width * 0.2f, r.y + r.height * 0.2f, r.width * 0.6f, r.height * 0.6f};
    };
    const std::vector<uint8_t> normal = Draw("interface_normal");
    const Color faceNormal = At(normal, face(reload));
    const int inkNormal = Ink(normal, inner(back));
    EXPECT_GT(faceNormal.r + faceNormal.g + faceNormal.b, 2.6f) << "a light face";
    EXPECT_GT(inkNormal, 200) << "the icon's ink";

    // The restart button held down, the back button not usable.
    const Vector2 c = reload.center();
    Input::FeedPointerDown(c);
    GameObject::Find("LevelSelectBtn")->GetComponent<Button>()->interactable = false;
    Run(0.4f);
    const std::vector<uint8_t> states = Draw("interface_pressed_and_disabled");
    const Color facePressed = At(states, face(ScreenRect("ReloadBtn")));
    EXPECT_LT(facePressed.r + facePressed.g + facePressed.b,
              faceNormal.r + faceNormal.g + faceNormal.b - 0.2f)
        << "the pressed face is darker";
    const int inkDisabled = Ink(states, inner(back));
    EXPECT_LT(inkDisabled, inkNormal / 2) << "the disabled icon fades";
    Input::FeedPointerMove({10, 10});
    Input::FeedPointerUp({10, 10});
    Run(0.1f);
}

}  // namespace
