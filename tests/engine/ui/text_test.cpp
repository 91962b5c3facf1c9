/*
 * Checks text from font lookup to mesh: which font face supplies a character, how LayoutText
 * breaks, aligns and truncates lines, how rich text tags and UTF-8 are read, and what a Text
 * component hands to the renderer. Expected widths are mostly measured with the same layout code
 * and then nudged by a fraction, so the tests hold for the font's real advances without fixed
 * pixel values. Settings, Measure and Lines are the shared helpers; the component tests at the end
 * use the UiTest scene as well.
 */
#include <cmath>

#include "UiTestSupport.h"
#include "engine/ui/GlyphAtlas.h"

using namespace zem;
using namespace zem::uitest;

namespace {

// The default height of 1000 leaves room for many lines at size 40, so truncation stays out of
// tests that are about width.
TextSettings Settings(float width, float height = 1000.0f) {
    TextSettings s;
    s.fontSize = 40.0f;
    s.extents = {width, height};
    return s;
}

float Measure(const std::string& text) {
    TextSettings s = Settings(0);
    // With Overflow the width of 0 does not wrap anything, so the result is the natural width of
    // the text on one line.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return LayoutText(text, s).width;
}

std::vector<std::string> Lines(const TextLayoutResult& r) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(r.lines.size()); ++i) out.push_back(r.LineText(i));
    return out;
}

}  // namespace

TEST(FontTest, DefaultFontIsTheRoundedLatinFaceWithCJKFallback) {
    auto font = Font::Default();
    ASSERT_TRUE(font->valid());
    EXPECT_EQ(font->FaceFamily(FontStyle::Normal, 0), "Comfortaa");
    EXPECT_EQ(font->FaceFamily(FontStyle::Bold, 0), "Comfortaa");
    Font::GlyphRef a = font->Resolve(U'A', FontStyle::Normal);
    EXPECT_EQ(a.face, 0);
    // Index 0 is the font's glyph for characters it does not have.
    EXPECT_NE(a.index, 0u);
}

// Latin text reads only the Latin face; the CJK face opens with the first character that
// needs it (and draws it), in each style on its own.
TEST(FontTest, LaterFacesOpenWithTheFirstCharacterThatNeedsThem) {
    // A font of its own, so faces that other tests opened through the default font do not show up
    // here.
    Font::Desc d;
    d.families = {"Comfortaa", "DejaVu Sans", "Noto Sans CJK JP"};
    auto font = Font::Create(d);
    ASSERT_TRUE(font->valid());
    ASSERT_EQ(font->FaceCount(FontStyle::Normal), 3);
    EXPECT_TRUE(font->FaceOpen(FontStyle::Normal, 0));
    for (char32_t c : std::u32string(U"Level 26: Release the Portals!"))
        EXPECT_EQ(font->Resolve(c, FontStyle::Normal).face, 0);
    // Asking for the Latin characters was answered by face 0 alone, so the fallbacks have not been
    // opened.
    EXPECT_FALSE(font->FaceOpen(FontStyle::Normal, 1));
    EXPECT_FALSE(font->FaceOpen(FontStyle::Normal, 2));

    Font::GlyphRef kanji = font->Resolve(U'日', FontStyle::Normal);
    EXPECT_EQ(font->FaceFamily(FontStyle::Normal, kanji.face), "Noto Sans CJK JP");
    EXPECT_FALSE(kanji.missing);
    EXPECT_TRUE(font->FaceOpen(FontStyle::Normal, kanji.face));
    const AtlasGlyph& g = font->Glyph(kanji, FontStyle::Normal, 32);
    // A page of 0 or more means the glyph found a place in the atlas.
    EXPECT_GE(g.page, 0);
    EXPECT_GT(g.width, 10);
    // Open state is kept per style: the Normal lookup leaves the Bold face closed until Bold asks
    // for the same character two lines down.
    EXPECT_FALSE(font->FaceOpen(FontStyle::Bold, kanji.face));
    EXPECT_EQ(font->Resolve(U'日', FontStyle::Bold).face, kanji.face);
    EXPECT_TRUE(font->FaceOpen(FontStyle::Bold, kanji.face));
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const float one = Measure("abc"), two = Measure("abc abc"), three = Measure("abc abc abc");
    // The cases below lie between these widths, so they mean something only if a longer text
    // measures wider.
    ASSERT_GT(three, two);
    struct Case {
        // A space at a break stays in the line's text but does not count towards its width: at two
        // + 0.5 the line "abc abc " still fits, although two was measured without the last space.
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {three + 1, {"abc abc abc"}},          {(two + three) / 2, {"abc abc ", "abc"}},
        {two + 0.5f, {"abc abc ", "abc"}},     {two - 0.5f, {"abc ", "abc ", "abc"}},
        {one + 0.5f, {"abc ", "abc ", "abc"}},
    };
    for (const Case& c : cases) {
        TextLayoutResult r = LayoutText("abc abc abc", Settings(c.width));
        EXPECT_EQ(Lines(r), c.lines) << "width " << c.width;
        for (const TextLine& l : r.lines) EXPECT_LE(l.width, c.width + 1e-3f);
    }
}

