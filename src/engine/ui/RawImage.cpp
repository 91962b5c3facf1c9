#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"

namespace zem {

void RawImage::OnPopulateMesh(UIMeshBuilder& mesh, const RectLayout& layout,
                              Color finalColor) const {
    // Without a texture it is a plain white (tinted) rectangle, as a placeholder should be.
    mesh.Begin(layout, finalColor, texture.get());
    mesh.Quad(layout.rect, uvRect);
}

}  // namespace zem
