/*
 * Finds font files through fontconfig, opens them with FreeType and answers the questions text
 * layout asks. Create builds one chain of faces for regular and one for bold. Resolve turns a
 * character into a GlyphRef, which Advance, Kerning and Glyph then take. The ref's face number is
 * a position in one style's chain, so it must be used with the style it was resolved for. Sizes
 * share a face, so these calls go through FaceAt, which sets the size before the face is read.
 */
#include "engine/ui/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/GlyphAtlas.h"

namespace zem {

namespace {

// Never torn down: faces may be used until the process ends.
FT_Library Library() {
    // Set up once, on the first call. A failed start leaves null for good, and Add and Open check
    // for that.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct Found {
    std::string file, family;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
};

// The file of a family in a weight, or false if fontconfig only has a substitute.
bool FindFamily(const std::string& family, bool bold, Found& out) {
    if (!FcInit()) return false;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch: they apply the configured rules and fill in
    // the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    bool ok = false;
    FcChar8* name = nullptr;
    // FcFontMatch returns the nearest font even when the family is not installed, so the name has
    // to be checked. A font may list several family names, and one equal to the request is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (EqualsNoCase(reinterpret_cast<const char*>(name), family)) ok = true;
    FcChar8* file = nullptr;
    if (ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The strings belong to the match pattern, so they are copied before it is destroyed.
        out.file = reinterpret_cast<const char*>(file);
        out.family = family;
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
    } else {
        ok = false;
    }
    FcPatternDestroy(match);
    return ok;
}

// Any installed face that has the character, preferring the language's fonts.
bool FindForChar(char32_t cp, bool bold, const std::string& lang, Found& out) {
    if (!FcInit()) return false;
    FcPattern* pat = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, static_cast<FcChar32>(cp));
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!lang.empty())
        FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    FcCharSetDestroy(cs);
    if (!match) return false;
    bool ok = false;
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    // The match is only the best one available and may still lack the character, so its own
    // character set is asked.
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, static_cast<FcChar32>(cp)) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        out.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            out.family = reinterpret_cast<const char*>(family);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
        ok = true;
    }
    FcPatternDestroy(match);
    return ok;
}

// Tags without a case of their own, "ja" among them, get the Japanese family.
std::string CJKFamily(const std::string& lang) {
    if (lang == "ko") return "Noto Sans CJK KR";
    if (lang == "zh-cn") return "Noto Sans CJK SC";
    if (lang == "zh-tw") return "Noto Sans CJK TC";
    return "Noto Sans CJK JP";
}

uint64_t AdvanceKey(uint32_t glyph, int px) {
    // The shift leaves the low 16 bits empty for the size, so the two parts do not mix: glyph 5 at
    // 20 px gives 5 * 65536 + 20 = 327700.
    return (static_cast<uint64_t>(glyph) << 16) ^ static_cast<uint64_t>(px & 0xFFFF);
}

}  // namespace

// One font file of a chain, which owns its FreeType face. A FreeType face holds one size at a
// time, so currentSize records the size last set, and -1 means none yet. The cached advances are
// kept per face because glyph numbers mean nothing outside it.
struct Font::Face {
    FT_Face ft = nullptr;
    std::string family, file;
    int index = 0;
    bool syntheticBold = false;
    bool opened = false;
    int currentSize = -1;
    std::unordered_map<uint64_t, float> advances;

    ~Face() {
        if (ft) FT_Done_Face(ft);
    }
    // Opens the file on first use: a chain lists faces for scripts a run may never show (the
    // CJK face alone costs a couple of MiB), so each is loaded by the first character that
    // needs it. False (and logged once) when the file cannot be read.
    bool Open() {
        if (opened) return ft != nullptr;
        // Set before the attempt, so a file that fails is not tried again for each character.
        opened = true;
        if (!Library() || FT_New_Face(Library(), file.c_str(), index, &ft) != 0) {
            ft = nullptr;
            Log::Write("Font: cannot open " + file);
            return false;
        }
        return true;
    }
    bool SetSize(int px) {
        if (!Open()) return false;
        if (px == currentSize) return true;
        // A width of 0 means the same as the height. Sizes below 1 are raised to 1, while
        // currentSize keeps the number asked for.
        if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(std::max(1, px))) != 0) return false;
        currentSize = px;
        return true;
    }
    // FreeType uses 0 for a character the face lacks. A file that cannot be opened gives 0 as
    // well, so the search moves on to the next face.
    FT_UInt CharIndex(char32_t cp) { return Open() ? FT_Get_Char_Index(ft, cp) : 0; }
};

