// Recolours the image on its own object when the device is set to Chinese (any script). It
// follows the device language, not the language chosen in the settings.
#pragma once

#include "engine/core/Core.h"
#include "engine/input/Input.h"

namespace zem {

class Image;

class LocalizeColor : public Component {
    ZEM_COMPONENT(LocalizeColor)
  public:
    Color m_ChineeseColor;
    Handle<Image> image;

    static bool IsChinese(SystemLanguage l);

    void Start() override;
};

}  // namespace zem
