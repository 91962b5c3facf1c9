/*
 * Draws FreeType glyphs once and keeps them in shared texture pages. Get looks a glyph up by face,
 * index, size and boldness; on a first request it renders the bitmap, has Place reserve room and
 * copies the coverage in. The glyph records hold page numbers, so pages and records must be
 * cleared together.
 */
#include "engine/ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/render/Texture.h"

namespace zem {

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into neighbours
}

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<void*>()(k.face);
    h ^= (static_cast<size_t>(k.glyph) * 0x9E3779B97F4A7C15ull) + (h << 6) + (h >> 2);
    // Boldness takes the lowest bit beside the size: 20 px gives 40 for regular and 41 for bold.
    h ^= (static_cast<size_t>(k.size) << 1 | (k.bold ? 1 : 0)) + 0x7F4A7C15u + (h << 6) + (h >> 2);
    return h;
}

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

// References returned by Get and textures from PageTexture must not be used after this.
void GlyphAtlas::Clear() {
    pages_.clear();
    glyphs_.clear();
}

void GlyphAtlas::TrimIfFull() {
    // The page limit is enforced here alone; Place may go past it during a frame, so glyphs
    // already handed out stay valid.
    if (static_cast<int>(pages_.size()) >= kMaxPages) Clear();
}

// Only the last page is tried. With the cursor at 500, a glyph 20 wide passes 512, so it starts a
// new shelf below the tallest glyph of the current one. If the height does not fit either, a new
// page is added and the second attempt succeeds there.
bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages_.empty()) {
            Page& p = pages_.back();
            if (p.cursorX + w > kPageSize) {  // next shelf
                p.shelfY += p.shelfHeight;
                p.shelfHeight = 0;
                p.cursorX = 0;
            }
            if (p.shelfY + h <= kPageSize) {
                page = static_cast<int>(pages_.size()) - 1;
                x = p.cursorX;
                y = p.shelfY;
                p.cursorX += w;
                p.shelfHeight = std::max(p.shelfHeight, h);
                return true;
            }
        }
        Page np;
        np.texture = std::make_shared<Texture2D>(kPageSize, kPageSize, TextureFormat::Alpha8);
        pages_.push_back(std::move(np));
    }
    return false;
}

const AtlasGlyph& GlyphAtlas::Get(void* ftFace, uint32_t glyphIndex, int pixelSize, bool embolden) {
    Key key{ftFace, glyphIndex, pixelSize, embolden};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    AtlasGlyph g;
    auto face = static_cast<FT_Face>(ftFace);
    // The size in the key is not applied here, so the face must already be set to it.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = face->glyph;
        if (embolden) FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            int page, x, y;
            bool gray = bm.pixel_mode == FT_PIXEL_MODE_GRAY,
                 mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
            // A space has an empty bitmap: it takes no room and its page stays -1. A 10x12 glyph
            // reserves 12x14, one pixel of border on each side.
            if (w > 0 && h > 0 && (gray || mono) &&
                Place(w + 2 * kPadding, h + 2 * kPadding, page, x, y)) {
                uint8_t* coverage = pages_[static_cast<size_t>(page)].texture->EditPixels();
                for (int row = 0; row < h; ++row) {
                    // Rows are stepped by pitch, which can differ from the width in bytes.
                    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                    for (int col = 0; col < w; ++col) {
                        // Mono bitmaps pack eight pixels a byte, highest bit first: column 10 is
                        // bit 5 of byte 1, and becomes 0 or 255.
                        uint8_t a =
                            gray ? src[col] : ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255;
                        coverage[static_cast<size_t>(y + kPadding + row) * kPageSize + x +
                                 kPadding + col] = a;
                    }
                }
                g.page = page;
                g.x = x + kPadding;
                g.y = y + kPadding;
                g.width = w;
                g.height = h;
            }
            g.bearingX = static_cast<float>(slot->bitmap_left);
            g.bearingY = static_cast<float>(slot->bitmap_top);
        }
    }
    // Failures are stored too, so they are not rendered again. The reference survives later
    // insertions, as unordered_map does not move its elements.
    return glyphs_.emplace(key, g).first->second;
}

Texture2D* GlyphAtlas::PageTexture(int page) {
    if (page < 0 || page >= pageCount()) return nullptr;
    return pages_[static_cast<size_t>(page)].texture.get();
}

uint8_t GlyphAtlas::Coverage(int page, int x, int y) const {
    if (page < 0 || page >= pageCount() || x < 0 || y < 0 || x >= kPageSize || y >= kPageSize)
        return 0;
    return pages_[static_cast<size_t>(page)]
        .texture->pixels()[static_cast<size_t>(y) * kPageSize + x];
}

}  // namespace zem