// The faces of one style in order of preference, with the result for each character already looked
// up. Faces are only ever appended, so the positions stored in `resolved` stay right as the chain
// grows.
struct Font::Chain {
    std::vector<std::unique_ptr<Face>> faces;
    std::unordered_map<char32_t, GlyphRef> resolved;
    bool bold = false;

    // The index is compared too, because one font collection file can hold several faces.
    bool Has(const std::string& file, int index) const {
        for (auto& f : faces)
            if (f->file == file && f->index == index) return true;
        return false;
    }
    // The first face of a chain opens at once (its metrics set every line; one that cannot
    // be read is left out, so the next takes its place); the others when first needed.
    void Add(const Found& found, bool wantBold) {
        if (Has(found.file, found.index) || !Library()) return;
        auto face = std::make_unique<Face>();
        face->family = found.family;
        face->file = found.file;
        face->index = found.index;
        // A bold request may be answered with a lighter face; regular weight (80) is below
        // demibold (180), so its glyphs are thickened when measured and drawn.
        face->syntheticBold = wantBold && found.weight < FC_WEIGHT_DEMIBOLD;
        if (faces.empty() && !face->Open()) return;
        faces.push_back(std::move(face));
    }
};

// Defined here because the unique_ptr members need the complete Chain to delete it.
Font::~Font() = default;

std::string Font::CJKLanguageFor(int systemLanguage) {
    switch (static_cast<SystemLanguage>(systemLanguage)) {
        case SystemLanguage::Korean:
            return "ko";
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return "zh-cn";
        case SystemLanguage::ChineseTraditional:
            return "zh-tw";
        default:
            return "ja";
    }
}

std::shared_ptr<Font> Font::Default() {
    // Built on the first call, so a later change of system language does not alter the font.
    static std::shared_ptr<Font> font = [] {
        Desc d;
        d.cjkLanguage = CJKLanguageFor(static_cast<int>(Application::systemLanguage()));
        d.families = {"Comfortaa", "DejaVu Sans", CJKFamily(d.cjkLanguage)};
        return Create(d);
    }();
    return font;
}

std::shared_ptr<Font> Font::Create(const Desc& desc) {
    std::shared_ptr<Font> font(new Font());
    font->desc_ = desc;
    font->regular_ = std::make_unique<Chain>();
    font->bold_ = std::make_unique<Chain>();
    font->bold_->bold = true;
    for (const std::string& family : desc.families) {
        Found f;
        if (FindFamily(family, false, f)) font->regular_->Add(f, false);
        // A family without a bold face still matches with a lighter one, which Add marks for
        // thickening, so both chains can keep the same family order.
        if (FindFamily(family, true, f)) font->bold_->Add(f, true);
    }
    if (font->regular_->faces.empty()) {
        // Nothing asked for is installed: take what fontconfig offers for sans-serif text.
        Found f;
        if (FindForChar(U'A', false, "", f)) font->regular_->Add(f, false);
        Log::Write("Font: none of the requested families is installed");
    }
    // Reuses the regular files under faces of their own. Passing the regular weight makes Add mark
    // them for thickening, which keeps bold text distinct.
    if (font->bold_->faces.empty())
        for (auto& face : font->regular_->faces)
            font->bold_->Add({face->file, face->family, face->index, FC_WEIGHT_REGULAR}, true);
    return font;
}

bool Font::valid() const {
    return regular_ && !regular_->faces.empty();
}

Font::Chain& Font::ChainFor(FontStyle style) {
    return style == FontStyle::Bold ? *bold_ : *regular_;
}
const Font::Chain& Font::ChainFor(FontStyle style) const {
    return style == FontStyle::Bold ? *bold_ : *regular_;
}

// Looks in the cache, then through the chain in order, and asks fontconfig last. With three faces
// in the chain, a character found only through fontconfig gets face 3, and later characters can
// use that new face too.
Font::GlyphRef Font::Resolve(char32_t cp, FontStyle style) {
    Chain& chain = ChainFor(style);
    if (auto it = chain.resolved.find(cp); it != chain.resolved.end()) return it->second;
    auto search = [&]() -> std::optional<GlyphRef> {
        for (size_t i = 0; i < chain.faces.size(); ++i)
            if (FT_UInt idx = chain.faces[i]->CharIndex(cp))
                return GlyphRef{static_cast<int>(i), idx, false};
        return std::nullopt;
    };
    std::optional<GlyphRef> g = search();
    // Control characters such as a newline (0x0A) are not worth a system-wide font search.
    if (!g && cp >= 0x20) {
        Found f;
        // A face already in the chain has just been searched, so adding it again could not help.
        if (FindForChar(cp, chain.bold, desc_.cjkLanguage, f) && !chain.Has(f.file, f.index)) {
            chain.Add(f, chain.bold);
            g = search();
        }
    }
    // Glyph 0 is a font's missing-glyph box. The miss is cached like a hit, so the slow fontconfig
    // query is not repeated for this character and style.
    GlyphRef out = g ? *g : GlyphRef{0, 0, true};
    chain.resolved.emplace(cp, out);
    return out;
}

