// Localized labels drawn through the real GL renderer in Japanese and Simplified Chinese: every
// character comes from the script's CJK face (no missing-glyph boxes) and ink lands where the
// labels are. The frames are written as PNGs for a look (ZEM_LOCALIZATION_SHOTS, default
// <build>/localization_shots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UI.h"
#include "localization/LocalizationStrings.h"
#include "localization/LocalizeText.h"
#include "localization/LocalizedFonts.h"
#include "localization/Zem2LocalizedText.h"

using namespace zem;
using L = SystemLanguage;

namespace {

// Half of the 1080 x 1920 reference units in which the labels below are placed.
constexpr int kW = 540, kH = 960;
constexpr Color kPanel{0.16f, 0.20f, 0.28f, 1};
constexpr Color kInk{1.0f, 0.93f, 0.55f, 1};

// The hub's world-choice caption, one text per slot.
std::vector<std::string> HubCaption() {
    // Each slot starts with the English caption, so a slot not set below still has text and a
    // wrong pick shows up as the wrong language.
    std::vector<std::string> t(Zem2LocalizedText::kSlotCount, "CHOOSE A WORLD");
    t[Zem2LocalizedText::kGerman] = "WÄHLE EINE WELT";
    t[Zem2LocalizedText::kFrench] = "CHOISIS UN MONDE";
    t[Zem2LocalizedText::kJapanese] = "ワールドを選ぼう";
    t[Zem2LocalizedText::kKorean] = "월드를 고르세요";
    t[Zem2LocalizedText::kTraditionalChinese] = "選擇一個世界";
    t[Zem2LocalizedText::kSimplifiedChinese] = "选择一个世界";
    return t;
}

// One language run: the device language, the name of its PNG, and what the two labels must show
// and be drawn with.
struct Shot {
    L lang;
    const char* file;
    const char* cjkFamily;
    const char* caption;  // what the hub label must show
    const char* credits;  // what the localized credits line must show
};

class LabelDrawTest : public ::testing::TestWithParam<Shot> {
  protected:
    void SetUp() override {
        Engine::Reset();
        Input::Install();
        Input::Clear();
        EventSystem::Reset();
        Screen::Set(kW, kH, 220);
        // The language has to be set before any label starts, and the reset makes the text table
        // take it from the device again instead of keeping the one of an earlier test.
        Application::SetSystemLanguage(GetParam().lang);
        LocalizationStrings::ResetForTests();
        std::string error;
        renderer_ = Renderer::CreateOffscreen(kW, kH, &error);
        // A fatal failure here makes gtest skip the test body, so the body can use renderer_
        // without checking it.
        ASSERT_NE(renderer_, nullptr) << "no GL context: " << error;
        GameObject* cam = GameObject::Create("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->backgroundColor = Color::black();
    }
    void TearDown() override {
        renderer_.reset();
        EventSystem::Reset();
        Engine::Reset();
        // The device language is shared by the process; back to English, so that later tests do
        // not inherit this one's.
        Application::SetSystemLanguage(L::English);
        LocalizationStrings::ResetForTests();
    }
    std::unique_ptr<Renderer> renderer_;
};

// Ink pixels (the label colour) inside a canvas rectangle (reference units, 2 per pixel).
int InkIn(const std::vector<uint8_t>& px, Rect r) {
    int n = 0;
    for (int y = static_cast<int>(r.y / 2); y < static_cast<int>((r.y + r.height) / 2); ++y)
        for (int x = static_cast<int>(r.x / 2); x < static_cast<int>((r.x + r.width) / 2); ++x) {
            // Canvas y grows upwards, while the first pixel row is the top of the frame, so the
            // row is flipped. The caption rectangle {80, 1480, 920, 220} becomes x 40 to 499 and y
            // 740 to 849, which are pixel rows 219 up to 110.
            const size_t o = (static_cast<size_t>(kH - 1 - y) * kW + x) * 4;
            const Color c = Color::FromBytes(px[o], px[o + 1], px[o + 2], 255);
            // The tolerance also counts smoothed edge pixels close to the ink colour; the dark
            // panel differs by more than 0.2 in each channel and is never counted.
            if (std::fabs(c.r - kInk.r) < 0.15f && std::fabs(c.g - kInk.g) < 0.15f &&
                std::fabs(c.b - kInk.b) < 0.2f)
                ++n;
        }
    return n;
}

// Every visible character of the label's layout comes from a real glyph; CJK ones from the
// script's own face.
void ExpectRealGlyphs(const Text& t, const char* cjkFamily) {
    // Laid out at half a pixel per reference unit, the scale of the rendered frame.
    const TextLayoutResult& layout = t.Layout(0.5f);
    EXPECT_EQ(layout.missingGlyphs, 0) << t.text;
    ASSERT_FALSE(layout.glyphs.empty());
    int cjk = 0;
    for (const LaidGlyph& g : layout.glyphs) {
        EXPECT_FALSE(g.ref.missing) << "U+" << std::hex << static_cast<uint32_t>(g.codepoint);
        // Characters below this limit, such as the W at U+0057, only need a real glyph. From the
        // limit on, such as ワ at U+30EF, they must come from the named face as well.
        if (g.codepoint < 0x2E80) continue;
        ++cjk;
        const Font& font = *(t.font ? t.font : Font::Default());
        EXPECT_EQ(font.FaceFamily(g.style, g.ref.face), cjkFamily)
            << "U+" << std::hex << static_cast<uint32_t>(g.codepoint);
    }
    // Without this a label left in English would pass, as no character would have reached the face
    // check.
    EXPECT_GT(cjk, 0) << t.text;
}

}  // namespace

TEST_P(LabelDrawTest, CjkLabelsDrawWithTheirScriptsFace) {
    const Shot& shot = GetParam();
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    Image* panel =
        DefaultControls::CreateImage("Panel", canvas->gameObject(), {60, 1100, 960, 640}, kPanel);
    panel->cornerRadius = 48;

    // The hub caption with a display per script.
    GameObject* hub =
        DefaultControls::CreateElement("Caption", panel->gameObject(), {0, 380, 960, 220});
    auto* caption = hub->AddComponent<Zem2LocalizedText>();
    caption->_localizedText = HubCaption();
    // The five displays lie on top of each other in the same rectangle, so the frame is readable
    // only if all but one are switched off. English passes no font and gets the default one.
    auto display = [&](const char* name, L script) {
        Text* t = DefaultControls::CreateText(name, hub, {20, 0, 920, 220}, "", 96, kInk);
        t->alignment = TextAnchor::MiddleCenter;
        t->font = script == L::English ? nullptr : LocalizedFontFor(script);
        return t;
    };
    caption->_text = display("Text", L::English);
    caption->_textJP = display("TextJP", L::Japanese);
    caption->_textKR = display("TextKR", L::Korean);
    caption->_textSC = display("TextSC", L::ChineseSimplified);
    caption->_textTC = display("TextTC", L::ChineseTraditional);

    // A credits line from the text table (English in Japanese, translated in Chinese).
    Text* credits = DefaultControls::CreateText("Credits", panel->gameObject(), {20, 80, 920, 220},
                                                "THANK YOU FOR PLAYING", 80, kInk);
    credits->alignment = TextAnchor::MiddleCenter;
    credits->font = LocalizedFontFor(shot.lang);
    credits->gameObject()->AddComponent<LocalizeText>();

    // One step starts the components, which fill in the texts and choose the display; rendering
    // before it would draw the caption empty and the credits untranslated.
    Engine::Get().Step(1.0f / 60.0f);
    renderer_->RenderFrame();
    const std::vector<uint8_t> px = renderer_->ReadPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));

    std::string dir = std::getenv("ZEM_LOCALIZATION_SHOTS") ? std::getenv("ZEM_LOCALIZATION_SHOTS")
                                                            : ZEM_LOCALIZATION_SHOTS_DIR;
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + shot.file;
    // Written before the label checks, so there is a picture to look at when one of them fails.
    ASSERT_TRUE(WritePNG(path, kW, kH, px.data()));
    std::printf("label screenshot: %s\n", path.c_str());

    Text* shown = caption->DisplayFor(shot.lang);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_EQ(shown->text, shot.caption);
    // Both languages have a display of their own, so the general one must be off.
    EXPECT_FALSE(caption->_text->gameObject()->activeSelf());
    EXPECT_EQ(credits->text, shot.credits);
    ExpectRealGlyphs(*shown, shot.cjkFamily);
    // The Japanese credits line stays English and has no CJK character, so the check for at least
    // one would fail.
    if (shot.lang != L::Japanese) ExpectRealGlyphs(*credits, shot.cjkFamily);

    // Both labels left ink inside their own rectangles.
    EXPECT_GT(InkIn(px, {80, 1480, 920, 220}), 1500) << "caption";
    // The rectangle is the label's place added up through its parents: x = 60 + 20 and y = 1100 +
    // 80. It holds 460 x 110 = 50600 pixels, of which about 3 percent must be ink.
    EXPECT_GT(InkIn(px, {80, 1180, 920, 220}), 1500) << "credits";
}

// The test names use letters only, because gtest allows no hyphen in them; the file names keep
// "zh-Hans".
INSTANTIATE_TEST_SUITE_P(
    Scripts, LabelDrawTest,
    ::testing::Values(Shot{L::Japanese, "ja.png", "Noto Sans CJK JP", "ワールドを選ぼう",
                           "THANK <b>YOU</b> FOR PLAYING"},
                      Shot{L::ChineseSimplified, "zh-Hans.png", "Noto Sans CJK SC", "选择一个世界",
                           "谢谢 <b>你</b> 参与游戏"}),
    [](const auto& info) { return std::string(info.param.lang == L::Japanese ? "ja" : "zhHans"); });
