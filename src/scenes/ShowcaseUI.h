// The UI panel of the "EngineShowcase" scene: a rounded panel with a title and a button.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace zem::scenes {

// Builds a canvas (scaled from the 1080x1920 reference, matching width and height half and
// half) holding the panel "ShowcasePanel", the text "ShowcaseText" and the button
// showcase::kButtonName. On the reference canvas they cover exactly kPanelRect, kTextRect and
// kButtonRect; the panel hangs from the top edge, so on other aspect ratios it stays at the top.
// A click on the button writes "ShowcaseButton clicked" to the log.
void BuildShowcasePanel();

// Where a UI object of the panel is on the screen now (pixels, origin bottom left), or
// nothing if no such object exists.
std::optional<Rect> ShowcaseScreenRect(std::string_view objectName);

}  // namespace zem::scenes
