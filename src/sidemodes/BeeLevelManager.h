// The bee level's manager: the three sections of the path, the character's family waiting at
// the end, and the save points the warp-in triggers pass on. Bee levels keep no progress: a
// save point reaches the manager and nothing is stored.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class ZemSmoothFollow;

class BeeLevelManager : public Component {
    ZEM_COMPONENT(BeeLevelManager)
  public:
    static BeeLevelManager* Get() { return instance; }

    // Groups whose children are the fields of the path's three sections.
    std::vector<Handle<Transform>> ToWarpIntStage01, ToWarpIntStage02, ToWarpIntStage03;
    Handle<Transform> Family;
    Handle<Transform> Player;
    Handle<ZemSmoothFollow> cam;
    int BeeLevel = 0;  // not read

    // Where the character stands after each section (x, and z by section).
    static constexpr float kSectionX = -1.0f;
    static constexpr float kSectionZ[3] = {8.0f, 18.0f, 28.0f};
    static constexpr float kFamilyStep = 32.0f;

    // A warp-in trigger marked as save point passes its state here. The bee levels write no
    // progress to the record, so it is not kept (the run's event trace shows it).
    static void SaveProgress(int progress);
    // Puts the level as it stands at save point 1, 2 or 3: the character after that section,
    // the section's fields in place without their warp-in, the family moved on. Any other
    // value changes nothing.
    void InitLevel(int progress);

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline BeeLevelManager* instance = nullptr;
};

}  // namespace zem
