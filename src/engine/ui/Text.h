// A text label drawn with FreeType glyphs from the shared atlas.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace zem {

class Text final : public Graphic {
    ZEM_COMPONENT(Text)
  public:
    std::string text;
    std::shared_ptr<Font> font;  // nullptr: Font::Default()
    float fontSize = 14.0f;      // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool supportRichText = true;

    // The layout in this element's rectangle. Glyphs are measured at the size they are drawn
    // (font size × canvas scale × `outputScale`), so what is measured is what is shown.
    const TextLayoutResult& Layout(float outputScale = 1.0f) const;
    // The size the text would take without wrapping (canvas units), at the text scale.
    float preferredWidth() const;
    float preferredHeight() const;

    // Every text's size is multiplied by this (the players' text size, 1 to 2). A text that
    // does not fit its rectangle at that size takes the largest size between its own and that
    // which fits without dropping a line, cutting a word or leaving its rectangle; one that
    // does not fit at its own size stays at its own size.
    static void SetTextScale(float scale);
    static float textScale();
    // The scale the last layout used (1 when the text keeps its own size).
    float appliedScale() const { return applied_; }
    // True if `layout` shows the whole text inside `extents`: no line dropped, no word cut,
    // nothing out of the rectangle.
    static bool Fits(const TextLayoutResult& layout, const TextSettings& settings);

  protected:
    void OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout,
                        Color finalColor) const override;

  private:
    TextSettings SettingsFor(Vector2 extents, float outputScale) const;
    const TextLayoutResult& Cached(const TextSettings& s) const;
    mutable TextSettings cachedSettings_;
    mutable std::string cachedText_;
    mutable TextLayoutResult cached_;
    mutable bool hasCache_ = false;
    mutable float cachedScale_ = 1.0f;
    mutable float applied_ = 1.0f;
};

}  // namespace zem
