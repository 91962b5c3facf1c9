// The hat selection, "ShopScene": the hats two at a time on pages that slide sideways under the
// character; tapping a hat puts it on, tapping the worn hat again takes it off.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Button;
class CanvasGroup;
class Graphic;
class ParticleSystem;
class PlayerHat;
class RectTransform;

class ShopMenu : public Component {
    ZEM_COMPONENT(ShopMenu)
  public:
    Handle<Button> BackButton;  // its first child holds the back icon
    Handle<Button> ShopLeftBtn, ShopRightBtn;
    Handle<Graphic> TitleImage;
    Handle<ParticleSystem> hatSwitchedEmitter;
    Handle<RectTransform> ShopItemHolder;  // the hat items as children, two per page
    int shopItemIndex = 0;
    Vector2 ShopMoveDist{800, 0};
    bool shopIsMoving = false;
    Handle<PlayerHat> playerHat;

    void ShopRight();
    void ShopLeft();
    void SelectHat(int hatIndex);
    void BackToStart();

    int itemCount() const;

    void Start() override;
    void Update() override;

  private:
    Coroutine AnimateFadeHolder(Handle<CanvasGroup> group, float from, float to, float duration,
                                float delay);
    Coroutine AnimateMove(Handle<RectTransform> rect, Vector2 from, Vector2 to, float duration,
                          float delay);
    Coroutine LoadLevelDelayed(int level, std::string name, float delay);
    Coroutine SwitchHat(int hatIndex);
    CanvasGroup* Item(int index) const;
    void SetClickable(int index, bool on);
    Graphic* BackIcon() const;
    Graphic* ArrowImage(const Handle<Button>& b) const;
    void Slide(int step);
    bool leaving_ = false;
};

}  // namespace zem
