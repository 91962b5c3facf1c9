// Draws canvases through the real GL renderer (offscreen, software rendering is fine) and
// checks the pixels.
#include <cstdlib>

#include "UiTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace zem;
using namespace zem::uitest;

namespace {

// Runs each test on a 540x960 screen, half the 1080x1920 reference, so canvas units are halved to
// get pixels: an image 400 units wide covers 200 px. Tests build their canvases, call Draw once,
// then sample the stored pixels through At and compare them with Near.
struct DrawTest : UiTest {
    std::unique_ptr<Renderer> renderer;
    std::vector<uint8_t> pixels;  // rows top-down
    int w = 540, h = 960;

    void SetUp() override {
        // The base set-up must run first: it resets the engine and sets the full reference screen,
        // which the next line then replaces with the smaller one.
        UiTest::SetUp();
        Screen::Set(w, h, 220);
        std::string error;
        renderer = Renderer::CreateOffscreen(w, h, &error);
        // A fatal failure here makes gtest skip the test body, so no test runs with a null
        // renderer; TearDown still runs.
        ASSERT_NE(renderer, nullptr) << "no GL context: " << error;
        GameObject* cam = GameObject::Create("Camera");
        cam->tag = "MainCamera";
        Camera* c = cam->AddComponent<Camera>();
        c->backgroundColor = Color::black();
    }
    void TearDown() override {
        // The renderer goes before the base class resets the engine, so it is gone by the time the
        // scene is cleared.
        renderer.reset();
        UiTest::TearDown();
    }
    void Draw() {
        Frame();
        renderer->RenderFrame();
        pixels = renderer->ReadPixels();
        // At indexes the buffer without checks, so its size is settled here. A fatal assertion
        // leaves only Draw, which is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h * 4));
        // For a look at what was drawn: ZEM_UI_DUMP_DIR=/tmp ui_draw_tests
        if (const char* dir = std::getenv("ZEM_UI_DUMP_DIR")) {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            WritePNG(std::string(dir) + "/" + name + ".png", w, h, pixels.data());
        }
    }
    // Screen pixel, origin bottom left.
    Color At(int x, int y) const {
        // Turns a bottom-left origin into the buffer's top-down rows: y = 0 is row 959, so At(0,
        // 0) reads from byte 959 * 540 * 4 = 2071440. Both coordinates must lie inside the screen.
        size_t o = (static_cast<size_t>(h - 1 - y) * w + x) * 4;
        return Color::FromBytes(pixels[o], pixels[o + 1], pixels[o + 2], 255);
    }
    static bool Near(Color a, Color b, float tol = 0.05f) {
        // Compares red, green and blue one by one and leaves alpha out, as At sets it to opaque
        // anyway.
        return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol &&
               std::fabs(a.b - b.b) < tol;
    }
};

}  // namespace

TEST_F(DrawTest, RoundedImageIsCutAtItsCornersWithSoftEdges) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    // Reference units; the screen is half the reference, so this is (100,200)-(400,500) px.
    Image* img =
        DefaultControls::CreateImage("I", canvas->gameObject(), {200, 400, 600, 600}, {1, 0, 0, 1});
    img->cornerRadius = 200;  // 100 px
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(Near(At(250, 350), Color::red())) << "centre";
    EXPECT_TRUE(Near(At(102, 350), Color::red())) << "middle of the left edge";
    // The arc's centre is at (200, 300) px; this pixel is about 140 px away from it, beyond the
    // 100 px radius, though still inside the image's rectangle.
    EXPECT_TRUE(Near(At(101, 201), Color::black())) << "cut corner";
    EXPECT_TRUE(Near(At(90, 350), Color::black())) << "outside";
    // Along the corner arc the edge is blended, not stair-stepped: some pixels are partly red.
    int partial = 0;
    for (int x = 100; x < 200; ++x)
        for (int y = 200; y < 300; ++y) {
            float r = At(x, y).r;
            if (r > 0.1f && r < 0.9f) ++partial;
        }
    // A quarter circle of radius 100 px is about 157 px long, so a blended edge passes 50 with
    // room to spare, while a hard edge gives none.
    EXPECT_GT(partial, 50);
}

TEST_F(DrawTest, TextDrawsInItsColourOverItsPanel) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    Color panelColor{0.2f, 0.3f, 0.5f, 1};
    Image* panel =
        DefaultControls::CreateImage("P", canvas->gameObject(), {100, 800, 880, 300}, panelColor);
    Text* t = DefaultControls::CreateText("T", panel->gameObject(), {0, 0, 880, 300}, "Zem 日本語",
                                          120, {1, 1, 0, 1});
    t->alignment = TextAnchor::MiddleCenter;
    ASSERT_NO_FATAL_FAILURE(Draw());
    int text = 0, panelPx = 0;
    // The panel's rectangle in pixels: (100, 800) with size 880x300 in units becomes x 50 to 490,
    // y 400 to 550.
    for (int y = 400; y < 550; ++y)
        for (int x = 50; x < 490; ++x) {
            Color c = At(x, y);
            // Blended glyph edges may match neither colour, so the two counts need not add up to
            // the whole area.
            if (Near(c, {1, 1, 0, 1}, 0.1f)) ++text;
            if (Near(c, panelColor, 0.02f)) ++panelPx;
        }
    EXPECT_GT(text, 500);
    // Text drawn as solid blocks over the panel would pass the first count but fail here.
    EXPECT_GT(panelPx, text);
}

TEST_F(DrawTest, GroupAlphaFadesAndHigherCanvasesDrawOnTop) {
    Canvas* low = DefaultControls::CreateCanvas("Low", 0);
    Canvas* high = DefaultControls::CreateCanvas("High", 1);
    // 540 units wide is 270 px, so blue covers only the left half: x = 100 lies under it and x =
    // 400 does not.
    DefaultControls::CreateImage("Blue", high->gameObject(), {0, 0, 540, 1920}, Color::blue());
    DefaultControls::CreateImage("Green", low->gameObject(), {0, 0, 1080, 1920}, Color::green());
    high->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(Near(At(100, 500), {0, 0.5f, 0.5f, 1}, 0.02f)) << "half blue over green";
    EXPECT_TRUE(Near(At(400, 500), Color::green())) << "green alone";
}

TEST_F(DrawTest, RawImageShowsItsTextureTheRightWayUp) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    auto tex = std::make_shared<Texture2D>(2, 2);
    // Rows top-down: red over blue.
    const uint8_t rgba[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    tex->SetPixels(rgba);
    // Nearest-texel sampling keeps each half of the image one flat colour.
    tex->filterMode = FilterMode::Point;
    RawImage* raw = Child(canvas->gameObject(), "Raw")->AddComponent<RawImage>();
    raw->texture = tex;
    raw->rectTransform().sizeDelta = {400, 400};  // (170,380)-(370,580) px
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(Near(At(270, 550), Color::red())) << "top";
    EXPECT_TRUE(Near(At(270, 410), Color::blue())) << "bottom";
}
