// Display fonts for localized labels: the game's rounded Latin face, a wide-coverage sans, and
// the CJK face of the label's script first among the CJK faces, so that Japanese, Korean and
// the two Chinese scripts each get their own glyph forms. The faces are those the set-up
// installs (fonts-comfortaa, fonts-dejavu-core, fonts-noto-cjk).
#pragma once

#include <memory>

#include "engine/input/Input.h"

namespace zem {

class Font;

// Shared per script; Chinese without a script uses the Simplified Chinese face.
std::shared_ptr<Font> LocalizedFontFor(SystemLanguage l);

}  // namespace zem
