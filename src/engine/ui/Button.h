// A push button: a click (press and release on it) while interactable calls onClick.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace zem {

class Button final : public Selectable, public PointerClickHandler {
    ZEM_COMPONENT(Button)
  public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace zem
