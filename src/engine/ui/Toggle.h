// A check box: a click flips isOn, shows or hides the check mark and calls onValueChanged.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace zem {

class Toggle final : public Selectable, public PointerClickHandler {
    ZEM_COMPONENT(Toggle)
  public:
    // The check mark, shown while on.
    Handle<Graphic> graphic;
    Event<bool> onValueChanged;

    void OnEnable() override;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    // Sets the state without calling onValueChanged (restoring saved settings).
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& e) override;

  private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace zem
