// The credits, "AboutScene": one panel that fades in and then rolls slowly to its end; a tap
// anywhere (or a key on the desktop) fades it out and returns to the start scene. The panel
// ends with the player's own statistics and a link to the game's store page.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class CanvasGroup;
class Text;

class AboutSceneControl : public Component {
    ZEM_COMPONENT(AboutSceneControl)
  public:
    Handle<CanvasGroup> Holder;  // the credits panel: its rectangle rolls, its alpha fades
    Vector2 _toPos;              // where the roll ends
    float moveDuration = 30.0f;
    bool backActive = false;

    void BackToStartScene();
    void LoadStartScene();

    void Start() override;
    void Update() override;

  private:
    Coroutine Roll();
};

class CreditsController : public Component {
    ZEM_COMPONENT(CreditsController)
  public:
    void OpenAppStoreLink();
};

// The statistics the credits end with, from the record.
class StatsManagerControl : public Component {
    ZEM_COMPONENT(StatsManagerControl)
  public:
    Handle<Text> levelsText, starsText, buddiesText, timeText;

    struct Stats {
        int levelsFinished = 0;  // of the 80 levels
        int stars = 0;           // of 240
        int buddies = 0;
        int secondsPlayed = 0;
    };
    // Read without writing anything into the record.
    static Stats Read();
    // "2 h 05 min", "7 min", "45 s".
    static std::string PlayTime(int seconds);

    void LoadStartScene();

    void Start() override;
};

}  // namespace zem
