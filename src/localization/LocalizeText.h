// Localizes the label on its own object once, when it starts: the label's English text is
// looked up in LocalizationStrings. A later language switch only reaches labels that start
// afterwards (after the next scene load, say).
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Text;

class LocalizeText : public Component {
    ZEM_COMPONENT(LocalizeText)
  public:
    Handle<Text> text;

    void Start() override;
};

}  // namespace zem
