// The challenge area of the start scene: shown once the normal game has earned enough stars,
// opened (its entry shows) once it has earned more, with a counter of the stars so far. It also
// puts the character back where it stood when it last left the start scene for a challenge
// level or a menu.
#pragma once

#include "engine/core/Core.h"

namespace zem {

class Animator;
class Text;

class HardcoreModeStartScene : public Component {
    ZEM_COMPONENT(HardcoreModeStartScene)
  public:
    // Where the character's holder stands when the start scene starts.
    static constexpr Vector3 kStartPos{3.0f, 0.9f, 2.0f};
    static inline Vector3 PlayerPos = kStartPos;
    static void ResetPlayerPos() { PlayerPos = kStartPos; }

    // ---- scene settings
    Handle<GameObject> player;  // the character; its parent is the holder that is placed
    Handle<GameObject> canvas;  // the star counter, shown while the area is visible but closed
    Handle<Text> starsLeft;
    Handle<GameObject> whiteCube;  // the way in, shown once the area is open
    Handle<GameObject> gate1;      // not read
    Handle<Animator> EntryAnimator;
    int LevelCount = 80;
    int ConditionVal = 190;            // stars that open the area
    int ConditionForVisibility = 160;  // stars that show it
    // What counts as ground under the place the character is put on.
    int groundMask = ~0;

    // STARS_FOR_LEVEL summed over levels 1..levelCount.
    static int StarSum(int levelCount);
    // "123 / 190"
    static std::string StarsLeftText(int sum, int condition);

    void Start() override;

  private:
    void PlacePlayer();
};

}  // namespace zem
