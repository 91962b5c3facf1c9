// Base of controls the pointer operates: interactable flag, hover/press state and the
// colour-tint transition of a target graphic.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace zem {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic the transition tints; the object's own graphic if left empty.
    Handle<Graphic> targetGraphic;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Interactable itself and not locked by a non-interactable canvas group above it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

  protected:
    bool isPointerInside() const { return inside_; }
    bool isPointerDown() const { return down_; }

  private:
    void ApplyState(bool instant);
    bool inside_ = false;
    bool down_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
};

}  // namespace zem
