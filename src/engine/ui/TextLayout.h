// Text layout: rich-text spans, line breaking and alignment, measured with the font's real
// advances. Works without a renderer (measuring needs FreeType, not GL).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Font.h"

namespace zem {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    std::shared_ptr<Font> font;  // nullptr: Font::Default()
    float fontSize = 14.0f;      // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool richText = true;
    Vector2 extents;             // the rectangle's size in units
    float pixelsPerUnit = 1.0f;  // glyphs are measured at fontSize * pixelsPerUnit pixels

    bool operator==(const TextSettings& o) const;
};

// One character as drawn. Positions are units from the rectangle's bottom-left corner; `pen`
// is the glyph's origin on its baseline.
struct LaidGlyph {
    char32_t codepoint = 0;
    Font::GlyphRef ref;
    FontStyle style = FontStyle::Normal;
    int pixelSize = 0;
    Vector2 pen;
    float advance = 0;
    std::optional<Color> color;  // from a <color> tag
    int line = 0;
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0;     // without trailing spaces
    float baseline = 0;  // units from the rectangle's bottom
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;  // spaces included, line breaks not
    std::vector<TextLine> lines;
    float width = 0;   // widest line
    float height = 0;  // from the first line's ascender to the last line's descender
    int missingGlyphs = 0;
    bool truncated = false;  // lines dropped because they did not fit the height
    int brokenWords = 0;     // words wider than the line, cut inside

    // The text of a line as UTF-8 (tests, tools).
    std::string LineText(int line) const;
};

// A run of characters with one style, after rich-text tags are taken out.
struct RichChar {
    char32_t codepoint;
    bool bold;
    float size;  // units
    std::optional<Color> color;
};
// Parses <b>, <i> (shown upright), <size=N> and <color=#RRGGBB[AA]|name> with their closing
// tags. Anything else that looks like a tag, and closing tags without an opening one, stay
// as literal text.
std::vector<RichChar> ParseRichText(const std::string& utf8, bool richText, float baseSize,
                                    bool baseBold);

TextLayoutResult LayoutText(const std::string& utf8, const TextSettings& settings);

}  // namespace zem
