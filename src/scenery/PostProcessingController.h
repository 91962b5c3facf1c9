// A short pulse of the scene's post-processing volume (the undo flash, for one).
#pragma once

#include "engine/core/Core.h"

namespace zem {

class PostProcessingController : public Component {
    ZEM_COMPONENT(PostProcessingController)
  public:
    static PostProcessingController* instance;

    // The post-processing volume component; switched by enabling and disabling it.
    Handle<Component> volume;
    float timer = 0.0f;

    // Switches the volume on for `seconds`; each frame counts down and switches it off at 0.
    void EnablePP(float seconds);
    void DisablePP();
    bool IsOn() const { return on_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool on_ = false;
};

}  // namespace zem
