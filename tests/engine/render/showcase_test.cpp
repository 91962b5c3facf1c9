// The "EngineShowcase" scene as the renderer draws it: once offscreen in this process, once
// through the real program in a window, whose screenshot is read back. Both images must show
// the scene: not blank, the title drawn over its panel, the character where the camera puts it.
//
// For a look at the images: ZEM_RENDER_DUMP_DIR=/tmp showcase_tests
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "scenes/BuildList.h"
#include "scenes/EngineShowcase.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseUI.h"
#include "support/ScratchDir.h"

using namespace zem;
namespace sc = zem::scenes::showcase;

namespace {

constexpr int kWidth = 540, kHeight = 960;

// An RGBA8 image with rows top-down, read with the screen's convention (origin bottom left).
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Color At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        size_t o = (static_cast<size_t>(h - 1 - y) * w + x) * 4;
        return Color::FromBytes(rgba[o], rgba[o + 1], rgba[o + 2], 255);
    }
};

float Distance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

float Luma(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Hue in degrees (0..360) and saturation (0..1): light and fog change how bright a surface
// is, much less what colour it is.
void HueSat(Color c, float& hue, float& sat) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    sat = mx > 0 ? d / mx : 0;
    if (d <= 1e-6f) {
        hue = 0;
        return;
    }
    if (mx == c.r)
        hue = 60 * std::fmod((c.g - c.b) / d + 6, 6.0f);
    else if (mx == c.g)
        hue = 60 * ((c.b - c.r) / d + 2);
    else
        hue = 60 * ((c.r - c.g) / d + 4);
}

// The same colour as `want`, shaded: hue within `hueTol` degrees, clearly saturated.
bool SameHue(Color c, Color want, float hueTol = 15) {
    float h, s, wh, ws;
    HueSat(c, h, s);
    HueSat(want, wh, ws);
    float dh = std::fabs(h - wh);
    dh = std::min(dh, 360 - dh);
    return dh <= hueTol && s >= 0.5f * ws;
}

void Dump(const Image& img, const std::string& name) {
    if (const char* dir = std::getenv("ZEM_RENDER_DUMP_DIR"))
        WritePNG(std::string(dir) + "/" + name + ".png", img.w, img.h, img.rgba.data());
}

class ShowcaseRender : public ::testing::Test {
  protected:
    void SetUp() override {
        // The scene's game service keeps an installation id in the data folder: a scratch one.
        Paths::SetDataDir(data_.str());
        Engine::Reset();
        Input::Install();
        Screen::Set(kWidth, kHeight, 220);
    }
    void TearDown() override {
        Engine::Reset();
        Paths::SetDataDir("");
    }

    test::ScratchDir data_{"showcase-data"};

    // The scene, loaded the way the program loads it.
    static void LoadShowcase() {
        scenes::InstallBuildList();
        scenes::RegisterEngineShowcase();
        Engine::Get().LoadSceneImmediate("EngineShowcase");
    }

