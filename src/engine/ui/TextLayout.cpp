/*
 * Turns a UTF-8 string with optional tags into positioned glyphs and lines within a box.
 * ParseRichText strips the tags and gives each character its size, weight and colour; LayoutText
 * then measures the characters, splits them into index ranges, finds the baselines, drops lines
 * that do not fit and sets the pens by alignment. Fonts are measured at whole pixel sizes and the
 * results divided by pixelsPerUnit, so positions are in canvas units, with y rising from the
 * bottom of the box.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zem {

// Text::Cached reuses a layout when this returns true, so a new setting that affects layout must
// be compared here too. Floats are compared exactly, so the smallest change causes a new layout.
bool TextSettings::operator==(const TextSettings& o) const {
    return font == o.font && fontSize == o.fontSize && fontStyle == o.fontStyle &&
           alignment == o.alignment && horizontalOverflow == o.horizontalOverflow &&
           verticalOverflow == o.verticalOverflow && lineSpacing == o.lineSpacing &&
           richText == o.richText && extents.x == o.extents.x && extents.y == o.extents.y &&
           pixelsPerUnit == o.pixelsPerUnit;
}

std::string TextLayoutResult::LineText(int line) const {
    std::u32string s;
    if (line < 0 || line >= static_cast<int>(lines.size())) return {};
    const TextLine& l = lines[static_cast<size_t>(line)];
    // The glyph list holds no line break characters or tags, so neither appears here, while
    // trailing spaces do.
    for (int i = 0; i < l.glyphCount; ++i)
        s += glyphs[static_cast<size_t>(l.firstGlyph + i)].codepoint;
    return EncodeUtf8(s);
}

// ---------------------------------------------------------------- rich text

namespace {

// Names are case-sensitive. "green" is the half-bright one and "lime" the full one.
std::optional<Color> NamedColor(const std::string& name) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named kNames[] = {
        {"black", Color::black()},
        {"white", Color::white()},
        {"red", Color::red()},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", Color::green()},
        {"blue", Color::blue()},
        {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.647f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"brown", {0.647f, 0.165f, 0.165f, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}},
    };
    for (const Named& n : kNames)
        if (name == n.name) return n.c;
    return std::nullopt;
}

// Bold and italic are counted, so nested tags need as many closings; colours and sizes are
// stacked, so a closing tag brings back the enclosing value.
struct TagStacks {
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
};

// Applies a tag found at s[pos] ('<'); returns its length, or 0 if it is not a tag we take.
size_t ApplyTag(const std::u32string& s, size_t pos, TagStacks& st) {
    size_t end = s.find(U'>', pos);
    // The limit allows at most 31 characters between the brackets; beyond that the '<' is treated
    // as ordinary text.
    if (end == std::u32string::npos || end - pos > 32) return 0;
    std::string tag;
    for (size_t i = pos + 1; i < end; ++i) {
        if (s[i] >= 0x80) return 0;
        tag += static_cast<char>(s[i]);
    }
    size_t len = end - pos + 1;
    if (tag == "b") return ++st.bold, len;
    if (tag == "i") return ++st.italic, len;
    // A closing tag with nothing open returns 0 and is therefore shown literally. Otherwise the
    // comma expression undoes one level and yields the tag's length.
    if (tag == "/b") return st.bold > 0 ? (--st.bold, len) : 0;
    if (tag == "/i") return st.italic > 0 ? (--st.italic, len) : 0;
    if (tag == "/color") return st.colors.empty() ? 0 : (st.colors.pop_back(), len);
    if (tag == "/size") return st.sizes.empty() ? 0 : (st.sizes.pop_back(), len);
    if (tag.rfind("color=", 0) == 0) {
        std::string v = tag.substr(6);
        // Only a matching pair of quotes is removed; the size check stops a lone quote from
        // counting as both ends.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        std::optional<Color> c = v.rfind('#', 0) == 0 ? Color::FromHtml(v) : NamedColor(v);
        if (!c) return 0;
        st.colors.push_back(*c);
        return len;
    }
    if (tag.rfind("size=", 0) == 0) {
        const char* b = tag.c_str() + 5;
        char* e = nullptr;
        float v = std::strtof(b, &e);
        // The whole value must be a number, so "20px" is refused, and the negated comparison
        // rejects NaN as well as zero and negatives.
        if (e == b || *e != '\0' || !(v > 0.0f) || v > 10000.0f) return 0;
        st.sizes.push_back(v);
        return len;
    }
    return 0;
}

}  // namespace

std::vector<RichChar> ParseRichText(const std::string& utf8, bool richText, float baseSize,
                                    bool baseBold) {
    std::u32string s = DecodeUtf8(utf8);
    std::vector<RichChar> out;
    out.reserve(s.size());
    TagStacks st;
    for (size_t i = 0; i < s.size();) {
        if (richText && s[i] == U'<') {
            // A length of 0 falls through and emits the '<' itself, so "a < b" keeps its sign.
            if (size_t n = ApplyTag(s, i, st)) {
                i += n;
                continue;
            }
        }
        // The innermost open tag wins. A bold base style stays bold whatever the tags say.
        RichChar rc{s[i], baseBold || st.bold > 0, st.sizes.empty() ? baseSize : st.sizes.back(),
                    st.colors.empty() ? std::nullopt : std::optional<Color>(st.colors.back())};
        out.push_back(rc);
        ++i;
    }
    return out;
}

// ---------------------------------------------------------------- layout

namespace {

// The no-break space is not in this list, so it gives no place to break a line.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Scripts written without spaces: a line may break between any two of their characters.
bool IsCJK(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, kana, CJK symbols, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters a line must not start with, and ones it must not end with.
bool NoLineStart(char32_t c) {
    static constexpr char32_t kSet[] = {U'、', U'。', U'，', U'．', U'：', U'；', U'？', U'！',
                                        U'）', U'」', U'』', U'】', U'〉', U'》', U'ー', U'っ',
                                        U'ゃ', U'ゅ', U'ょ', U'ッ', U'ャ', U'ュ', U'ョ', U'・',
                                        U'!',  U'?',  U'.',  U',',  U')',  U':',  U';'};
    return std::find(std::begin(kSet), std::end(kSet), c) != std::end(kSet);
}
bool NoLineEnd(char32_t c) {
    static constexpr char32_t kSet[] = {U'（', U'「', U'『', U'【', U'〈', U'《', U'('};
    return std::find(std::begin(kSet), std::end(kSet), c) != std::end(kSet);
}

}  // namespace

TextLayoutResult LayoutText(const std::string& utf8, const TextSettings& st) {
    TextLayoutResult res;
    std::shared_ptr<Font> font = st.font ? st.font : Font::Default();
    if (!font || !font->valid()) return res;
    // Later steps divide by this, so zero or negative values fall back to 1.
    const float ppu = st.pixelsPerUnit > 0 ? st.pixelsPerUnit : 1.0f;
    std::vector<RichChar> chars =
        ParseRichText(utf8, st.richText, st.fontSize, st.fontStyle == FontStyle::Bold);
    // Never below one pixel: size 14 at 1.5 pixels per unit gives 21, and size 0.1 gives 1.
    auto pxOf = [&](float size) { return std::max(1, static_cast<int>(std::lround(size * ppu))); };

    // Shape every character once.
    std::vector<LaidGlyph> all;
    all.reserve(chars.size());
    for (const RichChar& rc : chars) {
        LaidGlyph g;
        g.codepoint = rc.codepoint;
        g.style = rc.bold ? FontStyle::Bold : FontStyle::Normal;
        g.pixelSize = pxOf(rc.size);
        g.color = rc.color;
        if (rc.codepoint != U'\n' && rc.codepoint != U'\r') {
            // A tab is drawn and measured as one space but keeps its own codepoint.
            char32_t shown = rc.codepoint == U'\t' ? U' ' : rc.codepoint;
            g.ref = font->Resolve(shown, g.style);
            g.advance = font->Advance(g.ref, g.style, g.pixelSize) / ppu;
            if (g.ref.missing) ++res.missingGlyphs;
        }
        all.push_back(g);
    }
    // Needs p of at least 1; the wrapping loop guarantees it by testing p > lineStart first.
    auto breakAllowed = [&](size_t p) {  // between all[p-1] and all[p]
        char32_t a = all[p - 1].codepoint, b = all[p].codepoint;
        if (IsSpace(b)) return false;  // spaces hang at the end of the line
        if (IsSpace(a)) return true;
        // Next to a CJK character a break needs no space, unless it would leave closing
        // punctuation at a line's start or an opening bracket at its end.
        return (IsCJK(a) || IsCJK(b)) && !NoLineStart(b) && !NoLineEnd(a);
    };

    // Break into lines: [start, end) ranges of `all`.
    struct Range {
        size_t start, end;
    };
    std::vector<Range> ranges;
    const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float maxWidth = st.extents.x + 1e-3f;
    size_t lineStart = 0;
    float x = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        char32_t c = all[i].codepoint;
        if (c == U'\r') continue;
        if (c == U'\n') {
            // The newline belongs to neither range, so "a\n" gives two lines, the second empty.
            ranges.push_back({lineStart, i});
            lineStart = i + 1;
            x = 0;
            continue;
        }
        float adv = all[i].advance;
        // Spaces may run past the edge without wrapping. Requiring i > lineStart leaves at least
        // one character on each wrapped line, even in a box of zero width.
        if (wrap && !IsSpace(c) && i > lineStart && x + adv > maxWidth) {
            // Goes back to the nearest allowed break. With advances of 10 and a width of 50, "aaa
            // bbbb" overflows at index 5, steps back to 4 just after the space, and carries one
            // "b" down to the new line.
            size_t p = i;
            while (p > lineStart && !breakAllowed(p)) --p;
            if (p == lineStart) {
                p = i;  // one word wider than the line: cut it here
                ++res.brokenWords;
            }
            ranges.push_back({lineStart, p});
            lineStart = p;
            x = 0;
            // The characters carried down were counted on the old line, so their advances are
            // summed again.
            for (size_t k = lineStart; k < i; ++k) x += all[k].advance;
        }
        x += adv;
    }
    // Closes the last line; empty input still gets one empty range.
    ranges.push_back({lineStart, all.size()});

    // Vertical metrics per line from the largest size on it.
    const int basePx = pxOf(st.fontSize);
    float top = 0;  // distance from the text's top down to the current baseline
    struct LineInfo {
        float baselineFromTop, ascender, descender;
    };
    std::vector<LineInfo> infos;
    for (size_t li = 0; li < ranges.size(); ++li) {
        int px = 0;
        for (size_t k = ranges[li].start; k < ranges[li].end; ++k)
            if (all[k].codepoint != U'\r') px = std::max(px, all[k].pixelSize);
        // An empty line has no glyph to take a size from, so the base size gives its height.
        if (px == 0) px = basePx;
        Font::LineMetrics m = font->Metrics(st.fontStyle, px);
        float asc = m.ascender / ppu, desc = m.descender / ppu;
        float advance = m.lineHeight / ppu * st.lineSpacing;
        // Line spacing affects the lines after the first: ascender 12, line height 16 and spacing
        // 1.5 put the baselines at 12, 36 and 60.
        top += li == 0 ? asc : advance;
        infos.push_back({top, asc, desc});
    }
    // Drop lines that do not fit the height.
    size_t keep = ranges.size();
    if (st.verticalOverflow == VerticalWrapMode::Truncate) {
        keep = 0;
        // The descender is negative below the baseline, so subtracting it gives the line's bottom.
        // Counting stops at the first line that does not fit, even if a later one is smaller.
        while (keep < ranges.size() &&
               infos[keep].baselineFromTop - infos[keep].descender <= st.extents.y + 1e-3f)
            ++keep;
        res.truncated = keep < ranges.size();
    }
    // Reached when not even the first line fits: the result has no glyphs and zero size, but
    // truncated is set.
    if (keep == 0) return res;
    res.height = infos[keep - 1].baselineFromTop - infos[keep - 1].descender;

    // Relies on TextAnchor being numbered row by row, three to a row: 5 gives v = 1 and h = 2,
    // middle right.
    int v = static_cast<int>(st.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    int h = static_cast<int>(st.alignment) % 3;  // 0 left, 1 centre, 2 right
    // Measured up from the box's bottom: a text 40 high centred in a box of 100 has its top at 70,
    // leaving 30 on either side.
    float textTop = v == 0   ? st.extents.y
                    : v == 1 ? (st.extents.y + res.height) * 0.5f
                             : res.height;
    for (size_t li = 0; li < keep; ++li) {
        TextLine line;
        line.firstGlyph = static_cast<int>(res.glyphs.size());
        line.baseline = textTop - infos[li].baselineFromTop;
        float w = 0, trailing = 0;
        for (size_t k = ranges[li].start; k < ranges[li].end; ++k) {
            if (all[k].codepoint == U'\r') continue;
            LaidGlyph g = all[k];
            g.pen = {w, line.baseline};
            g.line = static_cast<int>(li);
            // Kerning needs a neighbour on the same line; the last glyph of the line above must
            // not shift the first one here.
            if (!res.glyphs.empty() && res.glyphs.back().line == g.line)
                g.pen.x += font->Kerning(res.glyphs.back().ref, g.ref, g.style, g.pixelSize) / ppu;
            w = g.pen.x + g.advance;
            // Adds up the run of spaces at the line's end and resets at any other character, so
            // centred and right-aligned lines are placed by their visible part.
            trailing = IsSpace(g.codepoint) ? trailing + g.advance : 0;
            res.glyphs.push_back(g);
        }
        line.glyphCount = static_cast<int>(res.glyphs.size()) - line.firstGlyph;
        line.width = w - trailing;
        float offset = h == 0   ? 0
                       : h == 1 ? (st.extents.x - line.width) * 0.5f
                                : st.extents.x - line.width;
        // The shift comes last because the line's width is known only once its glyphs are placed.
        for (int k = 0; k < line.glyphCount; ++k)
            res.glyphs[static_cast<size_t>(line.firstGlyph + k)].pen.x += offset;
        res.width = std::max(res.width, line.width);
        res.lines.push_back(line);
    }
    return res;
}

}  // namespace zem
