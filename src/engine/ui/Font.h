// Typefaces for UI text, found through fontconfig and drawn with FreeType.
//
// A Font is a chain of faces per style: the rounded Latin face first, then a wide-coverage
// sans, then the CJK face, so each character comes from the first face that has it. When no
// face of the chain has a character, fontconfig is asked for one that does and it joins the
// chain. Only when nothing on the system has it does the missing-glyph box appear.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zem {

class GlyphAtlas;
struct AtlasGlyph;

enum class FontStyle { Normal, Bold };

class Font {
  public:
    struct Desc {
        // Family names tried in order for each style; any that fontconfig does not have
        // exactly are skipped.
        std::vector<std::string> families;
        // fontconfig language tag for the CJK face ("ja", "ko", "zh-cn", "zh-tw").
        std::string cjkLanguage = "ja";
    };

    // A glyph of one face of the chain. `missing` when no face has the character; then it is
    // the primary face's missing-glyph box.
    struct GlyphRef {
        int face = 0;
        uint32_t index = 0;
        bool missing = false;
    };

    // Vertical metrics at a pixel size (primary face), in pixels.
    struct LineMetrics {
        float ascender = 0;
        float descender = 0;  // negative: below the baseline
        float lineHeight = 0;
    };

    // The game's UI font: Comfortaa (then DejaVu Sans) with Noto Sans CJK, its CJK face
    // chosen for the system language. Shared; never null if any font exists on the system.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> Create(const Desc& desc);
    // The CJK language tag that suits a language ("ja", "ko", "zh-cn", "zh-tw").
    static std::string CJKLanguageFor(int systemLanguage);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const;
    GlyphRef Resolve(char32_t codepoint, FontStyle style);
    // Horizontal advance at a pixel size, in pixels (hinted, as drawn).
    float Advance(const GlyphRef& g, FontStyle style, int pixelSize);
    float Kerning(const GlyphRef& left, const GlyphRef& right, FontStyle style, int pixelSize);
    LineMetrics Metrics(FontStyle style, int pixelSize);
    // The glyph's bitmap in the shared atlas, rasterised on first use.
    const AtlasGlyph& Glyph(const GlyphRef& g, FontStyle style, int pixelSize);

    // The family and file of a face of a style's chain (tests, logs).
    std::string FaceFamily(FontStyle style, int face) const;
    std::string FaceFile(FontStyle style, int face) const;
    int FaceCount(FontStyle style) const;
    // Whether a face's file has been read yet: faces after the first open when a character
    // first needs them.
    bool FaceOpen(FontStyle style, int face) const;

    // The shared glyph atlas all fonts draw from.
    static GlyphAtlas& Atlas();

    struct Face;
    // Internal: the FreeType face of a chain entry, at a pixel size.
    Face* FaceAt(FontStyle style, int face, int pixelSize);

  private:
    Font() = default;
    struct Chain;
    Chain& ChainFor(FontStyle style);
    const Chain& ChainFor(FontStyle style) const;
    std::unique_ptr<Chain> regular_, bold_;
    Desc desc_;
};

}  // namespace zem
