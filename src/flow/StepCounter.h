// The in-level step counter with its three star icons, shown only when a finished level is
// replayed in the normal game.
#pragma once

#include <string>

#include "board/LevelFlow.h"
#include "engine/core/Core.h"

namespace zem {

class Image;
class Text;

class StepCounter : public Component, public StepDisplay {
    ZEM_COMPONENT(StepCounter)
  public:
    static StepCounter* instance;

    Handle<Image> Star1, Star2, Star3;
    Color LightColor{1, 1, 1, 1};
    int maxStepsFor3Stars = 0, maxStepsFor2Stars = 0;
    Handle<Text> text;
    Handle<GameObject> starConditionManager;
    bool levelFinished = false;
    int currentSteps = 0;

    void UpdateText(int steps) override;
    void HideStars(float delay);

    // What the counter shows for `steps` against the limits: the text and the three icons.
    struct View {
        std::string text;
        bool star1, star2, star3;
    };
    static View ViewFor(int steps, int max3, int max2);
    static std::string TwoDigits(int n);

    void Start() override;
    void OnDestroy() override;

  private:
    bool Shown() const;
    void Refresh();
    void Apply(const View& v);
    void SetCounterEnabled(bool enabled);  // the text and the three icons together
};

// A star icon that flies away to another interface element and fades out.
class StarAnimationControl : public Component {
    ZEM_COMPONENT(StarAnimationControl)
  public:
    Handle<GameObject> m_targetObject;
    Vector2 m_fadeOutTarget;  // the target's anchored position, taken when this starts
    bool m_fadeOutActive = false;
    float m_moveSpeed = 3.0f;

    void StartFadeOut(float delay);

    void Start() override;
    void Update() override;

  private:
    Coroutine FadeOutAfter(float delay);
};

}  // namespace zem
