// Asking for a rating. The rating board "RateScene": when the player has cleared every wall
// the rating cube rises, and stepping on it opens a panel that links to the store or goes on
// with the last level. In levels, `AskForRate` shows the platform's rating dialog at up to three
// moments, each once per record; `AskForReviewController` every time its scene starts.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class CanvasGroup;
class Graphic;

class RateManager : public Component {
    ZEM_COMPONENT(RateManager)
  public:
    std::vector<Handle<GameObject>> walls;
    Handle<Transform> RateCube;
    bool readyToBeActivated = false;

    void Update() override;
};

class RateTrigger : public Component {
    ZEM_COMPONENT(RateTrigger)
  public:
    Handle<CanvasGroup> Holder;  // the rating panel

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
};

class RateMenu : public Component {
    ZEM_COMPONENT(RateMenu)
  public:
    Handle<Graphic> TitleImage;
    Handle<CanvasGroup> Holder;

    void BackToStart();
    void RateOnAppStore();

    void Start() override;

  private:
    Coroutine LeaveForLastLevel();
};

class AskForRate : public Component {
    ZEM_COMPONENT(AskForRate)
  public:
    int time = 1;  // which of the three prompts: 1, 2 or 3
    void Start() override;
};

class AskForReviewController : public Component {
    ZEM_COMPONENT(AskForReviewController)
  public:
    void Start() override;
};

}  // namespace zem
