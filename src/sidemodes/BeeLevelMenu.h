// The bee level's menu: one restart button. It is also the level flow the board talks to, so a
// fall restarts the bee level and a final field hands over to the next scene of the path.
#pragma once

#include <string>

#include "board/LevelFlow.h"
#include "engine/core/Core.h"

namespace zem {

class Button;

class BeeLevelMenu : public Component, public LevelFlow {
    ZEM_COMPONENT(BeeLevelMenu)
  public:
    static BeeLevelMenu* Get() { return instance; }

    Handle<Button> ReloadBtn;
    bool menuEnabled = true;

    static constexpr float kReloadScale = 1.4f;
    static constexpr float kReloadRotation = 180.0f;
    static constexpr float kReloadSeconds = 0.6f;
    static constexpr float kReloadDelay = 0.75f;

    // Bound to the restart button: once, the camera's restart move, the button's turn and
    // 0.75 s later the scene again.
    void levelRestart() override;
    // The button grows by `scale`, turns by `rotation` degrees about its z axis and shrinks
    // back, in three equal smoothstep steps over `duration`.
    Coroutine ReloadAnimation(Handle<Transform> button, float scale, float rotation,
                              float duration);

    // The rest of the level flow: bee levels count no steps and know no challenge.
    void MoveDone() override {}
    void FailedBackToStart() override { levelRestart(); }
    void LoadNextLevelDirect() override {}
    void FinishLevel(int starRating, int steps, int nextLevelIndex,
                     bool returnToLevelSelect) override;
    void FinishLevel(int starRating, int steps, const std::string& nextLevelName) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static inline BeeLevelMenu* instance = nullptr;
};

}  // namespace zem
