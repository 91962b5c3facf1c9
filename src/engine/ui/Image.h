// A coloured rectangle, optionally with rounded corners (cut by a signed-distance test in the
// shader, so the edges stay smooth at any scale), a sprite texture and a partial fill.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace zem {

class Image final : public Graphic {
    ZEM_COMPONENT(Image)
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Radius of the rounded corners in element units (clamped to half the shorter side).
    float cornerRadius = 0.0f;
    std::shared_ptr<Texture2D> sprite;
    // Shrinks the drawn rectangle to the sprite's aspect ratio, centred.
    bool preserveAspect = false;

    // Loads a PNG sprite; false (and no sprite) with `error` filled on failure.
    bool LoadSprite(const std::string& path, std::string* error = nullptr);

    // The rectangle actually drawn (the element's, or shrunk to the sprite's aspect).
    Rect DrawnRect(const Rect& elementRect) const;

  protected:
    void OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout,
                        Color finalColor) const override;

  private:
    void RadialFill(UIMeshBuilder& mesh, const Rect& r) const;
};

}  // namespace zem