    // What is wrong with the image as a picture of the scene, one line per fault, each
    // starting with its kind ("size", "uniform", "title", "panel", "character", "field").
    // The places are found with the live scene's camera and UI layout: the scene is loaded
    // and Screen is the image's size.
    static std::vector<std::string> ShowcaseFaults(const Image& img) {
        std::vector<std::string> faults;
        auto fault = [&](const std::string& kind, const std::string& what) {
            faults.push_back(kind + ": " + what);
        };
        auto rgb = [](Color c) {
            char b[64];
            std::snprintf(b, sizeof b, "(%.3f %.3f %.3f)", c.r, c.g, c.b);
            return std::string(b);
        };
        if (img.rgba.size() != static_cast<size_t>(img.w) * img.h * 4 || img.w != Screen::width() ||
            img.h != Screen::height()) {
            fault("size", std::to_string(img.w) + "x" + std::to_string(img.h) + ", " +
                              std::to_string(img.rgba.size()) + " bytes");
            return faults;
        }

        // Not blank, not one colour: many distinct colours and real contrast.
        std::set<int> colours;
        float lo = 1, hi = 0;
        for (int y = 0; y < img.h; y += 3)
            for (int x = 0; x < img.w; x += 3) {
                Color c = img.At(x, y);
                colours.insert((static_cast<int>(c.r * 31) << 10) |
                               (static_cast<int>(c.g * 31) << 5) | static_cast<int>(c.b * 31));
                lo = std::min(lo, Luma(c));
                hi = std::max(hi, Luma(c));
            }
        if (colours.size() <= 100 || hi - lo < 0.5f)
            fault("uniform", std::to_string(colours.size()) + " colours, luma " +
                                 std::to_string(lo) + ".." + std::to_string(hi));

        // The title: inside its rectangle a fair share of pixels is the text colour (glyphs,
        // not a block), while the panel beside it is panel colour only.
        auto panel = scenes::ShowcaseScreenRect("ShowcasePanel");
        auto text = scenes::ShowcaseScreenRect("ShowcaseText");
        if (!panel || !text) {
            fault("title", "the scene has no panel or title");
            return faults;
        }
        int textPixels = 0, textArea = 0;
        for (int y = static_cast<int>(text->y); y < static_cast<int>(text->yMax()); ++y)
            for (int x = static_cast<int>(text->x); x < static_cast<int>(text->xMax()); ++x) {
                ++textArea;
                if (Distance(img.At(x, y), sc::kTextColor) < 0.15f) ++textPixels;
            }
        float share = static_cast<float>(textPixels) / std::max(1, textArea);
        if (share < 0.03f || share > 0.6f)
            fault("title",
                  "share of text-coloured pixels in its rectangle " + std::to_string(share));

        // Left of the title, in the middle half of its height (clear of the panel's rounded
        // corner). The panel blends over the sky; what shows is close to its own colour.
        const Color panelRgb{sc::kPanelColor.r, sc::kPanelColor.g, sc::kPanelColor.b};
        int strip = 0, stripPanel = 0;
        int x0 = static_cast<int>(panel->x + 0.25f * (text->x - panel->x));
        int x1 = static_cast<int>(panel->x + 0.75f * (text->x - panel->x));
        int y0 = static_cast<int>(text->y + 0.25f * text->height);
        int y1 = static_cast<int>(text->y + 0.75f * text->height);
        Color worst = panelRgb;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                ++strip;
                Color c = img.At(x, y);
                if (Distance(c, panelRgb) < 0.15f)
                    ++stripPanel;
                else
                    worst = c;
            }
        if (strip == 0 || stripPanel != strip)
            fault("panel", std::to_string(strip - stripPanel) + " of " + std::to_string(strip) +
                               " pixels beside the title are not panel coloured, e.g. " +
                               rgb(worst));

        // The character: the pixel where its centre projects is its warm orange, lit and a
        // little fogged, so the hue is the test (the fields are green, the sky blue); the
        // neighbourhood is the character too (not a stray particle or the line).
        Camera* cam = Camera::main();
        if (!cam) {
            fault("character", "the scene has no main camera");
            return faults;
        }
        Vector3 s = cam->WorldToScreenPoint(sc::kCharacterPosition);
        int cx = static_cast<int>(std::lround(s.x)), cy = static_cast<int>(std::lround(s.y));
        if (s.z <= 0 || cx < 0 || cx >= img.w || cy < 0 || cy >= img.h) {
            fault("character", "projects off screen");
            return faults;
        }
        Color c = img.At(cx, cy);
        int orange = 0;
        for (int dy = -6; dy <= 6; dy += 3)
            for (int dx = -6; dx <= 6; dx += 3)
                orange += SameHue(img.At(cx + dx, cy + dy), sc::kCharacterColor);
        if (!SameHue(c, sc::kCharacterColor) || Distance(c, sc::kCharacterColor) > 0.35f ||
            orange < 23)
            fault("character", "pixel at " + std::to_string(cx) + "," + std::to_string(cy) +
                                   " is " + rgb(c) + ", " + std::to_string(orange) +
                                   " of 25 around it orange");

        // And the tops of fields two away from it are fields, not the character. One of them
        // may be behind a sparkle (the windowed run is in real time): most must show.
        int fields = 0;
        std::string seen;
        for (Vector3 top : {Vector3{-2, 0.5f, 0}, Vector3{2, 0.5f, 0}, Vector3{0, 0.5f, -2},
                            Vector3{-2, 0.5f, -2}}) {
            Vector3 f = cam->WorldToScreenPoint(top);
            Color field = img.At(static_cast<int>(f.x), static_cast<int>(f.y));
            if (SameHue(field, sc::kCharacterColor))
                fault("field", "top of field " + top.ToString() + " is the character's colour");
            fields += SameHue(field, sc::kFieldColor, 30);
            seen += " " + rgb(field);
        }
        if (fields < 3) fault("field", "field tops are" + seen);
        return faults;
    }

    static std::string Join(const std::vector<std::string>& v) {
        std::string out;
        for (const std::string& x : v) out += "\n  " + x;
        return out;
    }
    static bool Has(const std::vector<std::string>& faults, const std::string& kind) {
        for (const std::string& f : faults)
            if (f.starts_with(kind + ":")) return true;
        return false;
    }
};

