// Rasterised glyphs packed into texture pages (white, coverage in alpha: one byte a pixel,
// written straight into the page's texture, which uploads itself when drawn), shared by all
// text. Pages are filled shelf by shelf; when too many pages have been used the atlas starts
// over, which costs nothing visible because the UI rebuilds its vertices every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zem {

class Texture2D;

struct AtlasGlyph {
    int page = -1;  // -1: nothing to draw (a space, or a glyph that would not rasterise)
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the page, y from the top
    float bearingX = 0, bearingY = 0;         // bitmap's left and top from the pen, pixels
};

class GlyphAtlas {
  public:
    // A level's or a menu's glyphs fit one page of 512x512 (a quarter MiB here and as much in
    // the driver); 32 pages hold as much as 8 of 1024x1024 before the atlas starts over.
    static constexpr int kPageSize = 512;
    static constexpr int kMaxPages = 32;

    GlyphAtlas();
    ~GlyphAtlas();

    // The glyph of a FreeType face (an FT_Face, already set to `pixelSize`); rasterised on
    // first use.
    const AtlasGlyph& Get(void* ftFace, uint32_t glyphIndex, int pixelSize, bool emboldenFlag);
    // The page's texture (Alpha8); it uploads new glyphs itself when it is drawn.
    Texture2D* PageTexture(int page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    size_t glyphCount() const { return glyphs_.size(); }
    // Coverage (0..255) of a page pixel, y from the top (tests).
    uint8_t Coverage(int page, int x, int y) const;
    // Starts over if the pages ran out; call between frames only.
    void TrimIfFull();
    void Clear();

  private:
    struct Page {
        std::shared_ptr<Texture2D> texture;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    struct Key {
        void* face;
        uint32_t glyph;
        int size;
        bool bold;
        bool operator==(const Key& o) const {
            return face == o.face && glyph == o.glyph && size == o.size && bold == o.bold;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    bool Place(int w, int h, int& page, int& x, int& y);

    std::vector<Page> pages_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
};

}  // namespace zem
