/*
 * Lays out a label, enlarges it as far as the global text scale and its rectangle allow, and emits
 * one textured quad per glyph. SettingsFor gathers the fields and the canvas scale, Cached runs
 * LayoutText when something in its key has changed, and OnPopulateMesh places the resulting
 * glyphs. Layout and OnPopulateMesh share a single cache entry, so calls with different output
 * scales replace each other's result. The preferred sizes bypass that cache.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UISystem.h"

namespace zem {

namespace {
float g_textScale = 1.0f;
}  // namespace

void Text::SetTextScale(float scale) {
    // NaN would pass through clamp unchanged, so non-finite values become 1 first.
    g_textScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 1.0f, 2.0f);
}
float Text::textScale() {
    return g_textScale;
}

bool Text::Fits(const TextLayoutResult& r, const TextSettings& s) {
    constexpr float kSlack = 0.5f;  // units: rounding of glyph advances
    // A cut word has to be tested by itself, since its pieces can each fit the width.
    if (r.truncated || r.brokenWords > 0) return false;
    if (r.width > s.extents.x + kSlack) return false;
    return r.height <= s.extents.y + kSlack;
}

TextSettings Text::SettingsFor(Vector2 extents, float outputScale) const {
    TextSettings s;
    s.font = font ? font : Font::Default();
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.extents = extents;
    Canvas* c = canvas();
    // Canvas scale 1.5 with output scale 2 gives 3, so a font size of 14 is measured at 42 pixels.
    s.pixelsPerUnit = (c ? c->scaleFactor() : 1.0f) * outputScale;
    return s;
}

// The returned reference points at the cache entry, whose contents the next miss overwrites. The
// text scale is a separate part of the key because the settings hold the unscaled font size.
const TextLayoutResult& Text::Cached(const TextSettings& s) const {
    if (!hasCache_ || !(cachedSettings_ == s) || cachedText_ != text ||
        cachedScale_ != g_textScale) {
        cachedSettings_ = s;
        cachedText_ = text;
        cachedScale_ = g_textScale;
        hasCache_ = true;
        applied_ = 1.0f;
        cached_ = LayoutText(text, s);
        if (g_textScale > 1.0f && Fits(cached_, s)) {
            // The largest size up to the players' that still fits, in a few halvings.
            TextSettings t = s;
            t.fontSize = s.fontSize * g_textScale;
            TextLayoutResult big = LayoutText(text, t);
            if (Fits(big, t)) {
                cached_ = std::move(big);
                applied_ = g_textScale;
            } else {
                // lo is a scale known to fit and hi one known not to. With a text scale of 2 the
                // first try is 1.5; if that fits, 1.75 follows, and if that fails, 1.625. If no
                // try fits, the layout at the text's own size stays in place.
                float lo = 1.0f, hi = g_textScale;
                for (int i = 0; i < 4; ++i) {
                    const float mid = (lo + hi) * 0.5f;
                    t.fontSize = s.fontSize * mid;
                    TextLayoutResult r = LayoutText(text, t);
                    if (Fits(r, t)) {
                        lo = mid;
                        cached_ = std::move(r);
                        applied_ = mid;
                    } else {
                        hi = mid;
                    }
                }
            }
        }
    }
    return cached_;
}

const TextLayoutResult& Text::Layout(float outputScale) const {
    RectTransform* rt = GetComponent<RectTransform>();
    Rect r = rt ? rt->rect() : Rect{};
    return Cached(SettingsFor({r.width, r.height}, outputScale));
}

float Text::preferredWidth() const {
    // The zero extents do no harm: with both overflows on, nothing wraps or is dropped, and
    // alignment does not change the measured width.
    TextSettings s = SettingsFor({0, 0}, 1.0f);
    s.fontSize *= g_textScale;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return LayoutText(text, s).width;
}

float Text::preferredHeight() const {
    RectTransform* rt = GetComponent<RectTransform>();
    Rect r = rt ? rt->rect() : Rect{};
    // The real width decides where lines wrap; the zero height is ignored once truncation is off.
    TextSettings s = SettingsFor({r.width, 0}, 1.0f);
    s.fontSize *= g_textScale;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return LayoutText(text, s).height;
}

void Text::OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout, Color finalColor) const {
    if (text.empty()) return;
    float outputScale = UISystem::pixelScale();
    const Rect& r = layout.rect;
    TextSettings s = SettingsFor({r.width, r.height}, outputScale);
    const TextLayoutResult& res = Cached(s);
    const float ppu = s.pixelsPerUnit;
    GlyphAtlas& atlas = Font::Atlas();
    const float page = static_cast<float>(GlyphAtlas::kPageSize);
    const Matrix4x4& m = layout.localToScreen;
    // Unrotated text lands its glyphs on whole output pixels so they stay sharp.
    const bool snap =
        m.at(0, 1) == 0.0f && m.at(1, 0) == 0.0f && m.at(0, 0) != 0.0f && m.at(1, 1) != 0.0f;
    for (const LaidGlyph& g : res.glyphs) {
        const AtlasGlyph& ag = s.font->Glyph(g.ref, g.style, g.pixelSize);
        if (ag.page < 0) continue;
        float left = r.x + g.pen.x + ag.bearingX / ppu;
        float top = r.y + g.pen.y + ag.bearingY / ppu;
        if (snap) {
            // Finds the output pixel position and moves the glyph by the rounding error converted
            // back to element units: 10.3 pixels at matrix scale 2 and output scale 1 shifts it by
            // -0.15.
            float sx = (m.at(0, 0) * left + m.at(0, 3)) * outputScale;
            float sy = (m.at(1, 1) * top + m.at(1, 3)) * outputScale;
            left += (std::round(sx) - sx) / outputScale / m.at(0, 0);
            top += (std::round(sy) - sy) / outputScale / m.at(1, 1);
        }
        float w = ag.width / ppu, h = ag.height / ppu;
        Color c = finalColor;
        // A tag's colour replaces the label's, but the label's alpha still multiplies it so that
        // fades reach tagged text too.
        if (g.color) c = {g.color->r, g.color->g, g.color->b, g.color->a * finalColor.a};
        mesh.Begin(layout, c, atlas.PageTexture(ag.page));
        Rect quad{left, top - h, w, h};
        // Atlas rows count down from the top and texture coordinates up from the bottom, hence the
        // flip: a glyph in the top quarter of a page starts at 0.75.
        Rect uv{ag.x / page, 1.0f - (ag.y + ag.height) / page, ag.width / page, ag.height / page};
        mesh.Quad(quad, uv);
    }
}

}  // namespace zem