TEST(TextLayoutTest, AWordWiderThanTheLineIsCut) {
    float w = Measure("abcd") + 0.5f;
    TextLayoutResult r = LayoutText("abcdefghij", Settings(w));
    // Four letters fit on the first line; the remaining six differ in width, so only a minimum
    // number of lines is fixed.
    ASSERT_GE(r.lines.size(), 3u);
    EXPECT_EQ(r.LineText(0), "abcd");
    for (const TextLine& l : r.lines) EXPECT_LE(l.width, w);
    // Overflow mode never wraps.
    TextSettings s = Settings(w);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(LayoutText("abcdefghij", s).lines.size(), 1u);
}

TEST(TextLayoutTest, ExplicitLineBreaksAndLineSpacing) {
    TextSettings s = Settings(2000);
    TextLayoutResult r = LayoutText("one\ntwo\n\nthree", s);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"one", "two", "", "three"}));
    // Baselines are measured upwards, so an earlier line has the larger value and the gap is
    // positive.
    float gap = r.lines[0].baseline - r.lines[1].baseline;
    EXPECT_GT(gap, s.fontSize * 0.9f);
    // The line after "two" is the empty one, so this shows that an empty line takes the same
    // height as a full one.
    EXPECT_NEAR(r.lines[1].baseline - r.lines[2].baseline, gap, 1e-3f);
    s.lineSpacing = 2.0f;
    TextLayoutResult wide = LayoutText("one\ntwo", s);
    EXPECT_NEAR(wide.lines[0].baseline - wide.lines[1].baseline, 2 * gap, 1e-3f);
}

TEST(TextLayoutTest, BoldSpansUseTheBoldFace) {
    auto font = Font::Default();
    TextLayoutResult r = LayoutText("a<b>bc</b>d", Settings(2000));
    // Four glyphs for four letters: the tags leave nothing behind in the layout.
    ASSERT_EQ(r.glyphs.size(), 4u);
    FontStyle expected[] = {FontStyle::Normal, FontStyle::Bold, FontStyle::Bold, FontStyle::Normal};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.glyphs[i].style, expected[i]) << i;
    // The bold face is a real bold file, and wider than the regular one.
    EXPECT_NE(font->FaceFile(FontStyle::Bold, r.glyphs[1].ref.face),
              font->FaceFile(FontStyle::Normal, r.glyphs[0].ref.face));
    // And it puts more ink on the page.
    auto ink = [&](FontStyle style) {
        const AtlasGlyph& g = font->Glyph(font->Resolve(U'm', style), style, 40);
        // Adds up the coverage of each pixel in the glyph's atlas rectangle, a measure of how much
        // is drawn and not just how wide the glyph is.
        int sum = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                sum += Font::Atlas().Coverage(g.page, g.x + x, g.y + y);
        return sum;
    };
    // Bold must have over 10% more ink. Multiplying before dividing keeps the integer arithmetic
    // from rounding the factor down to 1.
    EXPECT_GT(ink(FontStyle::Bold), ink(FontStyle::Normal) * 11 / 10);
}

