/*
 * Start looks up the Image on its own object and replaces its colour only if there is one and
 * IsChinese accepts the device language.
 */
#include "localization/LocalizeColor.h"

#include "engine/ui/Image.h"

namespace zem {

bool LocalizeColor::IsChinese(SystemLanguage l) {
    return l == SystemLanguage::Chinese || l == SystemLanguage::ChineseSimplified ||
           l == SystemLanguage::ChineseTraditional;
}

void LocalizeColor::Start() {
    image = GetComponent<Image>();
    if (image && IsChinese(Application::systemLanguage())) image->color = m_ChineeseColor;
}

}  // namespace zem
