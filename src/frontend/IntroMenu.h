// The intro menu variant: a character and four animated buttons over a small board. Each
// button fades the menu, plays its own "Clicked" animation and lets the camera carry the
// player on to its scene. Also the intro's skip button and the camera event of the landing.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class Animator;

class IntroAnimationControl : public Component {
    ZEM_COMPONENT(IntroAnimationControl)
  public:
    Handle<Animator> player;
    std::vector<Handle<GameObject>> FadeOutObjects;
    Handle<GameObject> startButton, levelSelectButton, socialMediaButton, aboutButton;

    void startGame();
    void loadLevelSelect();
    void loadSocialMedia();
    void loadAbout();
    void FadeOut();

    void StartOutro();
    void LoadScene();
    void LoadLevelSelectScene();
    void LoadSocialMediaScene();
    void LoadAboutScene();

  private:
    void LeaveFor(const Handle<GameObject>& button, const char* step,
                  void (IntroAnimationControl::*load)());
};

class IntroUIMenu : public Component {
    ZEM_COMPONENT(IntroUIMenu)
  public:
    bool activated = false;
    // Loads the scene after this one in the build list, once.
    void Skip();
};

class IntroCamController : public Component {
    ZEM_COMPONENT(IntroCamController)
  public:
    // Animation event: the character lands in the intro.
    void ScreenShakeCubeLanding();
};

}  // namespace zem
