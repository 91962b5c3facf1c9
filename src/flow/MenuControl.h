// The in-level interface and the owner of the level flow: restart, back, undo, the fades and
// scene loads, the challenge fail sequence and the level-finished panel.
#pragma once

#include <memory>
#include <string>

#include "board/LevelFlow.h"
#include "engine/core/Core.h"

namespace zem {

class Animator;
class AudioClip;
class AudioSource;
class Button;
class RectTransform;
class Text;
class TouchControl;

class MenuControl : public Component, public LevelFlow {
    ZEM_COMPONENT(MenuControl)
  public:
    static MenuControl* instance;
    static inline bool _showFPS = true;

    // ---- scene settings
    Handle<Button> ReloadBtn, PlayBtn, BackBtn, FailBtn;
    Handle<Button> LevelReloadFinishedUI, LevelSelectFinishedUI;
    Handle<Text> LevelNumberLabelHardcore;
    Handle<Animator> anim, animCamera, LevelSelectBlende, Blende;
    Handle<RectTransform> FinishedUI;  // carries a CanvasGroup
    std::shared_ptr<AudioClip> _whoosh, _buttonClick;
    Handle<AudioSource> _as;
    Handle<Animator> _ingameMenuSmall;
    Handle<GameObject> _undoLeft, _undoRight;

    // ---- run-time state
    bool menuEnabled = true;
    bool hardcoreStageFinished = false;
    Handle<GameObject> _player;
    Handle<TouchControl> _playerTouchControl;
    bool failedBackPressed = false;

    void PlayButtonClick();
    void PlayWoosh();
    void ActivateUndo();
    void MoveDone() override;
    void levelRestart() override;
    void ShowLevelSelect();
    void LoadLastLevelAgain();
    void LoadLevelSelectScene();
    void LoadRatingScene();
    void FinishLevel(int starRating, int steps, int nextLevelIndex,
                     bool returnToLevelSelect) override;
    void FinishLevel(int starRating, int steps, const std::string& nextLevelName) override;
    void LoadNextLevelDirect() override;
    void FailedBackToStart() override;
    void BackToStart();
    void LoadFromLevelSelect(int LevelNumber);
    void ShowLevelFinishedUI(int starsThisTry);
    void ShowLevelFinishedUI(bool canContinue, int starsThisTry);
    void LoadNextLevel();
    void ReloadLevelAfterFinished();
    void LevelSelectAfterFinished();
    void Undo();
    void PerformeUndo();
    void HideUI();
    void ShowUI();
    void Capture();
    void ToggleShowFPS() { _showFPS = !_showFPS; }

    // Where the finished panel's continue goes: the level the final field unlocked (build
    // index), or a scene by name; set when the level is finished.
    int pendingNextLevel = -1;
    std::string pendingNextScene;
    // A choice on the finished panel was made; the panel's other buttons do nothing more.
    bool finishedChoiceMade = false;
    // The destination of continue in the normal mode: the pending one, else the level after
    // the last one played if it is unlocked, else the hub.
    void NextDestination(int& level, std::string& scene) const;

    // The finished panel is shown and waits for the player's choice.
    bool FinishedPanelOpen() const;
    // Whether the level shows an undo button (undo is a skill the bonfire unlocks).
    bool UndoOffered() const;
    // The level label of the finished panel: "-  7  -".
    static std::string FinishedLevelLabel(int buildIndex);
    // How often the scene `sceneName` has been restarted in a row (restart button, key, a fall
    // or a hazard's restart); finishing it or playing another scene counts from 0 again.
    static int RestartsInARow(const std::string& sceneName);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void LoadLevelDelayed(int levelNumber, std::string levelName, float delay);
    Coroutine LoadLevelDelayedRoutine(int levelNumber, std::string levelName, float delay);
    void MoveCamOutAfterFinish();
    void StartRestartAnimation();
    Coroutine FailSequence();
    Coroutine AnimateShowLevelFinishedUI(float fromAlpha, float toAlpha, float duration,
                                         float delay);
    Coroutine StarIn(int k, float delay, Vector3 scale);
    Coroutine CountSteps(int moves, int limit);
    int StarLimit() const;
};

}  // namespace zem
