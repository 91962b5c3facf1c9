// The normal start area of the start board: the character walking back into it leaves the
// challenge mode and brings the normal menu back.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Button;
class Canvas;
class Text;

class DefaultTrigger : public Component {
    ZEM_COMPONENT(DefaultTrigger)
  public:
    Handle<Canvas> ui;
    Handle<GameObject> defaultLevel;
    Handle<Text> title, subTitle;
    Handle<Button> LevelSelect;
    Color defaultBackground{0.933f, 0.933f, 0.933f, 1.0f};
    // Not read.
    Handle<GameObject> Info, Settings;

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace zem
