// The game service's toast: a short banner that slides in at the top of the screen when an
// achievement unlocks, stays a few seconds and slides away. Toasts queue up and show one after
// another. It lets the pointer through and takes no input. Lives on its own canvas that survives
// scene loads; runs on unscaled time, so a paused game still shows it.
#pragma once

#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace zem {

class CanvasGroup;
class Image;
class RectTransform;
class Text;

class AchievementToast : public Component {
    ZEM_COMPONENT(AchievementToast)
  public:
    static constexpr float kSlideSeconds = 0.35f;
    static constexpr float kHoldSeconds = 3.2f;

    // The live toast, created with its canvas on first use.
    static AchievementToast* Get();
    static AchievementToast* Existing();

    void Show(const std::string& heading, const std::string& title);

    bool showing() const { return phase_ != Phase::Hidden; }
    // What is on screen now ("" while hidden).
    const std::string& shownHeading() const { return shown_.heading; }
    const std::string& shownTitle() const { return shown_.title; }
    size_t queued() const { return queue_.size(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Built by Get(); public for the copy the engine makes of components.
    Handle<RectTransform> banner;
    Handle<CanvasGroup> group;
    Handle<Image> medal;
    Handle<Text> headingText;
    Handle<Text> titleText;

  private:
    struct Item {
        std::string heading, title;
    };
    enum class Phase { Hidden, In, Hold, Out };
    void Begin(const Item& item);
    void Place(float shown01);

    std::deque<Item> queue_;
    Item shown_;
    Phase phase_ = Phase::Hidden;
    float t_ = 0;
};

}  // namespace zem