// Gives null for a position outside the chain, a file that will not open or a size FreeType
// refuses. The size holds only until the next call for the same face with another size, so use the
// result at once.
Font::Face* Font::FaceAt(FontStyle style, int face, int pixelSize) {
    Chain& chain = ChainFor(style);
    if (face < 0 || face >= static_cast<int>(chain.faces.size())) return nullptr;
    Face* f = chain.faces[static_cast<size_t>(face)].get();
    return f->SetSize(pixelSize) ? f : nullptr;
}

float Font::Advance(const GlyphRef& g, FontStyle style, int px) {
    Face* f = FaceAt(style, g.face, px);
    if (!f) return 0.0f;
    uint64_t key = AdvanceKey(g.index, px);
    if (auto it = f->advances.find(key); it != f->advances.end()) return it->second;
    float adv = 0.0f;
    // The load flags and the thickening match those in GlyphAtlas::Get, so the measured advance
    // belongs to the glyph as drawn.
    if (FT_Load_Glyph(f->ft, g.index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
        if (f->syntheticBold) FT_GlyphSlot_Embolden(f->ft->glyph);
        // FreeType counts in 64ths of a pixel: 640 is 10 pixels.
        adv = static_cast<float>(f->ft->glyph->advance.x) / 64.0f;
    }
    f->advances.emplace(key, adv);
    return adv;
}

float Font::Kerning(const GlyphRef& a, const GlyphRef& b, FontStyle style, int px) {
    // Kerning pairs glyph numbers of a single font, so glyphs from different faces have none.
    if (a.face != b.face) return 0.0f;
    Face* f = FaceAt(style, a.face, px);
    if (!f || !FT_HAS_KERNING(f->ft)) return 0.0f;
    FT_Vector k;
    if (FT_Get_Kerning(f->ft, a.index, b.index, FT_KERNING_DEFAULT, &k) != 0) return 0.0f;
    return static_cast<float>(k.x) / 64.0f;
}

Font::LineMetrics Font::Metrics(FontStyle style, int px) {
    LineMetrics m;
    Face* f = FaceAt(style, 0, px);
    if (!f) {
        // Estimates that keep lines apart without a usable face: at 20 px, 16 above the baseline,
        // 4 below and a line height of 20.
        m.ascender = px * 0.8f;
        m.descender = -px * 0.2f;
        m.lineHeight = static_cast<float>(px);
        return m;
    }
    const FT_Size_Metrics& sm = f->ft->size->metrics;
    m.ascender = static_cast<float>(sm.ascender) / 64.0f;
    m.descender = static_cast<float>(sm.descender) / 64.0f;
    m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    return m;
}

const AtlasGlyph& Font::Glyph(const GlyphRef& g, FontStyle style, int px) {
    // Static because a reference is returned; its page of -1 means nothing is drawn.
    static const AtlasGlyph kNone;
    Face* f = FaceAt(style, g.face, px);
    if (!f) return kNone;
    return Atlas().Get(f->ft, g.index, px, f->syntheticBold);
}

std::string Font::FaceFamily(FontStyle style, int face) const {
    const Chain& c = ChainFor(style);
    return face >= 0 && face < static_cast<int>(c.faces.size())
               ? c.faces[static_cast<size_t>(face)]->family
               : std::string();
}

std::string Font::FaceFile(FontStyle style, int face) const {
    const Chain& c = ChainFor(style);
    return face >= 0 && face < static_cast<int>(c.faces.size())
               ? c.faces[static_cast<size_t>(face)]->file
               : std::string();
}

bool Font::FaceOpen(FontStyle style, int face) const {
    const Chain& c = ChainFor(style);
    // Checks the handle and not `opened`, so a file that failed to open counts as not open. Asking
    // does not open it.
    return face >= 0 && face < static_cast<int>(c.faces.size()) &&
           c.faces[static_cast<size_t>(face)]->ft != nullptr;
}

int Font::FaceCount(FontStyle style) const {
    return static_cast<int>(ChainFor(style).faces.size());
}

GlyphAtlas& Font::Atlas() {
    static GlyphAtlas* atlas = new GlyphAtlas();  // outlives every font and texture user
    return *atlas;
}

}  // namespace zem