// Drawn in this process into an offscreen target (EGL surfaceless, software GL is fine): a
// context must be available, so no context is a failure.
TEST_F(ShowcaseRender, OffscreenFrameShowsTheScene) {
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
    ASSERT_NE(renderer, nullptr) << "no GL context: " << error;
    ASSERT_EQ(Renderer::Get(), renderer.get());
    LoadShowcase();
    Engine::Get().Run(120);  // each frame is drawn on the render phase
    EXPECT_GT(renderer->stats().drawCalls, 0);
    EXPECT_GT(renderer->stats().visibleRenderers, 20);
    Image img{renderer->outputWidth(), renderer->outputHeight(), renderer->ReadPixels()};
    Dump(img, "showcase_offscreen");
    auto faults = ShowcaseFaults(img);
    EXPECT_TRUE(faults.empty()) << Join(faults);
    renderer.reset();

    // The checks see what they claim to: broken copies of the image are refused for the
    // right reason.
    Image flat = img;
    for (size_t i = 0; i < flat.rgba.size(); ++i) flat.rgba[i] = img.rgba[i % 4];
    EXPECT_TRUE(Has(ShowcaseFaults(flat), "uniform")) << Join(ShowcaseFaults(flat));

    auto paint = [](Image& im, Rect r, Color c) {
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                size_t o = (static_cast<size_t>(im.h - 1 - y) * im.w + x) * 4;
                im.rgba[o] = static_cast<uint8_t>(c.r * 255);
                im.rgba[o + 1] = static_cast<uint8_t>(c.g * 255);
                im.rgba[o + 2] = static_cast<uint8_t>(c.b * 255);
            }
    };
    Rect text = *scenes::ShowcaseScreenRect("ShowcaseText");
    Image noTitle = img;  // the panel's colour where the title was
    paint(noTitle, text, img.At(static_cast<int>(text.x) - 10, static_cast<int>(text.center().y)));
    auto titleFaults = ShowcaseFaults(noTitle);
    EXPECT_TRUE(Has(titleFaults, "title")) << Join(titleFaults);
    EXPECT_FALSE(Has(titleFaults, "character")) << Join(titleFaults);

    Image noCharacter = img;  // a field where the character was
    Vector3 cs = Camera::main()->WorldToScreenPoint(sc::kCharacterPosition);
    paint(noCharacter, {cs.x - 40, cs.y - 40, 80, 80}, sc::kFieldColor);
    auto characterFaults = ShowcaseFaults(noCharacter);
    EXPECT_TRUE(Has(characterFaults, "character")) << Join(characterFaults);
    EXPECT_FALSE(Has(characterFaults, "title")) << Join(characterFaults);
}

#ifdef ZEM_PROGRAM
// The real program in a window (under Xvfb in the suite), its screenshot read back with the
// engine's PNG loader; the scene is then built here headless for the camera and layout maths.
TEST_F(ShowcaseRender, ProgramScreenshotShowsTheScene) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display (DISPLAY unset): the windowed program cannot run here";
    namespace fs = std::filesystem;
    test::ScratchDir scratch("showcase");
    const fs::path dir = scratch.path();
    fs::path png = dir / "showcase.png";
    std::string cmd = std::string("'") + ZEM_PROGRAM +
                      "' --quiet --scene EngineShowcase --frames 120 --window " +
                      std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --data-dir '" +
                      (dir / "data").string() + "' --screenshot '" + png.string() + "' 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << cmd << "\nstatus " << status << "\n"
        << output;

    std::string error;
    auto tex = Texture2D::LoadPNG(png.string(), &error);
    ASSERT_NE(tex, nullptr) << error;
    Image img{tex->width(), tex->height(), tex->pixels()};
    Dump(img, "showcase_program");

    Screen::Set(img.w, img.h, 220);
    LoadShowcase();
    Engine::Get().Step(1.0f / 60.0f);  // lays out the canvas
    auto faults = ShowcaseFaults(img);
    EXPECT_TRUE(faults.empty()) << Join(faults);
}
#endif

}  // namespace
