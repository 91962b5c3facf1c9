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
    // The size the text would take without wrapping (canvas units).
    float preferredWidth() const;
    float preferredHeight() const;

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
};

}  // namespace zem
