// A challenge stage's field on the start board: the character stepping onto it selects the
// stage, switches the game into the challenge mode and shows the stage's statistics in place of
// the normal menu's level label.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Button;
class Canvas;
class HardcoreUI;
class Text;

class HardcoreTrigger : public Component {
    ZEM_COMPONENT(HardcoreTrigger)
  public:
    Handle<Canvas> ui;                // the statistics panel's canvas
    Handle<GameObject> defaultLevel;  // the normal menu's level label
    Handle<Text> title, subTitle;
    Handle<Button> LevelSelect;
    int stage = 1;
    Handle<HardcoreUI> hardcoreUI;
    Color hardcoreBackground{0.855f, 0.855f, 0.855f, 1.0f};
    // Not read.
    Handle<GameObject> Info, Settings;
    Color defaultBackground;

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace zem
