// Leads into the bee path from a level: its animation fades the in-level interface out and
// then loads "Level_Bee_01_f". Entering its volume does nothing by itself.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class BeeLevelTrigger : public Component {
    ZEM_COMPONENT(BeeLevelTrigger)
  public:
    static constexpr const char* kFirstBeeLevel = "Level_Bee_01_f";
    static constexpr float kFadeSeconds = 0.5f;

    // Fades the in-level interface (the object tagged "IngameGUI") out.
    void FadeOut();
    void LoadBeeLevel01();

  private:
    Coroutine Fade(Handle<GameObject> gui);
};

}  // namespace zem
