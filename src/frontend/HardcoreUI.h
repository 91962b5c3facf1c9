// The statistics panel of a challenge stage in the start scene: the stage, the best run with
// its stars, the levels cleared in the current run and a ring that fills with the run (or,
// once after a run has ended, drains from how far that run came).
#pragma once

#include <string>

#include "engine/core/Core.h"

namespace zem {

class Image;
class Text;

class HardcoreUI : public Component {
    ZEM_COMPONENT(HardcoreUI)
  public:
    Handle<Text> BestRunText, CurrentRunText, fromToText, stageText;
    Handle<Image> star1, star2, star3, progressRing;
    Handle<GameObject> FinishedStageEffect;

    void UpdateWithStage(int stage);

    // "05/12": levels cleared of the run's length.
    static std::string BestRunLabel(int best, int count);

    void Awake() override;

  private:
    Coroutine AnimateRing(float from, float to, float duration, float delay);
    CoroutineHandle ring_;
};

}  // namespace zem