TEST(TextLayoutTest, RichTextTags) {
    struct Case {
        const char* input;
        const char* shown;
    } cases[] = {
        {"<b>x</b>", "x"},
        {"</b>x", "</b>x"},  // a closing tag without its opening one is text
        {"<foo>x", "<foo>x"},
        {"<color=#FF0000>r</color>g", "rg"},
        {"<color=nonsense>x", "<color=nonsense>x"},
        {"<size=20>s</size>", "s"},
        {"a < b > c", "a < b > c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutText(c.input, Settings(5000)).LineText(0), c.shown) << c.input;

    TextLayoutResult r = LayoutText("<color=#FF000080>r</color>g", Settings(5000));
    ASSERT_EQ(r.glyphs.size(), 2u);
    ASSERT_TRUE(r.glyphs[0].color.has_value());
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.5.
    EXPECT_EQ(*r.glyphs[0].color, Color(1, 0, 0, 128 / 255.0f));
    // After the closing tag a glyph carries no colour of its own.
    EXPECT_FALSE(r.glyphs[1].color.has_value());
    // Rich text off: tags are shown as written.
    TextSettings plain = Settings(5000);
    plain.richText = false;
    EXPECT_EQ(LayoutText("<b>x</b>", plain).LineText(0), "<b>x</b>");
}

TEST(TextLayoutTest, CJKTextComesFromTheCJKFaceWithNoMissingGlyphs) {
    auto font = Font::Default();
    // Japanese, Korean, Simplified and Traditional Chinese.
    const std::string text = "日本語のテキスト 한국어 텍스트 简体中文 繁體中文";
    TextLayoutResult r = LayoutText(text, Settings(5000));
    EXPECT_EQ(r.missingGlyphs, 0);
    int cjk = 0;
    for (const LaidGlyph& g : r.glyphs) {
        // Spaces are left out, since they need not come from the CJK face.
        if (g.codepoint == U' ') continue;
        EXPECT_FALSE(g.ref.missing);
        EXPECT_NE(g.ref.index, 0u);
        std::string family = font->FaceFamily(g.style, g.ref.face);
        EXPECT_NE(family.find("CJK"), std::string::npos) << family;
        ++cjk;
    }
    // 8 Japanese characters, 6 Korean, and 4 each for Simplified and Traditional Chinese.
    EXPECT_EQ(cjk, 22);
    // The glyph really rasterises (not an empty box).
    const AtlasGlyph& ag = font->Glyph(r.glyphs[0].ref, FontStyle::Normal, 40);
    ASSERT_GE(ag.page, 0);
    int covered = 0;
    for (int y = 0; y < ag.height; ++y)
        for (int x = 0; x < ag.width; ++x)
            covered += Font::Atlas().Coverage(ag.page, ag.x + x, ag.y + y) > 128;
    // More than an eighth of the box must be over half covered, which a blank glyph cannot reach.
    EXPECT_GT(covered, ag.width * ag.height / 8);
}

TEST(TextLayoutTest, CJKBreaksBetweenCharactersButNotBeforeClosingMarks) {
    float w = Measure("日本語の") + 0.5f;
    TextLayoutResult r = LayoutText("日本語の。テキスト", Settings(w));
    ASSERT_GE(r.lines.size(), 2u);
    // "。" may not start a line, so it pulls "の" down with it.
    EXPECT_EQ(r.LineText(0), "日本語");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the two characters.
    EXPECT_EQ(r.LineText(1).rfind("の。", 0), 0u);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheRectangle) {
    const float W = 1000, H = 400;
    // The nine anchors run row by row from the upper left: a % 3 is the column and a / 3 the row.
    // For a = 5 that is right and middle, so x is 1000 - width and the line's centre is at 200.
    for (int a = 0; a < 9; ++a) {
        TextSettings s = Settings(W, H);
        s.alignment = static_cast<TextAnchor>(a);
        TextLayoutResult r = LayoutText("Hi", s);
        ASSERT_EQ(r.lines.size(), 1u);
        float x = r.glyphs[0].pen.x;
        float expectedX = a % 3 == 0 ? 0 : a % 3 == 1 ? (W - r.width) / 2 : W - r.width;
        EXPECT_NEAR(x, expectedX, 1e-3f) << a;
        Font::LineMetrics m = Font::Default()->Metrics(FontStyle::Normal, 40);
        // The descender is added because it is negative below the baseline; the line box runs from
        // ascender to descender, whatever letters are in it.
        float top = r.lines[0].baseline + m.ascender, bottom = r.lines[0].baseline + m.descender;
        float expectedMiddle = a / 3 == 0   ? H - (top - bottom) / 2
                               : a / 3 == 1 ? H / 2
                                            : (top - bottom) / 2;
        EXPECT_NEAR((top + bottom) / 2, expectedMiddle, 1e-3f) << a;
    }
}

TEST(TextLayoutTest, TruncateDropsLinesThatDoNotFit) {
    TextSettings s = Settings(2000, 0);
    TextLayoutResult one = LayoutText("a", s);
    EXPECT_TRUE(one.lines.empty());  // not even one line fits no height
    // Just enough height for two lines, so the third is the one that has to go.
    s.extents.y = LayoutText("a\nb", Settings(2000)).height + 0.5f;
    TextLayoutResult r = LayoutText("a\nb\nc", s);
    EXPECT_EQ(Lines(r), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(r.truncated);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(LayoutText("a\nb\nc", s).lines.size(), 3u);
}

TEST(TextLayoutTest, MalformedUtf8BecomesReplacementCharacters) {
    // The literal is split after \xC3 because a hex escape reads on through the letter b. C3 lacks
    // its second byte, yet b survives; E6, 97 and FF become one replacement character each.
    std::u32string s = DecodeUtf8(std::string("a\xC3") + "b\xE6\x97" + "\xFF");
    EXPECT_EQ(s, (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("日本 ok")), "日本 ok");
}

TEST_F(UiTest, TextMeasuresAtTheSizeItIsShown) {
    // On a half-size screen the canvas scale is 0.5, so glyphs rasterise at half the pixels
    // but the layout in canvas units stays about the same.
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    Text* t = DefaultControls::CreateText("T", canvas->gameObject(), {0, 0, 1000, 200}, "Hello", 80,
                                          Color::white());
    float full = t->Layout().width;
    EXPECT_EQ(t->Layout().glyphs[0].pixelSize, 80);
    // Half of 1080 by 1920. Layout is asked again without a frame in between, so it has to notice
    // the new scale itself: 80 * 0.5 = 40.
    Screen::Set(540, 960, 220);
    EXPECT_EQ(t->Layout().glyphs[0].pixelSize, 40);
    // Advances at 40 pixels need not be exactly half of those at 80, hence the 5% margin.
    EXPECT_NEAR(t->Layout().width, full, full * 0.05f);
    // A double-size capture rasterises at twice the screen size.
    EXPECT_EQ(t->Layout(2.0f).glyphs[0].pixelSize, 80);
}

TEST_F(UiTest, TextMeshHasOneQuadPerVisibleGlyphInsideItsRect) {
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    Text* t = DefaultControls::CreateText("T", canvas->gameObject(), {100, 100, 800, 200},
                                          "Zem engine", 60, Color::white());
    t->alignment = TextAnchor::MiddleCenter;
    // Layout has to be up to date before the mesh is built from it.
    Canvas::ForceUpdateCanvases();
    UIMeshBuilder mesh;
    UISystem::BuildMesh(mesh);
    // Ten characters less the space make 9 quads of 4 vertices, 36 in all.
    EXPECT_EQ(mesh.vertices.size(), 9u * 4u);  // the space draws nothing
    for (const UIVertex& v : mesh.vertices) {
        EXPECT_GT(v.x, 100);
        EXPECT_LT(v.x, 900);
        EXPECT_GT(v.y, 100);
        EXPECT_LT(v.y, 300);
    }
    ASSERT_FALSE(mesh.batches.empty());
    EXPECT_NE(mesh.batches[0].texture, nullptr);  // the atlas page
}
