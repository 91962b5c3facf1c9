// Shows a texture as it is (the video player feeds one of these).
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace zem {

class RawImage final : public Graphic {
    ZEM_COMPONENT(RawImage)
  public:
    std::shared_ptr<Texture2D> texture;
    // The part of the texture shown, in texture coordinates (0,0 bottom left).
    Rect uvRect{0, 0, 1, 1};

  protected:
    void OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout,
                        Color finalColor) const override;
};

}  // namespace zem
