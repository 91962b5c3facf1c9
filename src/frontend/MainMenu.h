// The start scene's menu: the pulsing START label that continues the game (or the challenge
// run), the label of the level it continues with, and the buttons to the other screens. Every
// way out of the start scene remembers the background colour for the next scene's fade.
#pragma once

#include <string>

#include "engine/core/Core.h"

namespace zem {

class Button;
class CanvasGroup;
class Graphic;
class MenuFocus;
class RectTransform;
class Text;

class MainMenu : public Component {
    ZEM_COMPONENT(MainMenu)
  public:
    // ---- scene settings
    Handle<GameObject> player;  // the character; its parent is the holder that is turned
    Handle<Text> StartButtonText;
    Handle<Text> LastLevelText;
    Handle<CanvasGroup> Holder;
    Handle<RectTransform> titleTransform;
    Handle<Button> LevelSelectButton, AboutButton, SettingsButton;
    Handle<GameObject> HardcoreUI;
    Handle<MenuFocus> focus;  // keys and controllers; Confirm is START while nothing is focused
    // Where the back key leads: the world map, the home of the game.
    std::string backScene = "Zem2_LevelSelect";

    void StartGame();
    void LoadScene(const std::string& SceneName);
    void PlayButtonSound();
    void ExitGame();
    void MoveInTitle();
    void FadeIn();

    // The level START continues with: the last one played, or the first level when the record
    // holds none that is a level.
    static int ContinueLevel();
    // "LEVEL 07" (with the localized word).
    static std::string LastLevelLabel(int level);

    void Start() override;
    void Update() override;

  private:
    Coroutine AnimateFade(Handle<CanvasGroup> group, float target, float duration);
    Coroutine AnimateMove(Handle<RectTransform> rect, Vector2 from, Vector2 to, float duration);
    Coroutine AnimateStart(Handle<Text> label, float factor, float duration);
    Coroutine AnimateButton(Handle<Button> button, float factor, float duration);
    Coroutine GrowAndFade(Handle<Transform> t, Handle<Graphic> graphic, float factor,
                          float duration);
    Coroutine AnimateStartRepeat(Handle<Text> label, float factor, float duration);
    Coroutine LoadLevelDelayed(int level, std::string name, float delay);
    void StopInput();
    void StorePlayerPos();
};

}  // namespace zem
