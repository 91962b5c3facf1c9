// The interface's drawn icons: one set in one style (round-capped strokes of one width on a
// unit square, filled shapes with soft corners), rasterised once from signed distances into
// white textures with the coverage in alpha, so an Image tints them to any colour and they stay
// smooth at any size.
#pragma once

#include <memory>

#include "engine/core/Math.h"

namespace zem {

class Texture2D;

enum class InterfaceIcon {
    Back,       // arrow to the left: back to the map
    Restart,    // circular arrow
    Undo,       // hooked arrow turning back
    Settings,   // gear
    Next,       // play triangle: on to the next level
    LevelList,  // four tiles: the level list
    Close,      // cross: give up
    Star,       // five-pointed star, filled
    StarSlot,   // the same star as an outline: a star not (yet) earned
    Hint,       // a light bulb: show the next step
};

namespace icons {

// The icon's signed distance at `p` (unit square, origin bottom left, y up): negative inside.
float Distance(InterfaceIcon icon, Vector2 p);

// The icon's texture (shared, made on first use): `size` pixels square, white, alpha = coverage.
std::shared_ptr<Texture2D> Texture(InterfaceIcon icon, int size = 160);

}  // namespace icons
}  // namespace zem
